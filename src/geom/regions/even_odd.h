#pragma once
// The even-odd combination of polygonal parts: the area covered by an odd
// number of them, what a left-to-right chain of symmetric differences gives,
// reached without the chain's quadratic cost.
#include <vector>

#include "geos/geometry.h"
#include "geom/core/points.h"

namespace zorncad::geom {

// parts: valid polygons or multipolygons, at least one. A single part comes
// back unchanged. Otherwise the result is valid polygonal geometry (shells
// clockwise, holes counter-clockwise, as the overlay writes them).
//
// Parts whose boundaries touch or cross are combined in one pass over the
// faces of all their rings noded together; the rings of what is left nest
// like a tree, found by a plane sweep, and the result is read off their
// nesting depth. The cost stays near O(n log n) in the number of vertices,
// however deeply the contours nest and however many parts overlap.
geos::Geometry even_odd(std::vector<geos::Geometry> parts);

}  // namespace zorncad::geom
