/*
 * Builds shapes by three routes: discs and strokes are buffers of a point or a line, polygons are
 * made from point lists that the curve sampler can supply, and ellipses are a unit disc sent
 * through the plane moves. Turns, scales and moves share one region transform and differ only in
 * the affine map. No function keeps state, so motifs can chain the results in any order.
 */
#include "zorncad/generators/common/clipart/clipart_kit.h"

#include <numbers>
#include <utility>

#include "geos/build.h"
#include "geos/ops.h"
#include "geom/core/affine.h"
#include "geom/regions/region_transform.h"

namespace zorncad::generators::common::clipart {

namespace {

// Four quarters give an ellipse 256 sides whatever its size, as the count is fixed before scaling.
constexpr int ELLIPSE_QUAD_SEGS = 64;

}  // namespace

geos::Geometry detail::_ell(double cx, double cy, double rx, double ry, double rot) {
    // The order matters: turning a round disc before the unequal scale would lose the tilt, and
    // moving before the turn would swing the centre around the origin.
    geos::Geometry shape = scaled(disc({0.0, 0.0}, 1.0, ELLIPSE_QUAD_SEGS), rx, ry);
    if (rot != 0.0) shape = rotated(shape, rot);
    return moved(shape, cx, cy);
}

geos::Geometry detail::_poly(const Points& pts) { return geos::polygon(pts); }

Points detail::_bez(Pt p0, Pt c1, Pt c2, Pt p3, int n) {
    Points out;
    out.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double u = 1 - t;
        // The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. n must
        // be at least 1, since 0 would divide zero by zero.
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y});
    }
    return out;
}

Points concat(std::initializer_list<Points> lists) {
    Points out;
    for (const Points& pts : lists) out.insert(out.end(), pts.begin(), pts.end());
    return out;
}

Points without_first(Points pts) {
    // Erasing from an empty vector is undefined, so an empty list is returned as it is.
    if (!pts.empty()) pts.erase(pts.begin());
    return pts;
}

geos::Geometry disc(Pt c, double r, int q) { return geos::buffer(geos::point(c), r, {.quad_segs = q}); }

geos::Geometry stroke(const Points& pts, double w, int q) {
    return geos::buffer(geos::line_string(pts), w, {.quad_segs = q});
}

geos::Geometry union_all(std::vector<geos::Geometry> parts) { return geos::unary_union(std::move(parts)); }

geos::Geometry minus(const geos::GeomRef& a, const geos::GeomRef& b) { return geos::difference(a, b); }

geos::Geometry plus(const geos::GeomRef& a, const geos::GeomRef& b) { return geos::union_of(a, b); }

geos::Geometry rotated(const geos::GeomRef& g, double deg, Pt about) {
    return geom::transformed_region(g, geom::Affine::rotate(deg * std::numbers::pi / 180.0, about));
}

geos::Geometry scaled(const geos::GeomRef& g, double fx, double fy, Pt about) {
    return geom::transformed_region(g, geom::Affine::scale(fx, fy, about));
}

geos::Geometry moved(const geos::GeomRef& g, double dx, double dy) {
    return geom::transformed_region(g, geom::Affine::translate(dx, dy));
}

}  // namespace zorncad::generators::common::clipart
