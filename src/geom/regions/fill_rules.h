#pragma once
// The two rules by which renderers fill closed rings. Even-odd: what an odd number
// of rings encloses. Nonzero, the default of paths: where the rings wind around a
// point a number of times other than zero, so rings drawn the same way round add
// up, one drawn the other way inside another makes a hole, and a ring that crosses
// itself fills the middle it winds around twice.
#include <vector>

#include "geos/geometry.h"
#include "geom/core/points.h"

namespace zorncad::geom {

// rings: closed point lists (closing point optional) in any direction; lists of
// fewer than 3 points add nothing. A valid multipolygon, empty when nothing is
// enclosed. Rings that together hold more than MAX_WINDING_WORK vertex-face pairs
// are combined by the even-odd rule instead, which differs only where rings
// drawn the same way round overlap.
geos::Geometry nonzero_region(const std::vector<std::vector<Pt>>& rings);

// The even-odd area of the rings, as a valid multipolygon (empty for nothing).
geos::Geometry even_odd_region(const std::vector<std::vector<Pt>>& rings);

inline constexpr double MAX_WINDING_WORK = 5e7;

}  // namespace zorncad::geom
