#include "torvex/toolpaths/scrap_pieces.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/numbers.h"
#include "geom/regions/kerf_inset.h"
#include "geos/build.h"
#include "geos/error.h"
#include "geos/in_threads.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "torvex/check/steel.h"
#include "torvex/leads/lead_geometry.h"
#include "torvex/leads/lead_out_clearance.h"
#include "torvex/leads/shorter_leads.h"
#include "torvex/leads/value_text.h"
#include "torvex/toolpaths/kerf_sides.h"
#include "torvex/toolpaths/lead_shapes.h"

namespace torvex::toolpaths {

namespace {

// Square inches: overlay leaves crumbs about this small where outlines touch;
// they hold no scrap worth a pierce.
constexpr double CRUMB_AREA = 1e-6;
// Starts tried per ring at the most, each at least this share of the ring's
// length from the others, so that a lead that fits nowhere near the best
// start is looked for elsewhere on the ring.
constexpr std::size_t MOST_STARTS = 16;
constexpr double START_SPACING = 1.0 / 32.0;
// Inches: how closely the middle of a piece's widest part is found.
constexpr double CENTRE_TOLERANCE = 0.001;
// Inches: half the width of scrap too thin to hold anything, what buffers'
// chords leave along an edge.
constexpr double EDGE_HAIR = 0.001;

// Inches: how much farther than half a kerf an island's mitred corner is
// held off the steel of another island. Held off by half a kerf exactly, the
// corner meets that island's kerf line, the union of the two closes over the
// stretch they share, and no ring cuts it: a bump of scrap stays on the
// island there. A hair between keeps the stretch on the ring, cut out and back.
constexpr double HELD_APART = 1e-5;
// The islands of a window are offset on up to this many threads.
constexpr std::size_t ISLAND_THREADS = 8;

// The torch's area of each island on its own kerf side, each mitred corner
// that would bring its kerf into another island held off it, as the corners
// of contours cut whole are; islands touching or crossing it are eaten by
// its kerf anyway. A window of many islands has them worked out on threads,
// each in its own slot.
std::vector<geos::Geometry> island_regions(const std::vector<const intake::Contour*>& islands, double half) {
    const double reach = detail::MITRE_KERF_REACH * half;
    std::vector<base::Box> boxes;
    for (const intake::Contour* island : islands) boxes.push_back(island->bounds());
    std::vector<geos::Geometry> regions(islands.size());
    geos::in_threads(islands.size(), ISLAND_THREADS, [&](std::size_t i) {
        const base::Box& b = boxes[i];
        const base::Box near{b.x0 - reach, b.y0 - reach, b.x1 + reach, b.y1 + reach};
        geos::Geometry others;
        try {
            const geos::Geometry island = islands[i]->polygon();
            std::vector<geos::Geometry> beside;
            for (std::size_t j = 0; j < islands.size(); ++j) {
                if (j == i || !base::boxes_meet(boxes[j], near)) continue;
                geos::Geometry other = islands[j]->polygon();
                if (!geos::intersects(other, island)) beside.push_back(std::move(other));
            }
            if (!beside.empty()) others = geos::unary_union(std::move(beside));
        } catch (const geos::GeosError&) {
            others = {};  // steel GEOS cannot overlay (crossed hairlines) leaves the corners mitred
        }
        regions[i] =
            detail::_kerf_region(*islands[i], half, detail::_resolve_side(*islands[i]).second, others, HELD_APART);
    });
    return regions;
}

// The order in which `n` rings are cut, given pairs (first, second) of
// rings one must be cut before the other: the given order wherever none
// must go first, a loop broken at the first ring left.
std::vector<int> order_before(int n, const std::vector<std::pair<int, int>>& before) {
    std::vector<int> waiting(n, 0);
    for (const auto& pair : before) ++waiting[pair.second];
    std::vector<char> taken(n, 0);
    std::vector<int> order;
    while (static_cast<int>(order.size()) < n) {
        int next = -1;
        for (int k = 0; k < n && next < 0; ++k)
            if (!taken[k] && waiting[k] == 0) next = k;
        for (int k = 0; k < n && next < 0; ++k)
            if (!taken[k]) next = k;
        taken[next] = 1;
        order.push_back(next);
        for (const auto& pair : before)
            if (pair.first == next) --waiting[pair.second];
    }
    return order;
}

// The piece's holes in the order their rings are cut. Where an island's
// mitred corner is held off another island, the two rings run side by side
// a hair apart along that island's kerf line, the corner's ring with the
// island's edge on its left, where the torch leaves its bevel: it goes after
// the ring round the island whose steel lies nearer the stretch, and so runs
// in a kerf already cut.
std::vector<int> holes_in_cut_order(const geos::GeomRef& piece, const std::vector<const intake::Contour*>& islands) {
    constexpr double SIDE_BY_SIDE = 3 * HELD_APART;
    const int n = piece.num_holes();
    std::vector<base::Box> boxes;
    for (int k = 0; k < n; ++k) boxes.push_back(piece.hole(k).bounds());
    // Indexed edges of the rings asked about, as a large ring meets many.
    std::vector<std::optional<geos::PreparedGeometry>> rings(static_cast<std::size_t>(n));
    const auto ring = [&](int k) -> const geos::PreparedGeometry& {
        if (!rings[k]) rings[k].emplace(piece.hole(k).clone());
        return *rings[k];
    };
    // How far from p the nearest island standing in hole k lies.
    const auto island_in_hole_from = [&](int k, Pt p) {
        const geos::Geometry hole = geos::polygon(piece.hole(k).clone(), {});
        const geos::Geometry at = geos::point(p);
        double nearest = std::numeric_limits<double>::infinity();
        for (const intake::Contour* island : islands)
            if (base::boxes_meet(island->bounds(), boxes[k])) {
                const geos::Geometry steel = island->polygon();
                if (geos::intersects(steel, hole)) nearest = std::min(nearest, geos::distance(steel, at));
            }
        return nearest;
    };
    std::vector<std::pair<int, int>> before;
    for (int a = 0; a < n; ++a) {
        const base::Box& b = boxes[a];
        const base::Box near{b.x0 - SIDE_BY_SIDE, b.y0 - SIDE_BY_SIDE, b.x1 + SIDE_BY_SIDE, b.y1 + SIDE_BY_SIDE};
        for (int other = a + 1; other < n; ++other) {
            if (!base::boxes_meet(boxes[other], near) || !ring(a).closer_than(ring(other).geometry(), SIDE_BY_SIDE))
                continue;
            const std::optional<std::pair<Pt, Pt>> at = ring(a).nearest_points(ring(other).geometry());
            if (!at) continue;
            const double from_a = island_in_hole_from(a, at->first);
            const double from_other = island_in_hole_from(other, at->second);
            if (std::abs(from_a - from_other) < HELD_APART) continue;  // two kerf lines that just meet
            before.push_back(from_a < from_other ? std::pair(a, other) : std::pair(other, a));
        }
    }
    return order_before(n, before);
}

// The ring's points with its polygon on the left of travel.
Points polygon_on_left(const geos::GeomRef& ring, bool outer) {
    Points pts = ring.coords();
    if (geos::is_ccw(ring) != outer) std::reverse(pts.begin(), pts.end());
    return pts;
}

// The middles of the ring's sides, farthest from the strips first (equals in
// ring order), each far enough from those before it: the pierce and the
// lead's mark land as far from a bridge as the piece allows, on a straight
// stretch where at a corner the lead would run along the side before.
std::vector<Pt> ranked_starts(const Points& ring, const geos::PreparedGeometry& strips) {
    std::vector<std::pair<double, Pt>> middles;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        const Pt middle{(ring[i].x + ring[i + 1].x) / 2.0, (ring[i].y + ring[i + 1].y) / 2.0};
        middles.emplace_back(strips.distance(geos::point(middle)), middle);
    }
    std::stable_sort(middles.begin(), middles.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const double spacing = polyline_length(ring) * START_SPACING;
    std::vector<Pt> starts;
    for (const auto& middle : middles) {
        if (starts.size() == MOST_STARTS) break;
        const Pt p = middle.second;
        const auto near = [&](Pt q) { return std::hypot(q.x - p.x, q.y - p.y) < spacing; };
        if (std::none_of(starts.begin(), starts.end(), near)) starts.push_back(p);
    }
    return starts;
}

// The first lead-in of `spec` that passes the test at the ring's start: its
// kind at the lengths tried, then straight ones for an arc; empty for none.
std::pair<Points, std::string> fitting_lead(Pt s0, Pt s1, const LeadSpec& spec, const leads::LeadTest& test) {
    const Pt hint{s0.y - s1.y, s1.x - s0.x};  // the scrap lies on the left of travel
    std::vector<std::string> kinds{spec.type == "center" ? "straight" : spec.type};
    if (spec.type == "arc") kinds.push_back("straight");
    for (const std::string& kind : kinds) {
        Points lead = leads::longest_fitting_lead(spec.in, leads::SHORTEST_TRIED_LEAD, [&](double tried) -> Points {
            Points made = detail::_make_lead(s0, s1, hint, tried, kind, spec.angle);
            if (!test(made).first) return {};
            return made;
        });
        if (!lead.empty()) return {std::move(lead), kind};
    }
    return {};
}

// Where no lead from a start fits, a small piece may still hold room for a
// pierce: at the middle of its widest part, led straight to the nearest point
// of the ring (which becomes the start); empty when that is not clear either.
std::pair<Points, Points> centre_entry(const ScrapRing& scrap, const geos::GeomRef& room,
                                       const leads::LeadTest& test) {
    const std::optional<Pt> centre = geos::pole_of_inaccessibility(room, CENTRE_TOLERANCE);
    if (!centre) return {};
    const std::optional<std::pair<Pt, Pt>> near =
        geos::nearest_points(geos::point(*centre), geos::line_string(scrap.outline));
    if (!near) return {};
    Points lead{*centre, near->second};
    if (!test(lead).first) return {};
    return {leads::rotate_ring(scrap.outline, near->second), std::move(lead)};
}

// The window's void (less its islands and the strips) that the kerf of no
// ring reaches between two outlines: scrap too narrow for the kerf, that
// joins an island to the window or to another island, or that clings to one
// where the other stands closer than `kerf` (a point of the wall toward an
// island: the rings hold off both, and no kerf passes between without eating
// one). Fillets the kerf's round ends leave where a strip meets an outline
// hold to one outline only, clear of the others; a hair along every edge,
// where chords of the offsets part from the drawn lines, is no scrap. Scrap
// round room given no ring (`unringed`) is uncleared whatever holds it.
std::vector<geos::Geometry> uncleared(const intake::Contour& window, const std::vector<const intake::Contour*>& islands,
                                      const geos::GeomRef& cleared, const geos::PreparedGeometry& strips, double kerf,
                                      const std::vector<geos::Geometry>& unringed) {
    std::vector<geos::Geometry> steel;
    std::vector<geos::Geometry> outlines;
    outlines.push_back(geos::linear_ring(window.ring()));
    for (const intake::Contour* island : islands) {
        steel.push_back(island->polygon());
        outlines.push_back(geos::linear_ring(island->ring()));
    }
    steel.push_back(strips.geometry().clone());
    steel.push_back(cleared.clone());
    const geos::Geometry left = geos::difference(window.polygon(), geos::unary_union(std::move(steel)));
    const geos::Geometry kept = geos::buffer(geos::buffer(left, -EDGE_HAIR), EDGE_HAIR);
    // A window of many islands leaves many pieces: only the outlines whose
    // boxes come near a piece are measured, on the piece's indexed edges.
    constexpr double HOLD = 4 * EDGE_HAIR;
    std::vector<base::Box> outline_boxes;
    for (const geos::Geometry& outline : outlines) outline_boxes.push_back(outline.bounds());
    std::vector<geos::Geometry> out;
    for (const geos::GeomRef& piece : check::detail::_polys(kept)) {
        if (piece.area() < CRUMB_AREA) continue;
        const base::Box b = piece.bounds();
        std::optional<geos::PreparedGeometry> prepared;
        int held = 0;
        bool beside_another = false;
        for (std::size_t k = 0; k < outlines.size() && held < 2; ++k) {
            const base::Box& o = outline_boxes[k];
            if (o.x0 >= b.x1 + kerf || b.x0 >= o.x1 + kerf || o.y0 >= b.y1 + kerf || b.y0 >= o.y1 + kerf) continue;
            if (!prepared) prepared.emplace(piece.clone());
            const double apart = prepared->distance(outlines[k]);
            if (apart < HOLD) ++held;
            else if (apart < kerf) beside_another = true;
        }
        const auto holds = [&](const geos::Geometry& room) { return geos::intersects(piece, room); };
        if (held >= 2 || (held == 1 && beside_another) || std::any_of(unringed.begin(), unringed.end(), holds))
            out.push_back(piece.clone());
    }
    return out;
}

// Scrap a hair wider than the kerf leaves the torch centre a sliver that
// the chords of flattened curves pinch into many pieces, each a ring of its
// own pierced in a slot no wider than its crater. Pieces that the room with
// every wall a hair farther (rounded(-EDGE_HAIR)) holds as one are taken as
// that one piece: the slot is cut in one pass, its kerf no farther into the
// walls than the chords stray.
geos::Geometry slots_made_whole(geos::Geometry left, const std::function<geos::Geometry(double)>& rounded,
                                const geos::GeomRef& footprint) {
    std::vector<geos::GeomRef> pieces;
    for (const geos::GeomRef& piece : check::detail::_polys(left))
        if (piece.area() >= CRUMB_AREA) pieces.push_back(piece);
    if (pieces.size() < 2) return left;
    const geos::Geometry wider = geos::difference(rounded(-EDGE_HAIR), footprint);
    std::vector<char> joined(pieces.size(), 0);
    std::vector<geos::Geometry> out;
    for (const geos::GeomRef& room : check::detail::_polys(wider)) {
        std::vector<std::size_t> held;
        for (std::size_t k = 0; k < pieces.size(); ++k)
            if (geos::intersects(room, pieces[k])) held.push_back(k);
        if (held.size() < 2) continue;
        for (const std::size_t k : held) joined[k] = 1;
        out.push_back(room.clone());
    }
    if (out.empty()) return left;
    for (std::size_t k = 0; k < pieces.size(); ++k)
        if (joined[k] == 0) out.push_back(pieces[k].clone());
    return geos::unary_union(std::move(out));
}

// Whether a piece of the torch centre's room, with the rounded room around
// it, is under half a kerf across each way: every point of it stands nearer
// the steel than a kerf, so wherever its ring pierces, the crater eats the
// wall, and no lead reaches it from other room (a neck narrower than the
// kerf parts them, or the room would be one piece). Its scrap is left.
bool no_room_to_pierce(const geos::GeomRef& piece, const geos::GeomRef& around, double half) {
    base::Box b = piece.bounds();
    if (!around.is_empty()) {
        const base::Box a = around.bounds();
        b = {std::min(b.x0, a.x0), std::min(b.y0, a.y0), std::max(b.x1, a.x1), std::max(b.y1, a.y1)};
    }
    return b.x1 - b.x0 < half && b.y1 - b.y0 < half;
}

// The islands stand closer than the kerf to the window all round: the
// window's own cut would eat them and theirs the steel round the window, so
// all of the scrap stays joined to the steel.
WindowScrap all_joined(const intake::Contour& window, const std::vector<const intake::Contour*>& islands,
                       double half, const geos::PreparedGeometry& strips) {
    WindowScrap joined;
    joined.too_narrow = uncleared(window, islands, geos::empty_polygon(), strips, 2.0 * half, {});
    return joined;
}

}  // namespace

WindowScrap joined_scrap(const intake::Contour& window, const std::vector<const intake::Contour*>& islands,
                         double half) {
    const geos::PreparedGeometry no_strips(geos::empty_polygon());
    return all_joined(window, islands, half, no_strips);
}

std::optional<WindowScrap> scrap_rings(const intake::Contour& window,
                                       const std::vector<const intake::Contour*>& islands, double half,
                                       const geos::GeomRef& footprint, const geos::PreparedGeometry& strips) {
    geos::Geometry scrap = detail::_kerf_region(window, half, detail::_resolve_side(window).second);
    if (!islands.empty()) scrap = geos::difference(scrap, geos::unary_union(island_regions(islands, half)));
    // A strip may reach into the window only where its scrap is too narrow
    // for the torch (an island nearly touching the window under it): the
    // rings still cut the rest free, clear of the strip.
    if (geos::intersection(window.polygon(), strips.geometry()).area() < CRUMB_AREA) return std::nullopt;
    if (scrap.area() < CRUMB_AREA) {
        if (islands.empty()) return std::nullopt;
        return all_joined(window, islands, half, strips);
    }
    // The mitres of the islands and of the window's points of steel may shut a
    // neck the torch fits through: a piece beyond it would get a ring of its
    // own with no room to pierce, though the rounded room runs on into scrap
    // that has it.
    // Only the strips near the window are grown, by far less than a kerf.
    const base::Box b = window.bounds();
    const geos::Geometry strips_here =
        geos::clip_by_box(footprint, base::Box{b.x0 - 4 * half, b.y0 - 4 * half, b.x1 + 4 * half, b.y1 + 4 * half});
    const auto rounded = [&](double extra) {
        std::vector<geos::Geometry> steel;
        for (const intake::Contour* island : islands)
            steel.push_back(detail::_rounded_region(*island, half, detail::_resolve_side(*island).second, extra));
        steel.push_back(geos::buffer(strips_here, extra));
        return geos::difference(detail::_rounded_region(window, half, detail::_resolve_side(window).second, -extra),
                                geos::unary_union(std::move(steel)));
    };
    const geos::Geometry left =
        slots_made_whole(zorncad::geom::join_at_necks(geos::difference(scrap, footprint), rounded), rounded, footprint);
    const geos::Geometry clear = rounded(0.0);
    const std::vector<geos::GeomRef> clear_pieces = check::detail::_polys(clear);
    WindowScrap out;
    std::vector<ScrapRing>& rings = out.rings;
    const auto clear_around = [&](const geos::GeomRef& piece) {
        std::vector<geos::Geometry> around;
        for (const geos::GeomRef& c : clear_pieces)
            if (geos::intersects(c, piece)) around.push_back(c.clone());
        return geos::unary_union(std::move(around));
    };
    const auto add = [&](const geos::GeomRef& ring, const geos::GeomRef& piece, const geos::GeomRef& around,
                         bool outer) {
        Points outline = polygon_on_left(ring, outer);
        std::vector<Pt> starts = ranked_starts(outline, strips);
        if (starts.empty()) return;
        rings.push_back({std::move(outline), std::move(starts), piece.clone(), around.clone(), !outer});
    };
    std::vector<geos::Geometry> cut;
    std::vector<geos::Geometry> unringed;
    for (const geos::GeomRef& piece : check::detail::_polys(left)) {
        if (piece.area() < CRUMB_AREA) continue;
        const geos::Geometry around = clear_around(piece);
        if (no_room_to_pierce(piece, around, half)) {
            unringed.push_back(piece.clone());
            continue;
        }
        // Steel standing in the piece drops with its own ring before the
        // piece around it, as holes go before the outline that holds them.
        for (const int i : holes_in_cut_order(piece, islands))
            if (geos::polygon(piece.hole(i).coords()).area() >= CRUMB_AREA) add(piece.hole(i), piece, around, false);
        add(piece.exterior(), piece, around, true);
        cut.push_back(piece.clone());
    }
    if (!cut.empty() || !unringed.empty()) {
        const geos::Geometry cleared =
            cut.empty() ? geos::empty_polygon() : geos::buffer(geos::unary_union(std::move(cut)), half);
        out.too_narrow = uncleared(window, islands, cleared, strips, 2.0 * half, unringed);
    }
    return out;
}

std::optional<std::string> too_narrow_warning(const std::vector<const WindowScrap*>& windows, double kerf) {
    std::vector<std::string> places;
    for (const WindowScrap* w : windows)
        for (const geos::Geometry& piece : w->too_narrow) places.push_back(check::detail::_describe(piece));
    if (places.empty()) return std::nullopt;
    std::string line = "Scrap of bridged windows narrower than the kerf " + base::format_fixed(kerf, 3) +
                       "\" cannot be cut and stays joined to the steel (lost) at ";
    // Every piece by its place: the kerf lines through it are not cut, and
    // only a place says which.
    for (std::size_t i = 0; i < places.size(); ++i) line += (i ? ", " : "") + places[i];
    return line + ".";
}

LeadSpec overridden(LeadSpec spec, const leads::Override& ov) {
    const std::string mode = ov.contains("mode") ? leads::python_text(ov["mode"]) : "auto";
    if (mode == "none") return {0.0, "straight", 0.0, spec.angle};
    if (mode != "auto") spec.type = mode == "arc" || mode == "center" ? mode : "straight";
    const auto number = [&](const char* key, double& value) {
        if (!ov.contains(key)) return;
        if (const std::optional<double> v = leads::python_float(ov[key])) value = *v;
    };
    number("lin", spec.in);
    number("lout", spec.out);
    number("angle", spec.angle);
    return spec;
}

void detail::_start_and_lead(CutPath& path, const ScrapRing& scrap, const intake::Contour& window,
                             const LeadSpec& spec, const leads::Context& ctx) {
    path.segments = {leads::rotate_ring(scrap.outline, scrap.starts.front())};
    const auto lead_in_within = [&](const geos::GeomRef& room) {
        const leads::LeadTest test(room, true, ctx, window);
        const auto enter_at_centre = [&] {
            if (auto [ring, lead] = centre_entry(scrap, room, test); !lead.empty()) {
                path.segments = {std::move(ring)};
                path.lead_in = std::move(lead);
                path.lead_type = "center";
            }
        };
        if (spec.type == "center") enter_at_centre();
        for (const Pt start : scrap.starts) {
            if (!path.lead_in.empty()) break;
            Points ring = start == scrap.starts.front() ? path.segments.front()
                                                        : leads::rotate_ring(scrap.outline, start);
            const std::optional<std::pair<Pt, Pt>> s = _cut_start(ring);
            if (!s) continue;
            auto [lead, kind] = fitting_lead(s->first, s->second, spec, test);
            if (lead.empty()) continue;
            path.segments = {std::move(ring)};
            path.lead_in = std::move(lead);
            path.lead_type = kind;
            break;
        }
        if (path.lead_in.empty()) enter_at_centre();
    };
    if (spec.in > 0.0) {
        lead_in_within(scrap.room);
        if (path.lead_in.empty() && !scrap.clear_room.is_empty()) lead_in_within(scrap.clear_room);
    }
    const std::optional<std::pair<Pt, Pt>> s = _cut_start(path.segments.front());
    if (!s || !(spec.out > 0.01)) return;
    const auto [s0, s1] = *s;
    const Points out = _make_lead(s0, s1, Pt{s0.y - s1.y, s1.x - s0.x}, spec.out, "straight", spec.angle);
    if (!out.empty()) path.lead_out = leads::clear_lead_out(s0, out.front(), scrap.room, true, ctx, window);
}

}  // namespace torvex::toolpaths
