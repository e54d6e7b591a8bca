#include "torvex/leads/clear_spots.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "geos/build.h"
#include "geos/error.h"
#include "geos/ops.h"

namespace torvex::leads {

namespace {

// Inches beyond the clearance the lead test asks for: the spots stay clear
// after the lead's length is rounded and its buffers' chords are allowed for.
constexpr double SPOT_MARGIN = 0.001;

// The scrap within reach of the ring that a pierce may stand in: for a hole,
// its scrap more than half a kerf inside; for an outside cut, more than half
// a kerf off its ring (a kerf off its own steel) and a kerf off other steel.
geos::Geometry clear_scrap(const geos::GeomRef& ring_poly, const geos::GeomRef& ring_line,
                           const geos::GeomRef& own_poly, bool is_hole, double reach, const Context& ctx,
                           const intake::Contour& contour) {
    const double k = ctx.kerf();
    const geos::Geometry within_reach = geos::buffer(ring_line, reach);
    if (is_hole) return geos::intersection(geos::buffer(own_poly, -(k / 2.0 + SPOT_MARGIN)), within_reach);
    const base::Box b = within_reach.bounds();
    const double grow = k + SPOT_MARGIN;
    const base::Box zone{b.x0 - grow, b.y0 - grow, b.x1 + grow, b.y1 + grow};
    std::vector<geos::Geometry> blocked;
    blocked.push_back(geos::buffer(ring_poly, k / 2.0 + SPOT_MARGIN));
    // Only steel within reach of the ring bears on the spots: a large
    // outline's box holds every piece nested in it.
    for (std::size_t i : ctx.obstacles_near(contour, zone))
        if (ctx.piece(i).distance(ring_line) < reach + grow)
            blocked.push_back(geos::buffer(geos::clip_by_box(ctx.piece(i).geometry(), zone), grow));
    return geos::difference(within_reach, geos::unary_union(std::move(blocked)));
}

}  // namespace

std::vector<SpotLead> clear_spot_leads(const geos::GeomRef& ring_poly, const geos::GeomRef& ring_line,
                                       const geos::GeomRef& own_poly, bool is_hole, double reach, const Context& ctx,
                                       const intake::Contour& contour) {
    geos::Geometry clear;
    try {
        clear = clear_scrap(ring_poly, ring_line, own_poly, is_hole, reach, ctx, contour);
    } catch (const geos::GeosError&) {
        return {};  // steel GEOS cannot overlay (crossed hairlines) offers no spot it can vouch for
    }
    std::vector<std::pair<double, SpotLead>> found;
    const auto lead_from = [&](base::Pt pierce, double order) {
        const std::optional<std::pair<base::Pt, base::Pt>> near = geos::nearest_points(ring_line, geos::point(pierce));
        if (near) found.emplace_back(order, SpotLead{pierce, near->first});
    };
    for (const geos::GeomRef& piece : geos::polygons_in(clear)) {
        const std::optional<std::pair<base::Pt, base::Pt>> nearest = geos::nearest_points(piece, ring_line);
        if (!nearest) continue;
        const double d = geos::distance(piece, ring_line);
        lead_from(nearest->first, d);
        if (const std::optional<base::Pt> inside = geos::point_on_surface(piece)) lead_from(*inside, d + reach);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SpotLead> out;
    for (auto& [order, lead] : found) out.push_back(lead);
    return out;
}

}  // namespace torvex::leads
