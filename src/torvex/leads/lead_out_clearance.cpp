/*
 * Finds the longest straight lead-out that keeps clear of the ring, the other contours and the
 * sheet edge. clear_lead_out passes ever shorter tips through longest_fitting_lead, and
 * lead_out_clear accepts or refuses each one.
 */
#include "torvex/leads/lead_out_clearance.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "geos/build.h"
#include "geos/ops.h"

namespace torvex::leads {

namespace {

// Inches: a lead-out shorter than this is not worth cutting.
constexpr double SHORTEST_LEAD_OUT = 0.01;

bool lead_out_clear(Pt s0, Pt tip, const geos::GeomRef& ring_poly, bool is_hole, const Context& ctx,
                    const intake::Contour& c) {
    const double half = ctx.kerf() / 2.0;
    // A start on the cut touches the ring by itself, which would fail every outside lead, so the
    // test begins a tenth of the way along.
    const Pt mid{s0.x + 0.1 * (tip.x - s0.x), s0.y + 0.1 * (tip.y - s0.y)};
    const geos::Geometry run = geos::line_string(Points{mid, tip});
    if (is_hole ? !geos::covers(ring_poly, run) : geos::intersects(ring_poly, run)) return false;
    // Grown by half a kerf so that pieces beside the run, not just across it, are looked up.
    const base::Box near{std::min(mid.x, tip.x) - half, std::min(mid.y, tip.y) - half, std::max(mid.x, tip.x) + half,
                         std::max(mid.y, tip.y) + half};
    for (const std::size_t i : ctx.obstacles_near(c, near))
        if (ctx.piece(i).distance(run) < half) return false;
    if (const std::optional<base::Box>& sheet = ctx.sheet()) {
        const double k = ctx.kerf();
        if (!(tip.x >= sheet->x0 + k && tip.x <= sheet->x1 - k && tip.y >= sheet->y0 + k && tip.y <= sheet->y1 - k))
            return false;
    }
    return true;
}

}  // namespace

Points clear_lead_out(Pt s0, Pt end, const geos::GeomRef& ring_poly, bool is_hole, const Context& ctx,
                      const intake::Contour& c) {
    const double length = std::hypot(end.x - s0.x, end.y - s0.y);
    // A length of 0.02 is tried at 0.02 and 0.012, then 0.007 ends the search. A length under
    // 0.01, zero included, stops before the division by length.
    return longest_fitting_lead(length, SHORTEST_LEAD_OUT, [&](double tried) -> Points {
        const double f = tried / length;
        const Pt tip{s0.x + f * (end.x - s0.x), s0.y + f * (end.y - s0.y)};
        if (!lead_out_clear(s0, tip, ring_poly, is_hole, ctx, c)) return {};
        return {s0, tip};
    });
}

}  // namespace torvex::leads
