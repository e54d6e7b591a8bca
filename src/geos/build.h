#pragma once
// Typed constructors. Coordinates are copied; the inputs are left alone.
// GEOS rejects what cannot be built (a ring of fewer than 4 coordinates after
// closing, a line of one point) with GeosError.
#include <span>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"

namespace geos {

Geometry point(base::Pt p);
Geometry line_string(std::span<const base::Pt> pts);
// Closes itself: the first point is repeated at the end when the last one
// differs from it. Fewer than 4 coordinates after closing throw GeosError.
Geometry linear_ring(std::span<const base::Pt> pts);
// A polygon from point lists; each ring closes itself as linear_ring does.
Geometry polygon(std::span<const base::Pt> shell, std::span<const std::vector<base::Pt>> holes = {});
// A polygon from existing linear rings, which it takes over.
Geometry polygon(Geometry shell, std::vector<Geometry> holes);
// Takes over the polygons; an empty list gives an empty multipolygon.
// Throws GeosError when a member is not a polygon.
Geometry multipolygon(std::vector<Geometry> polygons);
// The points' MultiPoint.
Geometry multi_point(std::span<const base::Pt> pts);
// Takes over the members.
Geometry collection(std::vector<Geometry> members);
Geometry empty_polygon();
Geometry empty_multipolygon();
// The axis-aligned box ring (x1, y0), (x1, y1), (x0, y1), (x0, y0): counter-
// clockwise from the lower right corner.
Geometry box(double x0, double y0, double x1, double y1);

}  // namespace geos
