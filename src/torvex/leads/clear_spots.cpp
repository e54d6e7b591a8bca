#include "torvex/leads/clear_spots.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "geos/build.h"
#include "geos/error.h"
#include "geos/ops.h"

namespace torvex::leads {

namespace {

// Inches beyond the clearance the lead test asks for: the spots stay clear
// after the lead's length is rounded.
constexpr double SPOT_MARGIN = 0.001;

// Segments per quarter circle of the buffers that keep the spots off steel:
// few, for speed, and grown so that their chords stand `by` off (inwards for
// a negative buffer), so that the spots they leave are surely that clear.
constexpr int QUAD_SEGS = 4;
geos::Geometry kept_off(const geos::GeomRef& g, double by) {
    return geos::buffer(g, by / std::cos(std::numbers::pi / (4 * QUAD_SEGS)), {QUAD_SEGS});
}

// Where more pieces of steel than this stand within reach of a ring (the
// hatching of an engraving), a spot clear of them all is rare and the
// overlay that finds it costs more than the rest of the plan: none is sought.
constexpr std::size_t MOST_STEEL_NEAR = 32;

// Whether more than MOST_STEEL_NEAR pieces of steel surely stand within reach
// of the ring, told before the buffer the search takes its box from: that
// buffer's outline stands at least 0.98 of the reach beyond the ring's
// farthest point each way (its rounds have a vertex every 22.5 degrees),
// so the pieces met by the ring's box grown by 0.9 of it are among those the
// search counts. False says only that these do not crowd the ring.
bool surely_crowded(const RingReach& ring, double grow, const Context& ctx, const intake::Contour& contour,
                    Obstacles obstacles) {
    const geos::GeomRef& ring_line = ring.ring_line();
    const double reach = ring.reach();
    if (!(reach > 0.0)) return false;
    const base::Box r = ring_line.bounds();
    const double by = 0.9 * reach + grow;
    std::size_t near = 0;
    for (std::size_t i : ctx.obstacles_near(contour, {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}, obstacles))
        if (ctx.piece(i).distance(ring_line) < reach + grow && ++near > MOST_STEEL_NEAR) return true;
    return false;
}

// The scrap within reach of the ring that a pierce may stand in: for a hole,
// its scrap more than half a kerf inside; for an outside cut, more than half
// a kerf off its ring (a kerf off its own steel) and a kerf off other steel.
// What lies within reach of the ring is told from its polygon: grown by the
// reach for an outside cut (its inside, taken off for the own steel, does
// not count), shrunk by it for a hole. The ring buffered as a line would
// give the same band, but on a ring smaller than the reach that buffer's
// inner side folds over itself and costs tens of milliseconds.
geos::Geometry clear_scrap(const RingReach& ring, const geos::GeomRef& own_poly, bool is_hole, const Context& ctx,
                           const intake::Contour& contour, Obstacles obstacles) {
    const geos::GeomRef& ring_poly = ring.ring_poly();
    const geos::GeomRef& ring_line = ring.ring_line();
    const double reach = ring.reach();
    const double k = ctx.kerf();
    const double grow = k + SPOT_MARGIN;
    if (is_hole) {
        // A hole whose scrap has no room for a pierce, as most that come here, needs no reach.
        geos::Geometry room = kept_off(own_poly, -(k / 2.0 + SPOT_MARGIN));
        if (room.is_empty()) return room;
        // The shrunk polygon's rounds about the steel standing into the hole
        // have their chords nearer that steel than the reach: what it takes
        // off leaves only scrap surely within reach.
        return geos::difference(room, geos::buffer(ring_poly, -reach, {QUAD_SEGS}));
    }
    if (surely_crowded(ring, grow, ctx, contour, obstacles)) return geos::empty_polygon();
    const geos::Geometry& within_reach = ring.grown();
    // The steel nearest the ring first: it takes the most, and in a crowded
    // drawing soon leaves nothing for the rest to take.
    const base::Box b = within_reach.bounds();
    std::vector<std::pair<double, std::size_t>> near;
    for (std::size_t i : ctx.obstacles_near(contour, {b.x0 - grow, b.y0 - grow, b.x1 + grow, b.y1 + grow}, obstacles)) {
        const double d = ctx.piece(i).distance(ring_line);
        if (d < reach + grow) near.emplace_back(d, i);
    }
    if (near.size() > MOST_STEEL_NEAR) return geos::empty_polygon();
    geos::Geometry clear = geos::difference(within_reach, kept_off(ring_poly, k / 2.0 + SPOT_MARGIN));
    std::sort(near.begin(), near.end());
    for (const auto& [d, i] : near) {
        if (clear.is_empty()) break;
        const base::Box c = clear.bounds();
        const base::Box zone{c.x0 - grow, c.y0 - grow, c.x1 + grow, c.y1 + grow};
        const base::Box& p = ctx.piece_box(i);
        if (p.x0 > zone.x1 || zone.x0 > p.x1 || p.y0 > zone.y1 || zone.y0 > p.y1) continue;
        clear = geos::difference(clear, kept_off(geos::clip_by_box(ctx.piece(i).geometry(), zone), grow));
    }
    return clear;
}

}  // namespace

const geos::Geometry& RingReach::grown() const {
    if (!grown_) grown_ = geos::buffer(ring_poly_, reach_, {QUAD_SEGS});
    return *grown_;
}

std::vector<SpotLead> clear_spot_leads(const RingReach& ring, const geos::GeomRef& own_poly, bool is_hole,
                                       const Context& ctx, const intake::Contour& contour, Obstacles obstacles) {
    const geos::GeomRef& ring_line = ring.ring_line();
    const double reach = ring.reach();
    geos::Geometry clear;
    try {
        clear = clear_scrap(ring, own_poly, is_hole, ctx, contour, obstacles);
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
