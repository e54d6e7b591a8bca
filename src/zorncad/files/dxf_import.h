#pragma once
// DXF import: the model space of a DXF file as new entities in inches, with a
// report of what was made and what was left out.
#include <string>
#include <vector>

#include <QString>
#include <nlohmann/json.hpp>

#include "base/progress.h"
#include "zorncad/geom/entity.h"

namespace zorncad::files {

struct DxfImport {
    // Lines, circles, arcs and polylines in model-space order, the content of a
    // block reference at the reference's place. Each carries its DXF layer name, or
    // layer "CUT" with the side as `cut` when its layer names a cut side.
    std::vector<geom::EntityPtr> entities;
    // {"units": the file's "$INSUNITS" code (0 when absent), "skipped": DXF type
    // (or type + " (error)", type + " (limit)") -> count in order of first
    // occurrence, "count": number of entities}.
    nlohmann::ordered_json report;
};

// Reads `path` (a damaged file through the reader's recovery, silently) and
// converts it. The file's unit, when "$INSUNITS" names a known one, else
// `assume_units` ("in" or "mm"; anything else counts as inches), gives the scale.
// Throws the reader's error (dxf::DxfError, dxf::DxfFileError) when even the
// recovering read fails. Single entities that fail are counted, not thrown.
// `progress`, when given, counts the entities converted and stops the import
// with base::Cancelled once cancelled.
DxfImport import_dxf(const QString& path, const std::string& assume_units = "in",
                     base::Progress* progress = nullptr);

}  // namespace zorncad::files
