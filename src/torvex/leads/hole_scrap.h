#pragma once
// The scrap inside a hole that holds islands: the hole less the islands,
// grown by half the kerf, so no lead or pierce lands on island steel.
#include <span>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"

namespace torvex::leads {

// The polygon a closed cut ring encloses, repaired when invalid; null when
// the ring has no usable interior or its repair falls apart into several
// polygons (a figure eight keeps both lobes, so it is not one hole).
geos::Geometry ring_polygon(std::span<const base::Pt> pts);

// ring_poly less keep_out; a copy of ring_poly when keep_out is null.
geos::Geometry hole_scrap(const geos::GeomRef& ring_poly, const geos::GeomRef& keep_out);

// The distance from p to the nearest ring of a polygon (outer or inner).
double distance_to_boundary(const geos::GeomRef& polygon, base::Pt p);

// Every ring of the polygons in g, as separate closed lines.
std::vector<geos::Geometry> boundary_rings(const geos::GeomRef& g);

}  // namespace torvex::leads
