#pragma once
// One glyph's rings (in inches, y up) resolved into its filled region, the
// way a font fills them (nonzero winding): rings running the same way as the
// largest ring add area, rings running against it cut it away.
#include <optional>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"

namespace zorncad::text {

// The glyph's polygon or multipolygon; nothing when no ring yields a polygon.
// Rings are applied from the largest to the smallest by absolute area (equal
// areas in ring order), so a counter is cut after its outer contour is in
// place and an island inside a counter is added back after the counter.
std::optional<geos::Geometry> glyph_region(const std::vector<std::vector<base::Pt>>& rings);

}  // namespace zorncad::text
