#include "torvex/check/corner_tips.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "geos/build.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "torvex/check/steel.h"

namespace torvex::check::detail {
namespace {

// The largest circle inside the polygons of g, found to within `tolerance`.
struct Circle {
    base::Pt centre;
    double radius = 0.0;
};

std::optional<Circle> widest_circle(const geos::GeomRef& g, double tolerance) {
    const std::optional<base::Pt> c = geos::pole_of_inaccessibility(g, tolerance);
    if (!c) return std::nullopt;
    const geos::Geometry at = geos::point(*c);
    double radius = std::numeric_limits<double>::infinity();
    for (const geos::GeomRef& poly : _polys(g)) {
        radius = std::min(radius, geos::distance(poly.exterior(), at));
        for (int h = 0; h < poly.num_holes(); ++h) radius = std::min(radius, geos::distance(poly.hole(h), at));
    }
    return Circle{*c, radius};
}

// The point of the outline of `region` with the largest `far`, among its
// corners and points at most `step` apart along its edges (a straight side
// has its deepest point between its ends).
template <class Far>
base::Pt farthest_point(const geos::GeomRef& region, double step, Far far) {
    base::Pt best{};
    double most = -1.0;
    const auto consider = [&](base::Pt p) {
        const double d = far(p);
        if (d > most) {
            most = d;
            best = p;
        }
    };
    const std::vector<base::Pt> ring = region.exterior().coords();
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        const base::Pt a = ring[i], b = ring[i + 1];
        const int pieces = static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / step));
        for (int k = 0; k < std::max(pieces, 1); ++k) {
            const double t = static_cast<double>(k) / std::max(pieces, 1);
            consider({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    return best;
}

// Whether the region, within twice the widest radius of `end`, is under 0.7
// times as wide as at its widest.
bool narrows_at(const geos::GeomRef& region, base::Pt end, const Circle& widest, double tolerance) {
    const geos::Geometry near_end = geos::intersection(region, geos::buffer(geos::point(end), 2.0 * widest.radius));
    const std::optional<Circle> there = widest_circle(near_end, tolerance);
    return !there || there->radius < 0.7 * widest.radius;
}

}  // namespace

bool _is_corner_tip(const geos::GeomRef& region, const std::function<geos::Geometry(const base::Box&)>& kept_within) {
    if (region.type() != geos::GeomType::Polygon || region.is_empty()) return false;
    const base::Box b = region.bounds();
    const double size = std::max(b.x1 - b.x0, b.y1 - b.y0);
    // A twentieth of the mean half-width: fine enough for widths compared
    // in tenths, coarse enough to stay cheap.
    const double tolerance = 0.05 * region.area() / region.length();
    const std::optional<Circle> widest = widest_circle(region, tolerance);
    if (!widest || !(widest->radius > 0.0)) return false;
    // Every end of a corner's tip is narrow, its point and where it meets
    // what was kept. The end farthest from the widest circle is quick to
    // find, and a wide one there settles it.
    const base::Pt c = widest->centre;
    const double step = widest->radius / 2;
    const base::Pt far_end = farthest_point(region, step, [c](base::Pt p) { return std::hypot(p.x - c.x, p.y - c.y); });
    if (!narrows_at(region, far_end, *widest, tolerance)) return false;
    geos::Geometry kept = kept_within({b.x0 - size, b.y0 - size, b.x1 + size, b.y1 + size});
    if (kept.is_empty()) return true;
    const geos::PreparedGeometry indexed(std::move(kept));
    const base::Pt deepest =
        farthest_point(region, step, [&indexed](base::Pt p) { return indexed.distance(geos::point(p)); });
    return narrows_at(region, deepest, *widest, tolerance);
}

}  // namespace torvex::check::detail
