#pragma once
// Where the standoff screws of a layered sign go: spots inside one piece of
// front metal where a hole keeps a band of metal all round it.
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"

namespace zorncad::generators::decorative {

// The hole centres for a screw hole of diameter d in `piece` (a polygon, holes
// allowed) with at least `edge` of metal between the hole and every boundary:
// none when the piece shrunk by d / 2 + edge is empty; two when the long side
// of the piece's minimum rotated rectangle exceeds two_if_long and the points
// at 0.2 and 0.8 along its centre line, each moved to the nearest allowed
// point, end up more than 3 * d apart; else one, at the pole of
// inaccessibility (to 0.01 inch) of the biggest allowed part.
std::vector<base::Pt> _hole_spots_in(const geos::GeomRef& piece, double d, double edge, double two_if_long = 4.0);

}  // namespace zorncad::generators::decorative
