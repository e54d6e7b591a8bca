#include "torvex/leads/auto_lead.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/leads/clear_spots.h"
#include "torvex/leads/entry_candidates.h"
#include "torvex/leads/hole_scrap.h"
#include "torvex/leads/lead_geometry.h"
#include "torvex/leads/thickness_leads.h"
#include "torvex/tolerances.h"

namespace torvex::leads {

namespace {

using base::Pt;

std::string inches(double v, int decimals) { return base::format_fixed(v, decimals) + "\""; }

struct Best {
    double score;
    Pt entry;
    std::string kind;
    std::string mode;
    double lin;
    double gap;
    double angle;  // degrees off square toward the cutting direction
};

// How closely the centre search finds the largest circle, inches.
constexpr double POLE_TOLERANCE = 0.002;

// How far a run to the ring may stray out of the room it is tested in: the
// ring's straight stretches are that room's edges, worked out apart.
constexpr double RUN_SLACK = 0.002;

// True when the scrap surely holds a circle wider than `across`: a point
// inside it lies that far from every ring. The centre search finds a circle
// at least as large less its tolerance, so a hole this wide is never centre
// pierced, and a letter or slot is told so without the costly search.
bool surely_wider(const geos::GeomRef& scrap, double across) {
    if (scrap.type() != geos::GeomType::Polygon || scrap.is_empty()) return false;
    const std::optional<Pt> inside = geos::point_on_surface(scrap);
    if (!inside) return false;
    return 2.0 * (distance_to_boundary(scrap, *inside) - POLE_TOLERANCE) > across + SURELY_WIDER_MARGIN;
}

// The torch ring of a hole is mitred round the steel points that stand into
// it, so its polygon can leave a small hole less room than the hole has:
// where the stem of a T meets its bar, the two mitres close in on the spot
// that lies farthest from the steel. When the centre of the ring's scrap is
// less than half a kerf inside it, the centre of the torch's room near the
// ring is taken if it is clearer and runs straight to the ring's nearest
// point within that room. That room is the drawn hole half a kerf in, with
// round corners, less its islands' keep-out, within half a kerf of the ring's
// polygon (no mitre stands deeper), so a hole the kerf splits at a neck keeps
// its other pieces. Nothing for a cut that is not a drawn hole.
std::optional<CentreEntry> clearer_in_drawn_hole(const intake::Contour& contour, const geos::GeomRef& ring_poly,
                                                 const geos::GeomRef& ring_line, const geos::GeomRef& keep_out,
                                                 const CentreEntry& found, const Context& ctx) {
    const double half_kerf = ctx.kerf() / 2.0;
    if (contour.depth % 2 == 0 || !contour.has_polygon() || found.radius >= half_kerf) return std::nullopt;
    geos::Geometry room =
        geos::intersection(geos::buffer(contour.polygon(), -half_kerf), geos::buffer(ring_poly, half_kerf));
    if (!keep_out.is_null()) room = geos::difference(room, keep_out);
    for (const geos::GeomRef& piece : geos::polygons_in(room)) {
        if (!geos::intersects(piece, ring_poly)) continue;
        const std::optional<Pt> c = ctx.largest_circle_centre(piece, POLE_TOLERANCE);
        if (!c) continue;
        const double radius = distance_to_boundary(piece, *c);
        if (!(radius > found.radius)) continue;
        const Pt entry = geos::nearest_points(ring_line, geos::point(*c))->first;
        const geos::Geometry run = geos::line_string(std::vector<Pt>{*c, entry});
        if (geos::covers(geos::buffer(piece, RUN_SLACK), run)) return CentreEntry{*c, entry, radius};
    }
    return std::nullopt;
}

// The centre pierce of a small hole, or nothing for a larger one. The size
// of the hole is told by the circle in its ring's scrap.
std::optional<LeadChoice> centre_pierce(const intake::Contour& contour, const geos::GeomRef& ring_poly,
                                        const geos::GeomRef& scrap, const geos::GeomRef& ring_line,
                                        const geos::GeomRef& keep_out, double center_pierce_below,
                                        const LeadTest* island_test, const Context& ctx) {
    if (!(center_pierce_below > 0.0) || surely_wider(scrap, center_pierce_below)) return std::nullopt;
    const std::optional<CentreEntry> at = centre_entry(scrap, ring_line, island_test, ctx);
    if (!at || !(2.0 * at->radius <= center_pierce_below + LIMIT_SLACK)) return std::nullopt;
    const CentreEntry pierce = clearer_in_drawn_hole(contour, ring_poly, ring_line, keep_out, *at, ctx).value_or(*at);
    LeadChoice ch;
    ch.mode = "center";
    ch.lin = base::py_round(std::hypot(pierce.entry.x - pierce.centre.x, pierce.entry.y - pierce.centre.y), 3);
    ch.lout = 0.0;
    ch.angle = 0.0;
    ch.entry = pierce.entry;
    ch.center = pierce.centre;
    ch.source = "ai";
    ch.reason = "Small hole (" + inches(2.0 * at->radius, 3) + "): pierce in the centre, straight in, no lead-out.";
    return ch;
}

// The shortest straight lead from a spot of scrap clear of the steel within
// reach of the ring that passes the clearance test; nothing when none does.
std::optional<Best> lead_to_clear_spot(const RingReach& reach, const geos::GeomRef& scrap, bool is_hole,
                                       const std::vector<Pt>& closed, const geos::PreparedGeometry& side_probe,
                                       const LeadTest& clearance, const Context& ctx, const intake::Contour& contour,
                                       Obstacles obstacles) {
    for (const SpotLead& spot : clear_spot_leads(reach, scrap, is_hole, ctx, contour, obstacles)) {
        const std::vector<Pt> ring = ring_points(rotate_ring(closed, spot.entry));
        if (ring.size() < 2) continue;
        const Pt s0 = ring[0];
        const Pt s1 = ring[1];
        const Pt t = detail::_unit(s1.x - s0.x, s1.y - s0.y);
        const Pt n = detail::_scrap_normal(s0, s1, side_probe, is_hole);
        const Pt u{spot.pierce.x - s0.x, spot.pierce.y - s0.y};
        const double lin = std::hypot(u.x, u.y);
        const double across = u.x * n.x + u.y * n.y;
        if (lin < SHORTEST_LEAD || !(across > 0.0)) continue;
        const double angle = std::atan2(u.x * t.x + u.y * t.y, across) * 180.0 / std::numbers::pi;
        const auto [clear, gap] = clearance(lead_geometry(s0, s1, n, lin, "straight", angle));
        if (clear) return Best{0.0, s0, "clear", "straight", lin, gap, angle};
    }
    return std::nullopt;
}

std::string reason_for(const Best& best, bool is_hole, double Lin, double thickness) {
    static const std::array<std::pair<const char*, const char*>, 4> labels{{
        {"corner", "corner entry (divot hides in the corner)"},
        {"edge", "middle of a straight edge"},
        {"curve", "on the curve"},
        {"clear", "led in from the nearest scrap clear of the steel"},
    }};
    std::string label;
    for (const auto& [kind, text] : labels)
        if (best.kind == kind) label = text;
    std::vector<std::string> parts;
    parts.push_back(std::string(is_hole ? "Hole" : "Outside cut") + ": " + label);
    std::string lead = best.mode + " " + inches(best.lin, 3);
    if (best.lin < Lin - SAME_LEAD_LENGTH)
        lead += " (shortened from " + inches(Lin, 3) + " - " +
                (is_hole ? "hole too small" : "too close to another part / edge") + ")";
    parts.push_back(lead);
    if (!is_hole && best.gap < 0.5) parts.push_back(inches(best.gap, 2) + " from the next part");
    parts.push_back("lengths for " + inches(thickness, 4) + " plate");
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "; " : "") + parts[i];
    return out + ".";
}

}  // namespace

std::optional<CentreEntry> centre_entry(const geos::GeomRef& scrap, const geos::GeomRef& ring_line,
                                        const LeadTest* island_test, const Context& ctx) {
    if (scrap.type() != geos::GeomType::Polygon || scrap.is_empty()) return std::nullopt;
    const std::optional<Pt> c = ctx.largest_circle_centre(scrap, POLE_TOLERANCE);
    if (!c) return std::nullopt;
    const Pt p = geos::nearest_points(ring_line, geos::point(*c))->first;
    if (island_test != nullptr && !(*island_test)(std::array<Pt, 2>{*c, p}).first) return std::nullopt;
    return CentreEntry{*c, p, distance_to_boundary(scrap, *c)};
}

std::optional<LeadChoice> choose(const intake::Contour& contour, std::span<const Pt> ring_coords, bool is_hole,
                                 const Context& ctx, double thickness, double center_pierce_below, double angle) {
    const std::vector<Pt> pts = ring_points(ring_coords);
    if (pts.size() < 3) return std::nullopt;
    const geos::Geometry poly = ring_polygon(pts);
    if (poly.is_null()) return std::nullopt;
    const ThicknessLeads recommended = thickness_leads(thickness);
    std::vector<Pt> closed = pts;
    closed.push_back(pts.front());
    const geos::Geometry ring_line = geos::line_string(closed);

    // A hole's leads stay in its scrap: the hole less the islands it holds;
    // a pocket of steel's offset (an inside ring of a steel contour) less the
    // steel standing in it.
    const geos::Geometry pocket_steel =
        is_hole && contour.depth % 2 == 0 ? ctx.steel_in(contour, poly) : geos::Geometry();
    const geos::GeomRef keep_out = !is_hole                ? geos::GeomRef()
                                   : pocket_steel.is_null() ? ctx.keep_out(contour)
                                                            : geos::GeomRef(pocket_steel);
    const geos::Geometry scrap = hole_scrap(poly, keep_out);
    // The clearance test's buffers are made once something asks it: a small
    // hole with no island is pierced in its centre without one.
    std::optional<LeadTest> test;
    const auto clearance_test = [&]() -> const LeadTest& {
        if (!test) test.emplace(scrap, is_hole, ctx, contour);
        return *test;
    };
    if (is_hole) {
        if (std::optional<LeadChoice> centre =
                centre_pierce(contour, poly, scrap, ring_line, keep_out, center_pierce_below,
                               keep_out.is_null() ? nullptr : &clearance_test(), ctx))
            return centre;
    }
    const double Lin = is_hole ? recommended.in_in : recommended.out_in;
    const double Lout = is_hole ? recommended.in_out : recommended.out_out;
    std::vector<std::vector<Pt>> island_rings;
    for (const geos::Geometry& ring : boundary_rings(keep_out)) island_rings.push_back(ring.coords());
    const geos::PreparedGeometry side_probe(poly.clone());

    struct Option {
        const char* mode;
        double fraction;
    };
    static constexpr std::array<Option, 4> options{
        {{"arc", 1.0}, {"straight", 1.0}, {"straight", 0.6}, {"straight", 0.35}}};
    // The best lead that the clearance test lets through, over every entry candidate.
    const std::vector<EntryCandidate> preferred = detail::_candidates(pts, is_hole, Lin);
    const auto search_among = [&](const LeadTest& clearance, const std::vector<EntryCandidate>& candidates) {
        std::optional<Best> best;
        for (const EntryCandidate& cand : candidates) {
            const std::vector<Pt> ring = ring_points(rotate_ring(closed, cand.point));
            if (ring.size() < 2 || std::hypot(ring[1].x - ring[0].x, ring[1].y - ring[0].y) < SAME_POINT) continue;
            const Pt s0 = ring[0];
            const Pt s1 = ring[1];
            const Pt nrm = detail::_scrap_normal(s0, s1, side_probe, is_hole);
            double room = 0.0;
            if (is_hole) {
                room = detail::_room_along(s0, nrm, closed);
                for (const std::vector<Pt>& island : island_rings)
                    room = std::min(room, detail::_room_along(s0, nrm, island));
            }
            for (const Option& option : options) {
                const bool arc = option.mode[0] == 'a';
                double lin = Lin * option.fraction;
                if (is_hole) {
                    lin = std::min(lin, (arc ? 0.45 : 0.8) * room);
                    if (lin < 0.02) continue;
                }
                const auto [clear, gap] = clearance(lead_geometry(s0, s1, nrm, lin, option.mode, angle));
                if (!clear) continue;
                const double L1 = std::max(Lin, SHORTEST_LEAD);
                const double score = cand.quality + 2.0 * (lin / Lin) + (arc ? 0.5 : 0.0) +
                                     0.5 * std::min(1.0, gap / L1) - 0.001 * (s0.y + 0.01 * s0.x);
                if (!best || score > best->score) best = Best{score, s0, cand.kind, option.mode, lin, gap, angle};
                break;
            }
        }
        return best;
    };
    const RingReach spot_ring(poly, ring_line, Lin);
    const auto search_all = [&](const LeadTest& clearance, Obstacles obstacles) {
        std::optional<Best> found = search_among(clearance, preferred);
        // Corners and long edges are the best entries, but where none of them
        // has room (a letter's one sharp corner against its neighbour), the
        // curve may.
        if (!found && (preferred.empty() || preferred.front().kind != "curve"))
            found = search_among(clearance, detail::_curve_candidates(pts));
        // Where no entry point has room, a spot of scrap clear of the steel may
        // still lie within reach off a corner or a short edge: led to straight.
        if (!found)
            found =
                lead_to_clear_spot(spot_ring, scrap, is_hole, closed, side_probe, clearance, ctx, contour, obstacles);
        return found;
    };
    std::optional<Best> best = search_all(clearance_test(), Obstacles::AllSteel);
    // An outside cut fenced by steel the kerf burns away whole (slivers round
    // a small part) may lead in over it: that steel is lost however the cuts
    // run, and a pierce a kerf clear of the steel kept spoils nothing. Only
    // where no lead has room without.
    const base::Box b = poly.bounds();
    const double reach = Lin + ctx.kerf();
    if (!best && !is_hole && ctx.lost_near(contour, {b.x0 - reach, b.y0 - reach, b.x1 + reach, b.y1 + reach}))
        best = search_all(LeadTest(scrap, false, ctx, contour, true, Obstacles::KeptSteel), Obstacles::KeptSteel);
    // An outside cut with no room for a lead that pierces clear of steel
    // (parts nested closer than two kerfs) takes the best lead that keeps
    // its band clear: the settings' lead, tested against nothing, would be worse.
    if (!best && !is_hole) best = search_among(LeadTest(scrap, false, ctx, contour, false), preferred);
    if (!best) return std::nullopt;
    LeadChoice ch;
    ch.mode = best->mode;
    ch.lin = base::py_round(best->lin, 3);
    ch.lout = base::py_round(is_hole ? std::min(Lout, 0.5 * best->lin) : Lout, 3);
    ch.angle = best->angle;
    ch.entry = Pt{base::py_round(best->entry.x, 6), base::py_round(best->entry.y, 6)};
    ch.source = "ai";
    ch.reason = reason_for(*best, is_hole, Lin, thickness);
    return ch;
}

}  // namespace torvex::leads
