/*
 * Works out how a job's contours lie inside one another and keeps that tree right when contours
 * are taken out. Outlines go to nest_outlines, either contour by contour or with the rings of an
 * outline that crosses itself merged into one area, and the parents and depths it finds are
 * written back. Positions in the list double as ids, so a pass that removes contours renumbers the
 * rest and runs build_hierarchy again. build_hierarchy comes first, since the fill-tile pass and
 * the report rows read the links it stored.
 */
#include "torvex/intake/hierarchy.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <numeric>
#include <optional>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/entities/side_layers.h"
#include "geom/regions/even_odd_nesting.h"
#include "geom/regions/fill_tiles.h"
#include "geom/regions/kerf_inset.h"
#include "geom/regions/outline_nesting.h"
#include "geos/build.h"
#include "geos/in_threads.h"
#include "geos/prepared.h"
#include "geos/stop.h"
#include "torvex/intake/contours.h"

namespace torvex::intake {
namespace {

// Outlines are read into rings on up to this many threads.
constexpr std::size_t RING_THREADS = 8;

// Positions in decreasing area, equal areas in list order.
std::vector<std::size_t> by_decreasing_area(const std::vector<Contour>& contours, std::vector<std::size_t> positions) {
    std::stable_sort(positions.begin(), positions.end(),
                     [&](std::size_t a, std::size_t b) { return contours[a].area > contours[b].area; });
    return positions;
}

// A contour's outline as the drawing nests its own: a simple ring where the
// polygon is one (the contour's own ring, unless it repeats a point in a
// row: then a copy without the repeats), else the polygon itself.
struct Outline {
    // When set, `ring` and `area` stay empty and the caller takes the ring from the contour
    // itself, so no points are copied.
    bool own_ring = false;
    std::vector<Pt> ring;
    std::optional<geos::PreparedGeometry> area;
};

Outline outline_of(const Contour& c) {
    const Points& own = c.ring();
    if (std::adjacent_find(own.begin(), own.end()) == own.end()) {
        // A closed ring has at least four points: a triangle with its start repeated at the end. A
        // ring that fails here falls through to the prepared polygon.
        if (own.size() >= 4 && zorncad::geom::ring_is_simple(own)) return {true, {}, std::nullopt};
    } else if (std::optional<zorncad::geom::PartRing> ring = zorncad::geom::part_ring(own, 0);
               ring && zorncad::geom::ring_is_simple(ring->coords)) {
        return {false, std::move(ring->coords), std::nullopt};
    }
    return {false, {}, geos::PreparedGeometry(c.polygon())};
}

void add_outline(zorncad::geom::NestingOutlines& outlines, const Contour& c) {
    Outline outline = outline_of(c);
    // Copied here, not lent as in nesting_outlines, so the outlines do not depend on the contour
    // list staying as it is.
    if (outline.own_ring) outline.ring = c.ring();
    outlines.add(std::move(outline.ring), c.area, std::move(outline.area));
}

// The outlines are read on the threads, each in its slot; a contour's own
// ring is lent, so the list lives no longer than the contours stay as they are.
zorncad::geom::NestingOutlines nesting_outlines(const std::vector<Contour>& contours) {
    std::vector<Outline> read(contours.size());
    geos::in_threads(contours.size(), RING_THREADS, [&](std::size_t k) { read[k] = outline_of(contours[k]); });
    zorncad::geom::NestingOutlines outlines;
    // Adding in list order makes outline k contour k, so build_hierarchy can use the nesting's
    // indices as contour positions.
    for (std::size_t k = 0; k < contours.size(); ++k) {
        if (read[k].own_ring)
            outlines.lend(contours[k].ring(), contours[k].area);
        else
            outlines.add(std::move(read[k].ring), contours[k].area, std::move(read[k].area));
    }
    return outlines;
}

// The area an outline crossing itself fills, from its contours in list
// order: each piece's outline with the holes listed after it.
geos::Geometry filled_area(const std::vector<Contour>& contours, const std::vector<std::size_t>& rings) {
    std::vector<geos::Geometry> pieces;
    std::vector<geos::Geometry> holes;
    std::optional<std::size_t> piece;
    const auto close_piece = [&] {
        if (piece) pieces.push_back(geos::polygon(geos::linear_ring(contours[*piece].ring()), std::move(holes)));
        // The move above leaves `holes` in an unspecified state; clearing it gives the next piece
        // an empty list.
        holes.clear();
    };
    // A piece is pushed only when the next one starts or the list ends, since its holes follow it:
    // piece A, hole, hole, piece B gives A with two holes and B with none. A hole that comes
    // before the first piece is passed over.
    for (std::size_t k : rings) {
        if (contours[k].hole_of_outline) {
            if (piece) holes.push_back(geos::linear_ring(contours[k].ring()));
            continue;
        }
        close_piece();
        piece = k;
    }
    close_piece();
    if (pieces.size() == 1) return std::move(pieces.front());
    return geos::multipolygon(std::move(pieces));
}

// Takes out the contours `dropped` names by position, numbering the rest
// again; whether any went.
template <class Dropped>
bool leave_out(std::vector<Contour>& contours, const Dropped& dropped) {
    // `dropped` is asked twice for each position, the second time while contours are being moved
    // out, so it must answer alike both times and not read the contours.
    std::size_t keep = 0;
    for (std::size_t k = 0; k < contours.size(); ++k) keep += dropped(k) ? 0 : 1;
    if (keep == contours.size()) return false;
    // Room for exactly those kept: the list lives as long as the job.
    std::vector<Contour> kept;
    kept.reserve(keep);
    for (std::size_t k = 0; k < contours.size(); ++k) {
        if (dropped(k)) continue;
        kept.push_back(std::move(contours[k]));
        // With positions 1 and 3 of five dropped, old 0, 2 and 4 become 0, 1 and 2. Parent and
        // children still hold the old numbers, so the callers rebuild the hierarchy.
        kept.back().id = kept.size() - 1;
    }
    contours = std::move(kept);
    return true;
}

void check_numbering(const std::vector<Contour>& contours) {
    for (std::size_t k = 0; k < contours.size(); ++k) {
        // build_hierarchy stores a parent as a position but a child as an id; were the two to
        // differ, the links would name different contours.
        if (contours[k].id != k)
            throw base::ValueError("Contour " + std::to_string(contours[k].id) + " stands at position " +
                                   std::to_string(k) + ": give the contours as build_contours numbered them.");
        if (!contours[k].has_polygon()) throw base::ValueError("Contour " + std::to_string(k) + " has no polygon.");
    }
}

nlohmann::ordered_json row_of(const Contour& c, int indent) {
    const base::Box b = c.bounds();
    const auto r3 = [](double v) { return base::py_round(v, 3); };
    nlohmann::ordered_json row = nlohmann::ordered_json::object();
    row["id"] = c.id;
    row["role"] = c.role;
    row["depth"] = c.depth;
    row["layer"] = c.layer;
    row["area"] = base::py_round(c.area, 4);
    row["indent"] = indent;
    row["bbox"] = nlohmann::ordered_json::array({r3(b.x0), r3(b.y0), r3(b.x1), r3(b.y1)});
    row["notes"] = c.notes;
    return row;
}

}  // namespace

std::optional<std::vector<zorncad::geom::PartRing>> outline_rings(const std::vector<Contour>& contours) {
    // The contours are read on several threads, each ring in its slot.
    std::vector<std::optional<zorncad::geom::PartRing>> found(contours.size());
    // One unfit contour voids the whole result, so the threads share this flag and skip the
    // contours they have not begun.
    std::atomic<bool> unfit = false;
    geos::in_threads(contours.size(), RING_THREADS, [&](std::size_t k) {
        if (unfit) return;
        const geos::Geometry poly = contours[k].polygon();
        // Written as a negated comparison so that an area that is not a number is turned down too.
        if (poly.is_null() || !(poly.area() > 0.0) || !poly.is_valid())
            unfit = true;
        else if (!(found[k] = zorncad::geom::part_ring(contours[k].ring(), k)))
            unfit = true;
    });
    if (unfit) return std::nullopt;
    std::vector<zorncad::geom::PartRing> rings;
    rings.reserve(contours.size());
    for (std::optional<zorncad::geom::PartRing>& ring : found) rings.push_back(std::move(*ring));
    return rings;
}

std::string role_for_depth(int depth) {
    // Depth 2 is read from the table, while depth 4 falls through to "ISLAND(L4)". A negative
    // depth skips the table as well: -1 % 2 is -1, not 0, so it gives "HOLE(L-1)".
    if (depth >= 0 && depth < static_cast<int>(ROLES.size()))
        return std::string(ROLES[static_cast<std::size_t>(depth)]);
    return (depth % 2 == 0 ? "ISLAND(L" : "HOLE(L") + std::to_string(depth) + ")";
}

std::vector<Contour>& build_hierarchy(std::vector<Contour>& contours, base::Progress* progress) {
    if (contours.empty()) return contours;
    check_numbering(contours);
    base::step(progress, 0, contours.size());
    // The lambda limits `stop` to the nesting itself, and still lets the result be const.
    const zorncad::geom::OutlineNesting nesting = [&] {
        const geos::StopWhenCancelled stop(progress);
        return zorncad::geom::nest_outlines(nesting_outlines(contours));
    }();
    std::vector<std::size_t> all(contours.size());
    std::iota(all.begin(), all.end(), std::size_t{0});
    // On a rebuild the old lists hold positions from before the renumbering; without this the new
    // children would be added behind them.
    for (Contour& c : contours) c.children.clear();
    // A parent is strictly larger than its child, so it comes first in this
    // order.
    for (std::size_t i : by_decreasing_area(contours, std::move(all))) {
        Contour& c = contours[i];
        c.parent = nesting.parent[i];
        // An outline the nesting gives no depth counts as top level.
        c.depth = nesting.depth[i].value_or(0);
        // The walk also puts each list in decreasing area: when contour 0 of area 100 holds
        // contours 1 and 2 of areas 10 and 30, its children become 2, 1.
        if (c.parent) contours[*c.parent].children.push_back(c.id);
        c.role = role_for_depth(c.depth);
    }
    base::step(progress, contours.size(), contours.size());
    return contours;
}

geos::Geometry DrawnOutlines::area(std::size_t i) const {
    // Cloned because the prepared geometry stays with `outlines`, while the caller gets a geometry
    // of its own.
    if (outlines.repaired[i]) return outlines.repaired[i]->geometry().clone();
    return geos::polygon(outlines.rings[i].coords);
}

std::optional<DrawnOutlines> drawn_outlines(const std::vector<Contour>& contours, base::Progress* progress) {
    DrawnOutlines drawn;
    std::unordered_map<std::uint32_t, std::size_t> outline_at;
    bool several = false;
    for (std::size_t k = 0; k < contours.size(); ++k) {
        // A new outline number takes the next index: contours with outline numbers 7, 7, 9, 7 give
        // index 0 with contours 0, 1 and 3, and index 1 with contour 2.
        const auto [at, added] = outline_at.try_emplace(contours[k].outline, drawn.contours.size());
        if (added) drawn.contours.emplace_back();
        drawn.contours[at->second].push_back(k);
        several = several || drawn.contours[at->second].size() > 1;
    }
    if (!several) return std::nullopt;
    for (const std::vector<std::size_t>& rings : drawn.contours) {
        if (rings.size() == 1) {
            add_outline(drawn.outlines, contours[rings.front()]);
            continue;
        }
        geos::Geometry area = filled_area(contours, rings);
        // Measured before the next line moves `area` away.
        const double filled = area.area();
        drawn.outlines.add({}, filled, geos::PreparedGeometry(std::move(area)));
    }
    const geos::StopWhenCancelled stop(progress);
    drawn.nesting = zorncad::geom::nest_outlines(drawn.outlines);
    return drawn;
}

void nest_as_drawn(std::vector<Contour>& contours, base::Progress* progress) {
    const std::optional<DrawnOutlines> drawn = drawn_outlines(contours, progress);
    if (!drawn) return;
    for (std::size_t i = 0; i < drawn->contours.size(); ++i) {
        const bool steel = drawn->nesting.depth[i].value_or(0) % 2 == 0;
        // The comparison flips the answer for holes: at depth 0 a piece gets true and a hole in it
        // false, at depth 1 the other way round.
        for (std::size_t k : drawn->contours[i]) contours[k].drawn_steel = steel != contours[k].hole_of_outline;
    }
}

std::size_t drop_fill_tiles(std::vector<Contour>& contours, double tol, base::Progress* progress) {
    std::vector<std::optional<std::size_t>> parent;
    std::vector<double> areas;
    for (const Contour& c : contours) {
        parent.push_back(c.parent);
        areas.push_back(c.area);
    }
    const std::vector<std::optional<std::size_t>> ring_fills = zorncad::geom::fill_tiles(
        parent, areas, [&contours](std::size_t i) { return contours[i].bounds(); },
        [&contours](std::size_t i) { return contours[i].polygon(); }, tol);
    const std::vector<std::size_t> first = outline_starts(contours);
    std::vector<std::size_t> owner;
    // `first` ends with the length of the list, so 0, 2, 3 means two outlines and makes `owner` 0,
    // 0, 1.
    for (std::size_t o = 0; o + 1 < first.size(); ++o) owner.resize(first[o + 1], o);
    std::vector<bool> specks;
    for (const Contour& c : contours)
        specks.push_back(c.hole_of_outline && zorncad::geom::speck_of_crossing(c.polygon(), tol));
    const std::vector<std::optional<std::size_t>> fills =
        zorncad::geom::outline_fills(ring_fills, owner, specks, first.size() - 1);
    for (std::size_t k = 0; k < contours.size(); ++k) {
        if (!fills[owner[k]]) continue;
        // The outline filled may be leaving too, so the chain is followed to one that stays: if 3
        // fills 2 and 2 fills 0, the notes of 3 go to 0. This must come before leave_out, which
        // changes the positions.
        std::size_t outline = *fills[owner[k]];
        while (fills[outline]) outline = *fills[outline];
        pass_on_notes(contours[k], contours[first[outline]]);
    }
    if (leave_out(contours, [&](std::size_t k) { return fills[owner[k]].has_value(); }))
        build_hierarchy(contours, progress);
    // Counts outlines, not contours: one of three rings adds one.
    return static_cast<std::size_t>(
        std::count_if(fills.begin(), fills.end(), [](const auto& fill) { return fill.has_value(); }));
}

std::vector<geos::Geometry> drop_narrow_outlines(std::vector<Contour>& contours, double kerf,
                                                 base::Progress* progress) {
    std::vector<geos::Geometry> narrow;
    std::vector<char> left_out(contours.size(), 0);
    const std::vector<std::size_t> first = outline_starts(contours);
    for (std::size_t o = 0; o + 1 < first.size(); ++o) {
        const std::size_t begin = first[o], end = first[o + 1];
        // The first contour's layer speaks for the whole outline. A layer that names no side
        // compares unequal to "inside", so its outline is kept.
        if (end - begin < 2 || zorncad::geom::side_of_layer(contours[begin].layer) != "inside") continue;
        std::vector<std::size_t> rings(end - begin);
        std::iota(rings.begin(), rings.end(), begin);
        // Built now, while the contours are still in place; leave_out below discards them.
        geos::Geometry area = filled_area(contours, rings);
        if (!zorncad::geom::narrower_than_kerf(area, kerf)) continue;
        narrow.push_back(std::move(area));
        std::fill(left_out.begin() + static_cast<std::ptrdiff_t>(begin),
                  left_out.begin() + static_cast<std::ptrdiff_t>(end), 1);
    }
    if (leave_out(contours, [&](std::size_t k) { return left_out[k] != 0; })) build_hierarchy(contours, progress);
    return narrow;
}

nlohmann::ordered_json hierarchy_rows(const std::vector<Contour>& contours) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    std::vector<std::size_t> top;
    for (std::size_t k = 0; k < contours.size(); ++k)
        if (!contours[k].parent) top.push_back(k);
    // Depth first with a stack of its own: nesting may be as deep as there are contours.
    std::vector<std::pair<std::size_t, int>> stack;
    // The last pushed is popped first, so the smallest goes in first. If top-level 2 is larger
    // than 0 and has child 1, the rows come out as 2, 1, 0.
    const auto push_reversed = [&](std::vector<std::size_t> order, int indent) {
        for (auto it = order.rbegin(); it != order.rend(); ++it) stack.emplace_back(*it, indent);
    };
    push_reversed(by_decreasing_area(contours, std::move(top)), 0);
    while (!stack.empty()) {
        // Copied, not bound by reference, because the pop and the pushes below would leave a
        // reference dangling.
        const auto [k, indent] = stack.back();
        stack.pop_back();
        rows.push_back(row_of(contours[k], indent));
        push_reversed(by_decreasing_area(contours, contours[k].children), indent + 1);
    }
    return rows;
}

}  // namespace torvex::intake
