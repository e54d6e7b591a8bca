#include "torvex/toolpaths/bridge_leads.h"

#include <optional>

#include "geos/build.h"
#include "geos/error.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "torvex/leads/hole_scrap.h"
#include "torvex/leads/lead_geometry.h"
#include "torvex/leads/shorter_leads.h"
#include "torvex/tolerances.h"
#include "torvex/toolpaths/lead_shapes.h"

namespace torvex::toolpaths {

namespace {

// Degrees off square toward the cutting direction: the lead starts ahead of
// the piece's first point, away from the bridge behind it.
constexpr double TILT = 45.0;

}  // namespace

std::vector<Points> detail::_piece_leads(const intake::Contour& c, const Points& ring,
                                         const std::vector<Points>& pieces, bool is_hole, double length,
                                         const leads::Context& ctx, const geos::PreparedGeometry& strips) {
    std::vector<Points> out(pieces.size());
    const Points pts = leads::ring_points(ring);
    if (pts.size() < 3) return out;
    try {
        const geos::Geometry poly = leads::ring_polygon(pts);
        if (poly.is_null()) return out;
        const geos::Geometry own = is_hole ? leads::hole_scrap(poly, ctx.keep_out(c)) : poly.clone();
        const leads::LeadTest test(own, is_hole, ctx, c);
        const geos::PreparedGeometry side(poly.clone());
        // The leads end on a footprint drawn with chords of the kerf's round
        // ends, which may lie that little closer to a bridge.
        const double off_bridges = ctx.kerf() / 2.0 - KERF_CHORD_SLACK;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::optional<std::pair<Pt, Pt>> start = detail::_cut_start(pieces[i]);
            if (!start) continue;
            const Pt s0 = start->first;
            const Pt s1 = start->second;
            const Pt normal = leads::detail::_scrap_normal(s0, s1, side, is_hole);
            out[i] = leads::longest_fitting_lead(length, leads::SHORTEST_TRIED_LEAD, [&](double tried) -> Points {
                Points lead = leads::lead_geometry(s0, s1, normal, tried, "straight", TILT);
                if (!test(lead).first || strips.distance(geos::line_string(lead)) < off_bridges) return {};
                return lead;
            });
        }
    } catch (const geos::GeosError&) {
        // A ring GEOS cannot judge gets no leads; the planner says so.
    }
    return out;
}

}  // namespace torvex::toolpaths
