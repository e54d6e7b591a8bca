#pragma once
// The even-odd combination of polygonal parts: the area covered by an odd
// number of them, what a left-to-right chain of symmetric differences gives,
// reached without the chain's quadratic cost.
#include <vector>

#include "geos/geometry.h"
#include "zorncad/geom/points.h"

namespace zorncad::geom {

// parts: valid polygons or multipolygons, at least one. A single part comes
// back unchanged. Otherwise the result is polygonal geometry (shells
// clockwise, holes counter-clockwise, as the overlay writes them).
//
// When no two boundary rings of the parts touch or cross, rings nest like a
// tree and the result is read off the nesting depth (O(n log n)); otherwise
// only the parts whose boundaries meet are combined by a balanced tree of
// symmetric differences, and nesting depth places the rest.
geos::Geometry even_odd(std::vector<geos::Geometry> parts);

}  // namespace zorncad::geom
