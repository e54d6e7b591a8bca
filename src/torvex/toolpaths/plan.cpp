#include "torvex/toolpaths/plan.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "geom/regions/burnt_steel.h"
#include "geos/build.h"
#include "geos/error.h"
#include "geos/in_threads.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/stop.h"
#include "geos/strtree.h"
#include "torvex/bridges/auto_bridge.h"
#include "torvex/check/joined_islands.h"
#include "torvex/check/narrow_checks.h"
#include "torvex/intake/hierarchy.h"
#include "torvex/leads/clearest_start.h"
#include "torvex/leads/hole_scrap.h"
#include "torvex/leads/lead_context.h"
#include "torvex/leads/lead_geometry.h"
#include "torvex/leads/lead_out_clearance.h"
#include "torvex/leads/shorter_leads.h"
#include "torvex/rules/tables.h"
#include "torvex/tolerances.h"
#include "torvex/toolpaths/bridge_gaps.h"
#include "torvex/toolpaths/bridge_leads.h"
#include "torvex/toolpaths/cut_order.h"
#include "torvex/toolpaths/kerf_sides.h"
#include "torvex/toolpaths/lead_application.h"
#include "torvex/toolpaths/lead_shapes.h"
#include "torvex/toolpaths/marking.h"
#include "torvex/toolpaths/own_footprint.h"
#include "torvex/toolpaths/scrap_pieces.h"

namespace torvex::toolpaths {

namespace {

// What the lead settings bring to one call: the matched overrides and the
// lead context.
struct LeadSetup {
    const leads::LeadSettings& settings;
    std::map<std::size_t, const leads::Override*> overrides;
    leads::Context ctx;
};

// The ring's start splits the piece that runs through it in two; cutting
// them apart would add a pierce on the part's edge, so the piece that ends
// there and the one that starts there become one, cut first.
void join_at_ring_start(std::vector<Points>& pieces, Pt ring_start) {
    if (pieces.size() < 2 || pieces.front().empty() || pieces.back().empty()) return;
    if (!(pieces.front().front() == ring_start) || !(pieces.back().back() == ring_start)) return;
    Points joined = std::move(pieces.back());
    joined.insert(joined.end(), pieces.front().begin() + 1, pieces.front().end());
    pieces.pop_back();
    pieces.front() = std::move(joined);
}

// True when the cut pierces less than half a kerf from its kerf line, or
// (given the lead context of an outside cut) less than a kerf from other
// steel: the crater, about a kerf each way, reaches into the steel. Steel the
// kerf burns away whole is lost anyway, so no crater in it spoils it. The ring
// of a drawn hole is mitred round the steel points standing into it, so
// there a pierce nearer the ring may still lie a kerf from the hole's line.
bool pierces_on_steel(const CutPath& path, const geos::Geometry& ring, double kerf, const intake::Contour& c,
                      const leads::Context* ctx, bool drawn_hole) {
    const Pt pierce = path.lead_in.empty() ? path.segments.front().front() : path.lead_in.front();
    const geos::Geometry at = geos::point(pierce);
    if (geos::distance(ring, at) < kerf / 2.0)
        return !drawn_hole || leads::distance_to_boundary(c.polygon(), pierce) < kerf - KERF_CHORD_SLACK;
    if (ctx == nullptr) return false;
    const base::Box near{pierce.x - kerf, pierce.y - kerf, pierce.x + kerf, pierce.y + kerf};
    const std::vector<std::size_t> others = ctx->obstacles_near(c, near, leads::Obstacles::KeptSteel);
    return std::any_of(others.begin(), others.end(), [&](std::size_t i) { return ctx->piece(i).distance(at) < kerf; });
}

// Degrees off square toward p1 of the line that halves the turn where the
// closed ring starts (at s0, on to p1): at a corner, the way into the scrap
// with the most room; square on a straight run.
double start_bisector(const Points& ring, Pt s0, Pt p1) {
    const auto far_from_start = [&](Pt p) { return std::hypot(p.x - s0.x, p.y - s0.y) >= SAME_POINT; };
    const auto prev = std::find_if(ring.rbegin(), ring.rend(), far_from_start);
    if (prev == ring.rend()) return 0.0;
    const Pt t = detail::_unit(p1.x - s0.x, p1.y - s0.y);
    const Pt back = detail::_unit(prev->x - s0.x, prev->y - s0.y);
    const Pt n{-t.y, t.x};  // the scrap lies on the left of travel
    Pt halves{t.x + back.x, t.y + back.y};
    if (std::hypot(halves.x, halves.y) < ZERO_VECTOR) return 0.0;
    if (halves.x * n.x + halves.y * n.y < 0.0) halves = {-halves.x, -halves.y};  // a reflex corner
    return std::atan2(halves.x * t.x + halves.y * t.y, halves.x * n.x + halves.y * n.y) * 180.0 / std::numbers::pi;
}

// A hole's lead-in made from the settings alone that leaves its scrap (at a
// sharp corner an arc swings back across the hole's edge): the longest of
// the same kind at 60 % or 35 % of its length that passes `test`, else the
// longest straight one along the line halving the corner, else none, so
// that the cut pierces on its kerf line and the plan's warning counts it.
void fit_lead_in(CutPath& path, const Points& ring, const leads::LeadTest& test, double angle) {
    const std::optional<std::pair<Pt, Pt>> start = detail::_cut_start(ring);
    const std::string laid = path.lead_type;
    const bool arc = laid == "arc";
    const Pt pierce = path.lead_in.front();
    const Pt p0 = path.lead_in.back();
    // An arc lead of radius r pierces r times the square root of two from its end.
    const double length = std::hypot(pierce.x - p0.x, pierce.y - p0.y) / (arc ? std::numbers::sqrt2 : 1.0);
    path.lead_in.clear();
    path.lead_type = "none";
    if (!start) return;
    const Pt s0 = start->first, s1 = start->second;
    const Pt hint{s0.y - s1.y, s1.x - s0.x};  // scrap on the left of travel
    const std::pair<std::string, double> tries[] = {{laid, angle},
                                                    {"straight", start_bisector(ring, s0, s1)}};
    for (const std::pair<std::string, double>& tried_kind : tries) {
        Points lead = leads::longest_fitting_lead(length, leads::SHORTEST_TRIED_LEAD, [&](double tried) {
            Points made = detail::_make_lead(s0, s1, hint, tried, tried_kind.first, tried_kind.second);
            return test(made).first ? made : Points{};
        });
        if (lead.empty()) continue;
        path.lead_in = std::move(lead);
        path.lead_type = tried_kind.first;
        return;
    }
}

// The leads of a cut that no clearance test chose are tested as the
// automatic lead-ins are: its lead-out (whose length comes from the plate or
// from the room of the whole hole, not from the room where the cut starts)
// and, when test_lead_in, a lead-in made from the settings alone, which must
// keep out of other steel, and a hole's inside its scrap (the hole less the
// islands' keep_out): at a sharp corner it may run across the hole's edge. A
// lead-out that runs into steel is cut to 60 % or 35 % of its length, or
// left off; such a lead-in of a hole is fitted as fit_lead_in says, an
// outside cut's is dropped (the cut then starts where its kerf line runs
// clearest).
void keep_leads_in_scrap(CutPath& path, const Points& ring, const intake::Contour& c, const leads::Context& ctx,
                         bool is_hole, bool test_lead_in, const geos::GeomRef& keep_out, double angle) {
    if (test_lead_in && path.lead_in.size() >= 2) {
        const geos::Geometry poly = leads::ring_polygon(leads::ring_points(ring));
        const geos::Geometry own =
            poly.is_null() ? geos::Geometry() : is_hole ? leads::hole_scrap(poly, keep_out) : poly.clone();
        if (!own.is_null()) {
            const leads::LeadTest test(own, is_hole, ctx, c, false);
            const bool clear = test(path.lead_in).first;
            if (!clear && is_hole) fit_lead_in(path, ring, leads::LeadTest(own, is_hole, ctx, c), angle);
            if (!clear && !is_hole) {
                path.lead_in.clear();
                path.lead_type = "none";
            }
        }
    }
    if (path.lead_out.size() != 2 || ring.size() < 4) return;
    // The torch ring is a buffer's ring, valid as it comes.
    const geos::Geometry poly = geos::polygon(ring);
    path.lead_out = leads::clear_lead_out(path.lead_out[0], path.lead_out[1], poly, is_hole, ctx, c);
}

// An outside cut with no lead, that pierces on steel, starts where its ring
// runs farthest from the other steel instead; its lead-out, made for the old
// start, is left off.
void start_clear_of_neighbours(CutPath& path, const intake::Contour& c, const leads::Context& ctx) {
    Points& ring = path.segments.front();
    const std::optional<Pt> start = leads::clearest_start(ring, ctx, c);
    if (!start || *start == ring.front()) return;
    ring = leads::rotate_ring(ring, start);
    path.lead_out.clear();
}

// The torch lines of the contours are shared out among at most this many threads.
constexpr std::size_t OFFSET_THREADS = 8;

// The points where the ring turns outward by more than 45 degrees: only
// there does the mitred corner of its outward offset stand off the rounded
// offset by more than a twelfth of it. A flattened curve turns a few degrees
// at each point.
std::vector<Pt> sharp_corners(const Points& ring) {
    const double limit = std::cos(std::numbers::pi / 4);
    const std::size_t n = ring.size();
    double twice_area = 0.0;
    for (std::size_t i = 0; i < n; ++i) twice_area += ring[i].x * ring[(i + 1) % n].y - ring[(i + 1) % n].x * ring[i].y;
    std::vector<Pt> out;
    for (std::size_t i = 0; i < n; ++i) {
        const Pt& a = ring[(i + n - 1) % n];
        const Pt& b = ring[i];
        const Pt& c = ring[(i + 1) % n];
        const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
        const double lengths = std::hypot(ux, uy) * std::hypot(vx, vy);
        const bool convex = (ux * vy - uy * vx) * twice_area > 0.0;
        if (lengths > 0.0 && convex && ux * vx + uy * vy < limit * lengths) out.push_back(b);
    }
    return out;
}

// What the mitred corners of one grown contour might eat into: the steel
// pieces of the context within reach of it that stand apart from it, and
// those that touch or cross it, each with the sharp corners within reach of it.
struct SteelInReach {
    std::vector<std::size_t> apart;
    std::vector<std::pair<std::size_t, std::vector<Pt>>> touching;
};

// Whether p lies farther than `reach` outside the box on either axis, so
// that nothing inside it comes within reach; a hair of slack keeps a point
// the exact distance would still count.
bool beyond_box(const Pt& p, const base::Box& box, double reach) {
    const double slack = reach * (1 + 1e-9);
    return box.x0 - p.x > slack || p.x - box.x1 > slack || box.y0 - p.y > slack || p.y - box.y1 > slack;
}

// The steel in reach of each grown contour with a sharp corner (none for a
// contour cut inside or on its line). Found here, as the prepared pieces
// serve one thread at a time. No distance is measured where the boxes tell:
// a piece that does not meet the contour needs telling only within reach or
// not, and a corner far outside a piece's box is out of its reach.
std::vector<SteelInReach> steel_in_reach(const ContourRefs& cuts, double half_kerf, const leads::Context& ctx) {
    std::vector<SteelInReach> near(cuts.size());
    const double reach = detail::MITRE_KERF_REACH * half_kerf;
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        const intake::Contour& c = *cuts[k];
        if (detail::_resolve_side(c).second != "outside" || !c.has_polygon()) continue;
        const std::vector<Pt> corners = sharp_corners(c.pts());
        if (corners.empty()) continue;
        const base::Box b = c.bounds();
        const geos::Geometry outline = c.polygon();
        for (std::size_t i : ctx.obstacles_near(c, {b.x0 - reach, b.y0 - reach, b.x1 + reach, b.y1 + reach})) {
            const geos::PreparedGeometry& piece = ctx.piece(i);
            const base::Box& piece_box = ctx.piece_box(i);
            if (!base::boxes_meet(piece_box, b) || !piece.intersects(outline)) {
                if (piece.closer_than(outline, reach)) near[k].apart.push_back(i);
                continue;
            }
            std::vector<Pt> by_piece;
            for (const Pt& p : corners)
                if (!beyond_box(p, piece_box, reach) && piece.distance(geos::point(p)) < reach)
                    by_piece.push_back(p);
            if (!by_piece.empty()) near[k].touching.emplace_back(i, std::move(by_piece));
        }
    }
    return near;
}

// The part of a steel piece inside the box; the whole piece where clipping
// would leave a ring GEOS cannot build (a drawing's hairline piece).
geos::Geometry clipped(const geos::GeomRef& piece, const base::Box& box) {
    try {
        return geos::clip_by_box(piece, box);
    } catch (const geos::GeosError&) {
        return piece.clone();
    }
}

// Boxes `reach` round each point, those that overlap merged into one: where
// the points stand close (a row of teeth), one box serves them all.
std::vector<base::Box> merged_boxes(const std::vector<Pt>& points, double reach) {
    std::vector<base::Box> boxes;
    for (const Pt& p : points) {
        base::Box b{p.x - reach, p.y - reach, p.x + reach, p.y + reach};
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                if (boxes[i].x0 > b.x1 || b.x0 > boxes[i].x1 || boxes[i].y0 > b.y1 || b.y0 > boxes[i].y1) continue;
                b = base::merged(b, boxes[i]);
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
                grew = true;
                break;
            }
        }
        boxes.push_back(b);
    }
    return boxes;
}

// The steel the contour's mitred corners would reach. Steel that touches or
// crosses the contour is eaten by its kerf where they meet, as the notes say,
// but a tip at the meeting still keeps its mitre out of it: of such steel only
// the stretches by the sharp corners count, as it lies along the whole contour.
geos::Geometry reached_steel(const intake::Contour& c, const SteelInReach& near, double half_kerf,
                             const leads::Context& ctx) {
    // Only the stretch of a large neighbour within reach of this contour counts.
    const double reach = detail::MITRE_KERF_REACH * half_kerf;
    const base::Box b = c.bounds();
    const base::Box zone{b.x0 - 2 * reach, b.y0 - 2 * reach, b.x1 + 2 * reach, b.y1 + 2 * reach};
    std::vector<geos::Geometry> reached;
    for (std::size_t i : near.apart) reached.push_back(clipped(ctx.piece(i).geometry(), zone));
    // A clipped edge grown by half a kerf stays off the mitre of its corner.
    for (const auto& [i, corners] : near.touching)
        for (const base::Box& by_corners : merged_boxes(corners, reach + half_kerf))
            reached.push_back(clipped(ctx.piece(i).geometry(), by_corners));
    return reached.empty() ? geos::Geometry() : geos::unary_union(std::move(reached));
}

// The torch lines of each contour, by its kerf side: each is a buffer of its
// own contour, trimmed off the steel its mitred corners would reach, so they
// are worked out on several threads before the cuts are planned in order,
// each in its contour's slot. Those `before` holds are taken from there.
// Lines to be handed on have their boxes asked for: another plan's thread
// reads them too, and a geometry keeps its box once asked.
std::vector<TorchLinesOf> centerlines_of(const ContourRefs& cuts, double half_kerf, const leads::Context& ctx,
                                         const check::ContourList& contours, const TorchLines* before,
                                         bool handed_on) {
    std::vector<TorchLinesOf> lines(cuts.size());
    ContourRefs missing;
    std::vector<std::size_t> slot;
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        if (before != nullptr) lines[k] = before->find(contours, half_kerf, *cuts[k]);
        if (lines[k]) continue;
        missing.push_back(cuts[k]);
        slot.push_back(k);
    }
    const std::vector<SteelInReach> near = steel_in_reach(missing, half_kerf, ctx);
    geos::in_threads(missing.size(), OFFSET_THREADS, [&](std::size_t m) {
        const intake::Contour& c = *missing[m];
        geos::Geometry others;
        try {
            others = reached_steel(c, near[m], half_kerf, ctx);
        } catch (const geos::GeosError&) {
            others = {};  // steel GEOS cannot overlay (crossed hairlines) leaves the corners mitred
        }
        auto made = std::make_shared<const std::vector<detail::Centerline>>(
            detail::_offset_centerline(c, half_kerf, detail::_resolve_side(c).second, others));
        if (handed_on)
            for (const detail::Centerline& line : *made) line.ring.bounds();
        lines[slot[m]] = std::move(made);
    });
    return lines;
}

struct Planner {
    const PlanOptions& opt;
    const rules::CutRules& rules;
    const std::vector<intake::Contour>& contours;
    const geos::GeomRef bridge_strips;  // as drawn
    const geos::GeomRef bridge_union;   // where the torch stays off: the strips grown by half a kerf
    LeadSetup* lead_setup;
    std::vector<CutPath> paths{};
    int seq = 1;
    int unled_pieces = 0;  // pieces after a bridge with no room for a lead-in
    int unled_closed = 0;  // closed cuts whose pierce crater reaches steel
    std::vector<Pt> short_pieces{};  // the middles of the stretches between bridges too short to pierce
    std::vector<UncutContour> uncut{};
    // Voids given no cut lying in the scrap of others, with those voids
    // (scrap_holding): nothing is lost once they fall out (falls_with_scrap).
    std::vector<std::pair<UncutContour, std::vector<std::size_t>>> in_scrap_of{};
    std::optional<geos::StrTree> boxes{};  // of the contours by id, once a void asks (contour_boxes)
    std::optional<leads::Context> plain_context{};
    std::optional<geos::PreparedGeometry> prepared_strips{};  // bridge_strips, once a bridged ring asks
    std::optional<geos::Geometry> bridge_core{};               // footprint_core of bridge_union, once a ring asks
    std::optional<OwnFootprints> footprints{};                 // of bridge_strips, once a ring asks
    // The windows whose scrap the strips cross, with the rings that cut it
    // free, and the islands standing in them, whose outlines those rings cut.
    std::map<std::size_t, WindowScrap> scrap{};
    std::set<std::size_t> tied{};

    void find_bridged_windows(const ContourRefs& cut, const std::vector<char>& burnt);
    std::vector<std::size_t> falls_with_scrap();
    void cut_contour(const intake::Contour& c, const std::vector<detail::Centerline>& lines);
    void cut_scrap(const intake::Contour& window, WindowScrap& scrap);
    void cut_ring(const intake::Contour& c, const detail::Centerline& centerline, const std::string& role,
                  const std::string& side, bool is_hole, const leads::Override* ov);
    void plain_leads(CutPath& path, Pt p0, Pt p1, Pt hint) const;
    void lead_pieces(CutPath& path, const intake::Contour& c, const Points& ring, bool is_hole);
    const leads::Context& lead_context();
    const geos::StrTree& contour_boxes();
    const leads::Override* override_of(const intake::Contour& c) const;
};

// Whether `area` holds `outline` but for slivers narrower than two
// `join_tol` (inches) along its edge, where their outlines meet.
bool held_by(const geos::GeomRef& area, const geos::GeomRef& outline, double join_tol) {
    return geos::covers(area, outline) || geos::buffer(geos::difference(outline, area), -join_tol).is_empty();
}

// The voids whose scrap holds the void c, clear of the steel standing there
// (islands, bridge strips), when c lies in scrap: the nearest of the voids
// round it, up its parents, that holds it (held_by); or, where it reaches
// out of those before the steel round them, the voids inside that steel
// that meet it, when they hold it together (a hole reaching from one hole
// into another crossing it). Where outlines cross, a sliver of one hole may
// lie in another, a hole in a hole: leaving it uncut loses nothing once
// those voids are cut free (falls_with_scrap). Steel there is any outline of
// steel smaller than one of them meeting c without lying in it.
std::optional<std::vector<std::size_t>> scrap_holding(const intake::Contour& c,
                                                      const std::vector<intake::Contour>& contours,
                                                      const geos::StrTree& boxes, const geos::GeomRef& strips,
                                                      double join_tol) {
    if (c.is_material_boundary() || !c.has_polygon()) return std::nullopt;
    const geos::Geometry outline = c.polygon();
    if (!strips.is_null() && geos::intersects(strips, outline)) return std::nullopt;
    std::vector<std::size_t> holders;
    double steel_round = std::numeric_limits<double>::infinity();  // the area of the steel the walk reaches
    for (std::optional<std::size_t> up = c.parent; up && *up < contours.size(); up = contours[*up].parent) {
        const intake::Contour& around = contours[*up];
        if (!around.has_polygon()) return std::nullopt;
        if (around.is_material_boundary()) {
            steel_round = around.area;
            break;
        }
        if (held_by(around.polygon(), outline, join_tol)) {
            holders.push_back(*up);
            break;
        }
    }
    const std::vector<std::size_t> near = boxes.query(c.bounds());
    if (holders.empty()) {
        const base::Box& b = c.bounds();
        const base::Box reach{b.x0 - join_tol, b.y0 - join_tol, b.x1 + join_tol, b.y1 + join_tol};
        std::vector<geos::Geometry> voids;
        for (const std::size_t id : near) {
            const intake::Contour& v = contours[id];
            if (v.is_material_boundary() || !v.has_polygon() || !(v.area > c.area) || !(v.area < steel_round)) continue;
            geos::Geometry area = v.polygon();
            if (!geos::intersects(area, outline)) continue;
            holders.push_back(id);
            voids.push_back(geos::clip_by_box(area, reach));
        }
        if (holders.empty() || !held_by(geos::unary_union(std::move(voids)), outline, join_tol)) return std::nullopt;
    }
    double largest = 0.0;
    for (const std::size_t h : holders) largest = std::max(largest, contours[h].area);
    const bool steel_there = std::any_of(near.begin(), near.end(), [&](std::size_t id) {
        const intake::Contour& s = contours[id];
        if (s.id == c.id || !s.is_material_boundary() || !s.has_polygon() || !(s.area < largest)) return false;
        const geos::Geometry steel = s.polygon();
        return geos::intersects(steel, outline) && !geos::covers(outline, steel);
    });
    if (steel_there) return std::nullopt;
    return holders;
}

void Planner::cut_contour(const intake::Contour& c, const std::vector<detail::Centerline>& lines) {
    const auto [role, side] = detail::_resolve_side(c);
    const bool is_hole = side == "inside" || (side == "on-line" && c.depth % 2 != 0);
    const leads::Override* ov = override_of(c);
    const std::size_t paths_before = paths.size();
    for (const detail::Centerline& line : lines) {
        if (!line.pocket) {
            cut_ring(c, line, role, side, is_hole, ov);
            continue;
        }
        // Scrap shut in where the kerf closes a gap: a hole in this steel,
        // with a lead of its own rather than the outline's.
        cut_ring(c, line, role == "ISLAND" ? "HOLE_IN_ISLAND" : "INSIDE", "inside", true, nullptr);
    }
    if (paths.size() != paths_before) return;
    if (std::optional<std::vector<std::size_t>> holders =
            scrap_holding(c, contours, contour_boxes(), bridge_strips, rules.join_tol))
        in_scrap_of.emplace_back(UncutContour{c.id, !lines.empty()}, std::move(*holders));
    else uncut.push_back({c.id, !lines.empty()});
}

// The voids of in_scrap_of whose holders all fall out: the plan cuts them
// free, or they lie in turn in the scrap of voids that fall. The others
// keep the steel round them, and join the uncut. A void cut only in pieces
// stopped at bridges keeps its slug held: nothing in it falls.
std::vector<std::size_t> Planner::falls_with_scrap() {
    std::set<std::size_t> falling;
    for (const CutPath& p : paths)
        if (p.contour_id >= 0 && p.closed) falling.insert(static_cast<std::size_t>(p.contour_id));
    // Holders are larger than what they hold: the largest voids first.
    std::vector<std::size_t> by_area(in_scrap_of.size());
    std::iota(by_area.begin(), by_area.end(), std::size_t{0});
    std::stable_sort(by_area.begin(), by_area.end(), [&](std::size_t a, std::size_t b) {
        return contours[in_scrap_of[a].first.contour_id].area > contours[in_scrap_of[b].first.contour_id].area;
    });
    for (const std::size_t k : by_area) {
        const auto& [uncut_void, holders] = in_scrap_of[k];
        if (std::all_of(holders.begin(), holders.end(), [&](std::size_t h) { return falling.contains(h); }))
            falling.insert(uncut_void.contour_id);
    }
    std::vector<std::size_t> out;
    for (const auto& [uncut_void, holders] : in_scrap_of) {
        if (falling.contains(uncut_void.contour_id)) out.push_back(uncut_void.contour_id);
        else uncut.push_back(uncut_void);
    }
    return out;
}

// A window is bridged when the footprint crosses its scrap, or joined when
// its islands touch or cross it; only the cut contours count, as steel
// standing in it and as windows. A joined window counts only its islands
// with a cut of their own: round those the kerf burns away (`burnt`, by
// contour id) the window's one pass cuts a clean slot, burning them.
void Planner::find_bridged_windows(const ContourRefs& cut, const std::vector<char>& burnt) {
    std::optional<geos::PreparedGeometry> footprint;
    if (!bridge_union.is_null()) footprint.emplace(bridge_union.clone());
    std::set<const intake::Contour*> cutting(cut.begin(), cut.end());
    const auto usable = [](const intake::Contour& c) { return c.has_polygon(); };
    for (const intake::Contour* w : cut) {
        if (w->depth % 2 == 0 || !usable(*w)) continue;
        // Where outlines cross, a contour right inside the window may still
        // be a hole (more outlines hold it than its parent's): it is cut on
        // its own, and only the steel stands in the scrap.
        std::vector<const intake::Contour*> islands;
        for (const std::size_t id : w->children)
            if (id < contours.size() && contours[id].depth % 2 == 0 && cutting.contains(&contours[id]) &&
                usable(contours[id]))
                islands.push_back(&contours[id]);
        std::optional<WindowScrap> rings;
        if (footprint && footprint->intersects(w->polygon())) {
            if (!prepared_strips) prepared_strips.emplace(bridge_strips.clone());
            rings = scrap_rings(*w, islands, rules.kerf / 2.0, bridge_union, *prepared_strips);
        }
        if (!rings && detail::_resolve_side(*w).second == "inside") {
            const auto is_burnt = [&](const intake::Contour& island) { return burnt[island.id] != 0; };
            if (std::optional<ContourRefs> joined = check::joined_islands(*w, islands, is_burnt, rules.kerf)) {
                islands = std::move(*joined);
                rings = joined_scrap(*w, islands, rules.kerf / 2.0);
            }
        }
        if (!rings) continue;
        scrap.emplace(w->id, std::move(*rings));
        for (const intake::Contour* island : islands) tied.insert(island->id);
    }
}

// Each piece of the window's scrap is its own closed cut, pierced in the
// piece and led in by the hole lead settings; a window the strips cover
// whole, or whose scrap is all too narrow for the torch, is not cut at all,
// and says so.
void Planner::cut_scrap(const intake::Contour& window, WindowScrap& scrap) {
    std::vector<ScrapRing>& rings = scrap.rings;
    if (rings.empty()) {
        uncut.push_back({window.id, scrap.too_narrow.empty()});
        return;
    }
    const auto [role, side] = detail::_resolve_side(window);
    LeadSpec spec;  // no leads unless lead_in is above 0
    if (opt.lead_in > 0.0) {
        const leads::LeadSettings* L = lead_setup == nullptr ? nullptr : &lead_setup->settings;
        spec = L == nullptr ? LeadSpec{opt.lead_in, opt.lead_type, opt.lead_out, opt.lead_angle}
                            : LeadSpec{L->in_in, L->in_type, L->in_out, L->angle};
    }
    // The user's leads for the window are those of every ring; the one they
    // would enter by starts nearest the entry they set.
    const leads::Override* ov = override_of(window);
    std::optional<Pt> entry;
    if (ov != nullptr && !ov->empty()) {
        spec = overridden(spec, *ov);
        entry = leads::entry_from_override(*ov, window);
    }
    if (entry) {
        const geos::Geometry at = geos::point(*entry);
        const auto distance = [&](const ScrapRing& r) { return geos::distance(geos::line_string(r.outline), at); };
        const auto nearest = std::min_element(rings.begin(), rings.end(), [&](const auto& a, const auto& b) {
            return distance(a) < distance(b);
        });
        nearest->starts.insert(nearest->starts.begin(), *entry);
    }
    const base::Box box = window.bounds();
    const bool small = std::max(box.x1 - box.x0, box.y1 - box.y0) <= opt.small_hole_in;
    for (const ScrapRing& piece : rings) {
        CutPath path{seq,
                     static_cast<int>(window.id),
                     piece.around_steel ? "ISLAND" : role,
                     piece.around_steel ? window.depth + 1 : window.depth,
                     piece.around_steel ? "outside" : side,
                     {},
                     true,
                     0.0,
                     true};
        detail::_start_and_lead(path, piece, window, spec, lead_context());
        if (ov != nullptr && !ov->empty()) std::tie(path.lead_source, path.lead_reason) = detail::_override_source(*ov);
        path.length = polyline_length(path.segments.front());
        if (!piece.around_steel && side == "inside" && small) path.feed_factor = opt.small_hole_factor;
        if (spec.in > 0.0 && path.lead_in.empty()) ++unled_closed;
        paths.push_back(std::move(path));
        ++seq;
    }
}

void Planner::cut_ring(const intake::Contour& c, const detail::Centerline& centerline, const std::string& role,
                       const std::string& side, bool is_hole, const leads::Override* ov) {
    const geos::Geometry& ring = centerline.ring;
    // A clockwise-swirl torch cuts square on the right of its travel: steel
    // runs clockwise and holes counter-clockwise, so the bevel falls on scrap.
    Points ring_pts = ring.coords();
    if (geos::is_ccw(ring) != is_hole) std::reverse(ring_pts.begin(), ring_pts.end());
    std::optional<leads::LeadChoice> choice;
    if (lead_setup != nullptr && side != "on-line") {
        choice = detail::_lead_choice(c, ring_pts, is_hole, lead_setup->settings, ov, lead_setup->ctx, &rules);
        if (choice && choice->entry) ring_pts = leads::rotate_ring(ring_pts, choice->entry);
    }
    geos::Geometry line = geos::line_string(ring_pts);
    bool bridged = false;
    if (!bridge_union.is_null() && !footprints) footprints.emplace(bridge_strips, contours, rules.kerf);
    const std::optional<std::pair<geos::Geometry, geos::Geometry>> own =
        bridge_union.is_null() ? std::nullopt : footprints->of(c, ring.bounds());
    const geos::GeomRef footprint = own ? geos::GeomRef(own->first) : bridge_union;
    if (!footprint.is_null() && !footprint.is_empty() && geos::intersects(footprint, line)) {
        if (!own && !bridge_core) bridge_core.emplace(footprint_core(bridge_union));
        if (std::optional<geos::Geometry> cut =
                line_off_bridges(line, footprint, own ? geos::GeomRef(own->second) : geos::GeomRef(*bridge_core))) {
            line = std::move(*cut);
            bridged = true;
        }
    }
    std::vector<Points> pieces = detail::_coords(line);
    if (pieces.empty()) return;  // wholly under bridges
    if (bridged) {
        join_at_ring_start(pieces, ring_pts.front());
        drop_short_pieces(pieces, rules.kerf, short_pieces);
        if (pieces.empty()) return;  // no stretch between the bridges worth a pierce
    }
    double length = 0.0;
    for (const Points& piece : pieces)
        if (piece.size() >= 2) length += polyline_length(piece);
    CutPath path{seq, static_cast<int>(c.id), role, c.depth, side, std::move(pieces), !bridged, length, bridged};
    if (side == "inside") {
        const base::Box box = centerline.pocket ? ring.bounds() : c.bounds();
        if (std::max(box.x1 - box.x0, box.y1 - box.y0) <= opt.small_hole_in) path.feed_factor = opt.small_hole_factor;
    }
    const Points& first = path.segments.front();
    if (bridged && opt.lead_in > 0.0 && !(choice && choice->mode == "none")) lead_pieces(path, c, ring_pts, is_hole);
    // The cut's way where it starts, to the first point apart from its start:
    // a ring rotated to an entry at a corner may repeat that corner, and a
    // lead laid along no way at all takes either side, the steel's as well.
    const std::optional<std::pair<Pt, Pt>> start = detail::_cut_start(first);
    if (path.closed && start && opt.lead_in > 0.0) {
        const Pt p0 = start->first;
        const Pt p1 = start->second;
        // Holes run counter-clockwise and steel clockwise, so the scrap lies
        // on the left of travel wherever the cut starts; the direction to the
        // centroid would point into the steel at a concave stretch.
        const Pt hint{p0.y - p1.y, p1.x - p0.x};
        if (lead_setup == nullptr) {
            plain_leads(path, p0, p1, hint);
        } else {
            const leads::LeadSettings& L = lead_setup->settings;
            const geos::Geometry pocket_steel =
                centerline.pocket ? lead_setup->ctx.steel_in(c, geos::polygon(ring.clone(), {})) : geos::Geometry();
            const geos::GeomRef keep_out = !is_hole                 ? geos::GeomRef()
                                           : centerline.pocket      ? geos::GeomRef(pocket_steel)
                                                                    : lead_setup->ctx.keep_out(c);
            const Points ring_copy = first;
            const leads::Context* lead_ctx = &lead_setup->ctx;
            if (choice) detail::_apply_choice(path, ring_copy, p0, p1, hint, *choice, is_hole, L, keep_out, lead_ctx);
            else detail::_apply_side_leads(path, ring_copy, p0, p1, hint, L, is_hole, keep_out, lead_ctx);
            // Leads the user set are theirs; the lead editor tests them. A
            // hole with the automatic leads off, or that the automatic choice
            // found no room in, gets the settings' lead, which must then keep
            // to its scrap too.
            const bool untested = !choice && (!is_hole || side != "on-line");
            if (!choice || choice->source == "ai")
                keep_leads_in_scrap(path, ring_copy, c, lead_setup->ctx, is_hole, untested, keep_out, L.angle);
        }
        const leads::Context* ctx = lead_setup != nullptr && !is_hole ? &lead_setup->ctx : nullptr;
        const bool drawn_hole = is_hole && c.depth % 2 != 0 && !centerline.pocket && c.has_polygon();
        const bool unled =
            !(choice && choice->mode == "none") && pierces_on_steel(path, ring, rules.kerf, c, ctx, drawn_hole);
        if (unled && ctx != nullptr && !bridged && path.lead_in.empty() && (!choice || choice->source == "ai"))
            start_clear_of_neighbours(path, c, *ctx);
        if (unled) ++unled_closed;
    }
    paths.push_back(std::move(path));
    ++seq;
}

void Planner::plain_leads(CutPath& path, Pt p0, Pt p1, Pt hint) const {
    path.lead_in = detail::_make_lead(p0, p1, hint, opt.lead_in, opt.lead_type, opt.lead_angle);
    path.lead_type = opt.lead_type;
    if (opt.lead_out > 0.0) {
        const Points out = detail::_make_lead(p0, p1, hint, opt.lead_out, "straight", opt.lead_angle);
        path.lead_out = out.empty() ? Points{} : Points{p0, out.front()};
    }
}

// Every piece of a bridged cut starts from the scrap, as a closed cut does,
// with the lead-in length of its cut type; one without room is counted.
void Planner::lead_pieces(CutPath& path, const intake::Contour& c, const Points& ring, bool is_hole) {
    const double length = lead_setup == nullptr ? opt.lead_in
                          : is_hole             ? lead_setup->settings.in_in
                                                : lead_setup->settings.out_in;
    if (!(length > 0.0)) return;
    if (!prepared_strips) prepared_strips.emplace(bridge_strips.clone());
    std::vector<Points> lead_ins =
        detail::_piece_leads(c, ring, path.segments, is_hole, length, lead_context(), *prepared_strips);
    for (std::size_t i = 0; i < lead_ins.size(); ++i)
        if (lead_ins[i].empty() && path.segments[i].size() >= 2) ++unled_pieces;
    path.lead_in = std::move(lead_ins.front());
    path.lead_type = path.lead_in.empty() ? "none" : "straight";
    path.piece_leads.assign(std::make_move_iterator(lead_ins.begin() + 1), std::make_move_iterator(lead_ins.end()));
}

const leads::Override* Planner::override_of(const intake::Contour& c) const {
    if (lead_setup == nullptr) return nullptr;
    const auto it = lead_setup->overrides.find(c.id);
    return it == lead_setup->overrides.end() ? nullptr : it->second;
}

const geos::StrTree& Planner::contour_boxes() {
    if (!boxes) {
        std::vector<base::Box> of_contours;
        for (const intake::Contour& c : contours) of_contours.push_back(c.bounds());
        boxes.emplace(of_contours);
    }
    return *boxes;
}

const leads::Context& Planner::lead_context() {
    if (lead_setup != nullptr) return lead_setup->ctx;
    if (!plain_context) plain_context.emplace(contours, rules.kerf);
    return *plain_context;
}

std::vector<geos::Geometry> bridges_in_use(const check::Analysis& analysis, const PlanOptions& opt) {
    std::vector<geos::Geometry> out;
    if (opt.bridges != nullptr) {
        for (const geos::Geometry& b : *opt.bridges) out.push_back(b.clone());
    } else if (analysis.auto_bridges) {
        for (const bridges::Bridge& b : *analysis.auto_bridges) out.push_back(b.poly.clone());
    }
    return out;
}

// Adds the side an outline is cut on, as burnt_beside_steel_pieces asks it.
void add_side(zorncad::geom::NestedOutlines& outlines, const intake::Contour& c) {
    const std::string side = detail::_resolve_side(c).second;
    outlines.cut_outside.push_back(side == "outside" ? 1 : 0);
    outlines.cut_inside.push_back(side == "inside" ? 1 : 0);
}

// burnt_beside_steel_pieces of the outlines as the drawing that wrote the
// job nests them (intake::drawn_outlines): an outline crossing itself is
// tested whole, as the drawing tests it, and all its contours go with it.
std::vector<char> burnt_as_drawn(const std::vector<intake::Contour>& contours, const intake::DrawnOutlines& drawn,
                                 double kerf) {
    zorncad::geom::NestedOutlines outlines{.parent = drawn.nesting.parent,
                                           .depth = drawn.nesting.depth,
                                           .polygon = [&drawn](std::size_t i) { return drawn.area(i); }};
    for (std::size_t i = 0; i < drawn.contours.size(); ++i) {
        // The first is a piece's outline: the side said of the outline's area.
        add_side(outlines, contours[drawn.contours[i].front()]);
        outlines.boxes.push_back(drawn.outlines.box(i));
    }
    const std::vector<char> outline_burnt = zorncad::geom::burnt_beside_steel_pieces(outlines, kerf);
    std::vector<char> burnt(contours.size(), 0);
    for (std::size_t i = 0; i < drawn.contours.size(); ++i)
        for (std::size_t k : drawn.contours[i]) burnt[k] = outline_burnt[i];
    return burnt;
}

// A part or island narrower than the kerf is burnt away, cut or not, and the
// check names it lost; beside other steel it is not cut at all
// (burnt_beside_steel_pieces), as the drawing shows it: its cut would only
// gouge that steel, and pierce within a kerf of it. In a job the drawing
// wrote, the drawing's outlines are tested, so that the plan leaves uncut
// just what the drawing does. By contour id.
std::vector<char> burnt_beside_other_steel(const std::vector<intake::Contour>& contours, double kerf) {
    if (std::any_of(contours.begin(), contours.end(), [](const intake::Contour& c) { return c.drawn_steel.has_value(); }))
        if (const std::optional<intake::DrawnOutlines> drawn = intake::drawn_outlines(contours))
            return burnt_as_drawn(contours, *drawn, kerf);
    zorncad::geom::NestedOutlines outlines{.polygon = [&contours](std::size_t i) { return contours[i].polygon(); }};
    for (const intake::Contour& c : contours) {
        const bool usable = c.has_polygon();
        outlines.parent.push_back(c.parent);
        outlines.depth.push_back(usable ? std::optional<int>(c.depth) : std::nullopt);
        add_side(outlines, c);
        outlines.boxes.push_back(usable ? c.bounds() : base::Box{0, 0, -1, -1});
    }
    return zorncad::geom::burnt_beside_steel_pieces(outlines, kerf);
}

// How often a plan waiting for another's torch lines looks at its cancel.
constexpr std::chrono::milliseconds CANCEL_LOOK{20};

// The lines another plan hands on, waited for; none when not given.
std::shared_ptr<const TorchLines> lines_before(const TorchLinesFuture& lines) {
    if (!lines.valid()) return nullptr;
    while (lines.wait_for(CANCEL_LOOK) != std::future_status::ready) geos::stop_if_cancelled();
    return lines.get();
}

ContourRefs cut_order(const std::vector<intake::Contour>& contours, bool optimize) {
    ContourRefs refs;
    for (const intake::Contour& c : contours) refs.push_back(&c);
    if (optimize) return detail::_optimize_order(refs);
    std::stable_sort(refs.begin(), refs.end(), [](const intake::Contour* a, const intake::Contour* b) {
        return std::pair(detail::_tier(*a), a->area) < std::pair(detail::_tier(*b), b->area);
    });
    return refs;
}

}  // namespace

ToolpathPlan plan_toolpaths(const check::Analysis& analysis, const PlanOptions& options) {
    const rules::CutRules rules = options.rules.value_or(analysis.rules);
    const std::vector<intake::Contour>& contours = *analysis.contours;
    std::vector<geos::Geometry> bridges = bridges_in_use(analysis, options);
    const std::size_t bridge_count = bridges.size();
    const geos::Geometry strips = bridges.empty() ? geos::Geometry() : geos::unary_union(std::move(bridges));
    const geos::Geometry bridge_union =
        strips.is_null() ? geos::Geometry() : bridge_footprint(strips, rules.kerf, contours);

    std::optional<LeadSetup> lead_setup;
    if (options.leads) {
        lead_setup.emplace(LeadSetup{*options.leads, leads::match_overrides(contours, options.lead_overrides),
                                     leads::Context(contours, rules.kerf, options.leads->sheet, strips)});
    }
    Planner planner{options, rules, contours, strips, bridge_union, lead_setup ? &*lead_setup : nullptr};
    std::vector<CutPath> mark_paths;
    ContourRefs cut;
    for (const intake::Contour* c : cut_order(contours, options.optimize_order)) {
        geos::stop_if_cancelled();
        if (zorncad::geom::is_uncut_layer(c->layer)) continue;
        if (rules::layer_in_class(c->layer, rules::MARKING_LAYERS)) {
            if (std::optional<CutPath> mark = marking_path(*c)) mark_paths.push_back(std::move(*mark));
            continue;
        }
        cut.push_back(c);
    }
    const std::vector<char> burnt = burnt_beside_other_steel(contours, rules.kerf);
    planner.find_bridged_windows(cut, burnt);
    ContourRefs whole;
    for (const intake::Contour* c : cut)
        if (!planner.tied.contains(c->id) && !planner.scrap.contains(c->id) && burnt[c->id] == 0) whole.push_back(c);
    const std::shared_ptr<const TorchLines> before = lines_before(options.torch_lines);
    const std::vector<TorchLinesOf> lines = centerlines_of(whole, rules.kerf / 2.0, planner.lead_context(),
                                                          analysis.contours, before.get(),
                                                          static_cast<bool>(options.lines_made));
    if (options.lines_made) {
        auto made = std::make_shared<TorchLines>(TorchLines{analysis.contours, rules.kerf / 2.0, {}});
        made->by_id.resize(contours.size());
        for (std::size_t k = 0; k < whole.size(); ++k) made->by_id[whole[k]->id] = lines[k];
        options.lines_made(std::move(made));
    }
    std::size_t next_whole = 0;
    for (const intake::Contour* c : cut) {
        if (planner.tied.contains(c->id)) continue;
        const auto it = planner.scrap.find(c->id);
        if (it != planner.scrap.end()) planner.cut_scrap(*c, it->second);
        else if (burnt[c->id] != 0) planner.uncut.push_back({c->id, false});
        else planner.cut_contour(*c, *lines[next_whole++]);
    }
    OpenPathCuts open = open_path_cuts(analysis.open_paths, bridge_union);
    for (CutPath& p : open.marks) mark_paths.push_back(std::move(p));
    for (CutPath& p : open.on_line) planner.paths.push_back(std::move(p));
    std::vector<CutPath> spots = drill_spots(analysis.drill_marks);

    ToolpathPlan plan{{}, rules.kerf};
    plan.in_scrap = planner.falls_with_scrap();
    plan.uncut = std::move(planner.uncut);
    if (planner.unled_pieces > 0)
        plan.warnings.push_back(
            std::to_string(planner.unled_pieces) +
            " cut(s) after a bridge pierce on the part's edge: no room for a lead-in in the scrap.");
    if (planner.unled_closed > 0)
        plan.warnings.push_back(std::to_string(planner.unled_closed) +
                                " closed cut(s) pierce less than a kerf from the steel: no room for a lead-in in the scrap.");
    std::vector<const WindowScrap*> windows;
    for (const auto& entry : planner.scrap) windows.push_back(&entry.second);
    if (std::optional<std::string> narrow = too_narrow_warning(windows, rules.kerf)) plan.warnings.push_back(*narrow);
    if (std::optional<std::string> uncut = under_bridges_warning(open.under_bridges)) plan.warnings.push_back(*uncut);
    if (std::optional<std::string> left = short_pieces_warning(planner.short_pieces)) plan.warnings.push_back(*left);
    for (std::vector<CutPath>* group : {&mark_paths, &spots, &planner.paths})
        for (CutPath& p : *group) plan.paths.push_back(std::move(p));
    for (std::size_t i = 0; i < plan.paths.size(); ++i) plan.paths[i].seq = static_cast<int>(i) + 1;
    (*plan.stats)["contours"] = contours.size();
    (*plan.stats)["kerf"] = rules.kerf;
    (*plan.stats)["bridges"] = bridge_count;
    (*plan.stats)["mark_paths"] = mark_paths.size();
    (*plan.stats)["drill_marks"] = spots.size();
    if (options.clearance_tests != nullptr)
        *options.clearance_tests = lead_setup ? lead_setup->ctx.clearance_tests() : 0;
    return plan;
}

}  // namespace torvex::toolpaths
