#include "zorncad/generators/parts/part_geometry.h"

#include "geos/build.h"
#include "geos/ops.h"

namespace zorncad::generators::parts {

geos::Geometry disc(geom::Pt c, double r, int quad_segs) {
    geos::BufferStyle style;
    style.quad_segs = quad_segs;
    return geos::buffer(geos::point(c), r, style);
}

geos::Geometry rounded_box(double x0, double y0, double x1, double y1, double r) {
    return geos::buffer(geos::buffer(geos::box(x0, y0, x1, y1), -r), r);
}

}  // namespace zorncad::generators::parts
