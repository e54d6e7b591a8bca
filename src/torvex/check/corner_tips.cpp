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

// The corners of the outline of `region` and points at most `step` apart
// along its edges (a straight side has its deepest point between its ends),
// in order round the outline, the closing point left out.
std::vector<base::Pt> outline_samples(const geos::GeomRef& region, double step) {
    std::vector<base::Pt> out;
    const std::vector<base::Pt> ring = region.exterior().coords();
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        const base::Pt a = ring[i], b = ring[i + 1];
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / step)));
        for (int k = 0; k < pieces; ++k) {
            const double t = static_cast<double>(k) / pieces;
            out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    return out;
}

// The sample with the largest `far`.
template <class Far>
base::Pt farthest_of(const std::vector<base::Pt>& samples, Far far) {
    base::Pt best{};
    double most = -1.0;
    for (const base::Pt& p : samples) {
        const double d = far(p);
        if (d > most) {
            most = d;
            best = p;
        }
    }
    return best;
}

// Where a lost region meets what the opening kept: samples this close to it
// (the regions lie a hair, 1e-6, off it).
constexpr double MOUTH = 1e-4;

// Whether the region, within twice the widest radius of `end`, is under 0.7
// times as wide as at its widest.
bool narrows_at(const geos::GeomRef& region, base::Pt end, const Circle& widest, double tolerance) {
    const geos::Geometry near_end = geos::intersection(region, geos::buffer(geos::point(end), 2.0 * widest.radius));
    const std::optional<Circle> there = widest_circle(near_end, tolerance);
    return !there || there->radius < 0.7 * widest.radius;
}

}  // namespace

base::Box _tip_reach(const base::Box& b) {
    const double size = std::max(b.x1 - b.x0, b.y1 - b.y0);
    return {b.x0 - size, b.y0 - size, b.x1 + size, b.y1 + size};
}

bool _is_corner_tip(const geos::GeomRef& region, const std::function<geos::Geometry(const base::Box&)>& kept_within) {
    // A wedge encloses nothing: a region round a hole or a kept island is a web.
    if (region.type() != geos::GeomType::Polygon || region.is_empty() || region.num_holes() > 0) return false;
    // A twentieth of the mean half-width: fine enough for widths compared
    // in tenths, coarse enough to stay cheap.
    const double tolerance = 0.05 * region.area() / region.length();
    const std::optional<Circle> widest = widest_circle(region, tolerance);
    if (!widest || !(widest->radius > 0.0)) return false;
    // Every end of a corner's tip is narrow, its point and where it meets
    // what was kept. The end farthest from the widest circle is quick to
    // find, and a wide one there settles it.
    const base::Pt c = widest->centre;
    const std::vector<base::Pt> samples = outline_samples(region, widest->radius / 2);
    const base::Pt far_end = farthest_of(samples, [c](base::Pt p) { return std::hypot(p.x - c.x, p.y - c.y); });
    if (!narrows_at(region, far_end, *widest, tolerance)) return false;
    geos::Geometry kept = kept_within(_tip_reach(region.bounds()));
    if (kept.is_empty()) return false;
    const geos::PreparedGeometry indexed(std::move(kept));
    std::vector<double> depth;
    for (const base::Pt& p : samples) depth.push_back(indexed.distance(geos::point(p)));
    // A tip meets what was kept in one mouth; a neck narrowing between two
    // wider stretches meets it on both sides, and its waist is no point.
    int mouths = 0;
    for (std::size_t i = 0; i < depth.size(); ++i)
        if (depth[i] < MOUTH && !(depth[(i + depth.size() - 1) % depth.size()] < MOUTH)) ++mouths;
    if (mouths != 1) return false;
    const base::Pt deepest =
        samples[static_cast<std::size_t>(std::max_element(depth.begin(), depth.end()) - depth.begin())];
    // At a tip the end farthest from the widest circle is mostly its point
    // too, found narrow above.
    return deepest == far_end || narrows_at(region, deepest, *widest, tolerance);
}

}  // namespace torvex::check::detail
