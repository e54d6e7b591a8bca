#pragma once
// Building blocks the generators share: discs with a stated number of
// segments, boxes with rounded corners, degrees. Inches, Y up.
#include <numbers>

#include "geom/core/points.h"
#include "geos/geometry.h"

namespace zorncad::generators::common {

inline double radians(double degrees) { return degrees * (std::numbers::pi / 180.0); }

// The disc of radius r about c: a regular polygon of 4 * quad_segs sides with
// its corners on the circle (the buffer of the point). Empty for r <= 0.
geos::Geometry disc(geom::Pt c, double r, int quad_segs = 16);

// The box from (x0, y0) to (x1, y1) with every corner rounded to radius r
// with quad_segs segments per quarter circle: shrunk by r and grown back by r,
// so the sides keep their places. A radius of half the shorter side or more
// is held at that half: the short ends become half circles (a disc for a
// square). r <= 0 leaves the corners sharp.
geos::Geometry rounded_box(double x0, double y0, double x1, double y1, double r, int quad_segs = 16);

}  // namespace zorncad::generators::common
