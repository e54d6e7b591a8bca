#pragma once
// Welding the glyphs of a text into one region.
#include <vector>

#include "geos/geometry.h"

namespace zorncad::text {

// The union of the glyph regions (polygons or multipolygons, not empty) as
// one polygonal geometry. Only glyphs whose boxes touch are handed to the
// overlay, cluster by cluster; the rest are disjoint and are gathered as they
// are, so a long text costs what its touching letters cost, not a union of
// every glyph with every other.
geos::Geometry weld_regions(std::vector<geos::Geometry> glyphs);

}  // namespace zorncad::text
