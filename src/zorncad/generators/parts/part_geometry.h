#pragma once
// Building blocks the part generators share: discs with a stated number of
// segments, boxes with rounded corners, degrees. Inches, Y up.
#include <numbers>

#include "geom/core/points.h"
#include "geos/geometry.h"

namespace zorncad::generators::parts {

inline double radians(double degrees) { return degrees * (std::numbers::pi / 180.0); }

// The disc of radius r about c: a regular polygon of 4 * quad_segs sides with
// its corners on the circle (the buffer of the point). Empty for r <= 0.
geos::Geometry disc(geom::Pt c, double r, int quad_segs);

// The box from (x0, y0) to (x1, y1) with every corner rounded to radius r:
// shrunk by r and grown back by r, so the sides keep their places. Empty when
// r is half the shorter side or more.
geos::Geometry rounded_box(double x0, double y0, double x1, double y1, double r);

}  // namespace zorncad::generators::parts
