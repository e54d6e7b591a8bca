#pragma once
// SVG export: every path of every entity as one outline path element, in one
// unfilled group, the picture exactly the size of the entities' extents.
#include <string>
#include <vector>

#include <QString>

#include "base/progress.h"

#include "geom/entities/entity_fwd.h"

namespace zorncad::files {

// Writes `entities` to `path` in the display unit `units` ("in" or "mm"; anything else
// throws base::KeyError before the file is touched) with the stroke colour `stroke`.
// Returns the number of path elements written. Throws std::runtime_error when the file
// cannot be written. `progress`, when given, counts the entities written and stops
// the export with base::Cancelled, the file untouched, until the file is put in place.
int export_svg(const QString& path, const std::vector<geom::EntityPtr>& entities, const std::string& units = "in",
               const std::string& stroke = "#000000", base::Progress* progress = nullptr);

}  // namespace zorncad::files
