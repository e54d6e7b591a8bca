#pragma once
// Thinning of polyline vertices within a distance tolerance (plain
// Douglas-Peucker, no topology preservation).
#include <vector>

#include "geom/core/points.h"

namespace zorncad::geom {

// `pts` of a closed outline come without a repeated closing point. Returns the
// kept points, or `pts` unchanged when simplification does not apply (fewer
// than 3 points), when a closed outline would collapse below 3 points, or when
// the geometry library refuses the input. Never fails.
//
// A closed outline of 4 or more points is simplified as a ring (its first
// point stays); a closed list of 3 points is simplified as an open line, so its
// middle point goes when it lies within tol of the other two's segment.
// Lists of some hundreds of points and more are thinned in sections whose ends
// stay, so that the time grows with the length, not with its square.
std::vector<Pt> simplify_poly_pts(const std::vector<Pt>& pts, bool closed, double tol);

}  // namespace zorncad::geom
