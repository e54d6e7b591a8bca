#pragma once
// Holes kept out of an overlay that could not change them, put back into
// the polygons of its result: the overlay places every free hole by reading
// every shell around it, which grows with the square of the holes.
#include <vector>

#include "geos/geometry.h"

namespace geos {

// The polygons of `polygonal`, each with the rings of `holes` whose first
// vertex it covers added to its own holes. Each ring must lie inside
// one polygon and meet no other ring. Throws base::Cancelled between rings
// once the thread's job is cancelled.
Geometry with_holes_put_back(const GeomRef& polygonal, std::vector<Geometry> holes);

}  // namespace geos
