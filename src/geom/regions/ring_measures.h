#pragma once
// Measures of a simple closed ring taken exactly as GEOS takes them of the
// polygon it bounds, without building one: the same area to the last bit,
// the same point on surface, and the same strict containment of a point.
#include <optional>
#include <span>
#include <vector>

#include "geom/core/points.h"

namespace zorncad::geom {

// coords: closed (the last point repeats the first), as the polygon holds them.
double ring_area(const std::vector<Pt>& coords);

// The point GEOS's point on surface gives for the polygon the ring bounds:
// the middle of the widest stretch of a scan line near its middle height.
std::optional<Pt> ring_interior_point(std::span<const Pt> coords);

// p lies in the interior of the ring (not on it).
bool ring_holds(std::span<const Pt> coords, Pt p);

// Whether every turn of the closed ring goes one way (straight runs
// allowed, at least one turn).
bool ring_is_convex(const std::vector<Pt>& coords);

}  // namespace zorncad::geom
