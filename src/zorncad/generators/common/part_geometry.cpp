#include "zorncad/generators/common/part_geometry.h"

#include <algorithm>

#include "geos/build.h"
#include "geos/ops.h"

namespace zorncad::generators::common {

geos::Geometry disc(geom::Pt c, double r, int quad_segs) {
    geos::BufferStyle style;
    style.quad_segs = quad_segs;
    return geos::buffer(geos::point(c), r, style);
}

geos::Geometry rounded_box(double x0, double y0, double x1, double y1, double r, int quad_segs) {
    geos::Geometry box = geos::box(x0, y0, x1, y1);
    const double half = std::min(x1 - x0, y1 - y0) / 2;
    if (!(r > 0) || !(half > 0)) return box;
    if (r < half) return geos::buffer(geos::buffer(box, -r), r, {.quad_segs = quad_segs});
    // Shrinking by half the shorter side leaves no area, only the line (or
    // point) midway between the long sides; growing that back rounds the ends.
    const geom::Pt mid{(x0 + x1) / 2, (y0 + y1) / 2};
    const double along_x = std::max((x1 - x0) / 2 - half, 0.0);
    const double along_y = std::max((y1 - y0) / 2 - half, 0.0);
    if (along_x == 0 && along_y == 0) return disc(mid, half, quad_segs);
    const geom::Pt ends[] = {{mid.x - along_x, mid.y - along_y}, {mid.x + along_x, mid.y + along_y}};
    return geos::buffer(geos::line_string(ends), half, {.quad_segs = quad_segs});
}

}  // namespace zorncad::generators::common
