#include "torvex/toolpaths/lead_shapes.h"

#include <algorithm>
#include <cmath>

#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/check/steel.h"
#include "torvex/leads/hole_scrap.h"
#include "torvex/leads/lead_geometry.h"
#include "torvex/tolerances.h"

namespace torvex::toolpaths {

Pt detail::_unit(double dx, double dy) {
    double d = std::hypot(dx, dy);
    if (d == 0.0) d = 1.0;
    return {dx / d, dy / d};
}

Pt detail::_scrap_normal(Pt p0, Pt p1, Pt hint) {
    const Pt t = detail::_unit(p1.x - p0.x, p1.y - p0.y);
    const Pt n{-t.y, t.x};
    if (n.x * hint.x + n.y * hint.y < 0.0) return {-n.x, -n.y};
    return n;
}

std::optional<std::pair<Pt, Pt>> detail::_cut_start(const Points& run) {
    if (run.empty()) return std::nullopt;
    for (std::size_t i = 1; i < run.size(); ++i)
        if (std::hypot(run[i].x - run[0].x, run[i].y - run[0].y) >= SAME_POINT) return std::pair(run[0], run[i]);
    return std::nullopt;
}

Points detail::_make_lead(Pt p0, Pt p1, Pt hint, double length, const std::string& lead_type, double angle_deg) {
    if (!(length > 0.0)) return {};
    return leads::lead_shape(p0, detail::_unit(p1.x - p0.x, p1.y - p0.y), detail::_scrap_normal(p0, p1, hint), length,
                             lead_type == "arc", angle_deg);
}

namespace {

std::pair<double, std::optional<Pt>> inscribed(const geos::GeomRef& poly, const leads::Context* ctx) {
    const std::optional<Pt> c =
        ctx != nullptr ? ctx->largest_circle_centre(poly, 0.002) : geos::pole_of_inaccessibility(poly, 0.002);
    if (!c) return {0.0, std::nullopt};
    return {leads::distance_to_boundary(poly, *c), c};
}

}  // namespace

std::pair<double, std::optional<Pt>> detail::_hole_room(const Points& ring_pts, const geos::GeomRef& keep_out,
                                                        const leads::Context* ctx) {
    try {
        const geos::Geometry poly = leads::ring_polygon(ring_pts);
        if (poly.is_null()) return {0.0, std::nullopt};
        const geos::Geometry scrap = leads::hole_scrap(poly, keep_out);
        if (scrap.type() == geos::GeomType::Polygon && !scrap.is_empty()) return inscribed(scrap, ctx);
        // The lead runs in the piece the cut starts on, however small the others.
        const std::vector<geos::GeomRef> pieces = check::detail::_polys(scrap);
        if (pieces.empty()) return {0.0, std::nullopt};
        const geos::Geometry start = geos::point(ring_pts.front());
        const auto nearer = [&](const geos::GeomRef& a, const geos::GeomRef& b) {
            return geos::distance(a, start) < geos::distance(b, start);
        };
        return {inscribed(*std::min_element(pieces.begin(), pieces.end(), nearer), ctx).first, std::nullopt};
    } catch (const geos::GeosError&) {
        // A ring GEOS cannot make a polygon of simply has no room.
        return {0.0, std::nullopt};
    }
}

}  // namespace torvex::toolpaths
