#pragma once
// PNG output: a raster picture of drawing entities, line drawing or filled
// silhouette, framing their extents with a margin.
#include <utility>
#include <vector>

#include <QString>

#include "base/progress.h"

#include "geom/entities/entity_fwd.h"

namespace zorncad::files {

// Largest picture export_png makes, in pixels (width x height).
inline constexpr double PNG_PIXEL_BUDGET = 144'000'000.0;

// Writes the picture of `ents` (underlays left out) at `dpi` pixels per inch to
// `path` (format from its extension), on opaque white or transparent, as black
// outlines or (`fill`) the closed contours filled black under the even-odd rule,
// with `margin_in` inches of border. Returns (width, height) in pixels.
// Throws base::ValueError "Nothing to export" when no entity with geometry is
// left, "Image too large - lower the DPI" above PNG_PIXEL_BUDGET; both before any
// file is touched. Throws std::runtime_error when the file cannot be written
// (an existing file is then left as it was). `progress`, when given, counts the
// entities drawn and stops the output with base::Cancelled, the file untouched,
// until the file is put in place.
std::pair<int, int> export_png(const QString& path, const std::vector<geom::EntityPtr>& ents, double dpi = 150.0,
                               bool white = true, bool fill = false, double margin_in = 0.25,
                               base::Progress* progress = nullptr);

}  // namespace zorncad::files
