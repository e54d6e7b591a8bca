#include "torvex/bridges/span_bridge.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "geos/build.h"
#include "geos/ops.h"
#include "geos/polygon_index.h"
#include "torvex/check/steel.h"
#include "torvex/tolerances.h"

namespace torvex::bridges {
namespace {

// One axis of the strip: along the span (y for a column, x for a row) and
// across it, so that a row is a column with the axes swapped.
struct Axis {
    bool vertical;
    // The box from `along` a0 to a1 and `across` c0 to c1.
    base::Box box(double a0, double a1, double c0, double c1) const {
        return vertical ? base::Box{c0, a0, c1, a1} : base::Box{a0, c0, a1, c1};
    }
    double low(const base::Box& b) const { return vertical ? b.y0 : b.x0; }
    double high(const base::Box& b) const { return vertical ? b.y1 : b.x1; }
    double across_mid(const base::Box& b) const { return vertical ? (b.x0 + b.x1) / 2 : (b.y0 + b.y1) / 2; }
    double across(base::Pt p) const { return vertical ? p.x : p.y; }
};

// The steel first met going from `from` toward `to` along a column, and
// where the window that met it ends.
struct Met {
    geos::Geometry steel;  // empty when there is none as far as `to`
    double end;
};

// One geometry of the job within a column: clip_by_box of it to the
// column's box, then to a box along the column, read polygon by polygon. A
// clip to a box clips each polygon on its own, so only the polygons whose
// boxes meet the box along the column count, and each is cut to the column
// once, when first read: a job of many islands costs each one the polygons
// about it, not every polygon its row or column crosses.
class ColumnClip {
public:
    ColumnClip(const geos::PolygonIndex& whole, const base::Box& column) : whole_(whole), column_(column) {}

    // The part within `box`, which lies inside the column (its sides the
    // column's); empty when there is none.
    geos::Geometry within(const base::Box& box) const {
        std::vector<geos::Geometry> near;
        for (const std::size_t i : whole_.near(box))
            for (const geos::GeomRef& piece : geos::polygons_in(in_column(i))) near.push_back(piece.clone());
        if (near.empty()) return geos::empty_polygon();
        if (near.size() == 1) return geos::clip_by_box(near.front(), box);
        return geos::clip_by_box(geos::multipolygon(std::move(near)), box);
    }

    // Whether no polygon reaches into the column; those about `first` are
    // looked at first.
    bool empty(const base::Box& first) const {
        const auto reaches = [&](std::size_t i) { return !in_column(i).is_empty(); };
        const std::vector<std::size_t> near = whole_.near(first);
        if (std::any_of(near.begin(), near.end(), reaches)) return false;
        const std::vector<std::size_t> all = whole_.near(column_);
        return std::none_of(all.begin(), all.end(), reaches);
    }

private:
    const geos::GeomRef& in_column(std::size_t i) const {
        auto [at, added] = clipped_.try_emplace(i);
        if (added) at->second = geos::clip_by_box(whole_.polygons()[i], column_);
        return at->second;
    }

    const geos::PolygonIndex& whole_;
    base::Box column_;
    mutable std::map<std::size_t, geos::Geometry> clipped_;
};

// A column of the job: its parts and its outline, each clipped to it.
struct Column {
    const Axis& axis;
    double c0, c1;  // across
    ColumnClip parts;
    ColumnClip line;

    // The parts within the outline from `a0` to `a1` along the column.
    geos::Geometry steel(double a0, double a1) const {
        const base::Box box = axis.box(a0, a1, c0, c1);
        geos::Geometry in_parts = parts.within(box);
        if (in_parts.is_empty()) return in_parts;
        const geos::Geometry in_line = line.within(box);
        return in_line.is_empty() ? geos::empty_polygon() : geos::intersection(in_parts, in_line);
    }

    // The nearest steel from `from` on, upward to `to` or downward to it,
    // looked for in windows each twice the last from `first` on: an island
    // meets the steel round its opening close by, so only that stretch of a
    // long column is overlaid.
    Met nearest(double from, double to, bool upward, double first) const {
        if (upward ? from >= to : from <= to) return {geos::empty_polygon(), to};
        for (double window = first > 0 ? first : std::abs(to - from);; window *= 2) {
            const double end = upward ? std::min(from + window, to) : std::max(from - window, to);
            geos::Geometry met = upward ? steel(from, end) : steel(end, from);
            if (!met.is_empty() || end == to) return {std::move(met), end};
        }
    }
};

bool box_holds(const base::Box& outer, const base::Box& inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

// The holes the strip would cross, each grown by `clearance`: those of the
// island, and those of the steel around it except the opening the island
// stands in. A strip over a hole would tie the hole's slug (and anything
// standing in the hole) to the island.
std::vector<geos::Geometry> crossed_holes(const geos::GeomRef& strip, const geos::GeomRef& isl,
                                          const geos::PolygonIndex& steel, double clearance) {
    const base::Box reach = strip.bounds();
    const base::Box island_box = isl.bounds();
    std::vector<geos::Geometry> crossed;
    const auto add_crossed = [&](const geos::GeomRef& piece, bool of_island) {
        for (int i = 0; i < piece.num_holes(); ++i) {
            const geos::GeomRef ring = piece.hole(i);
            const base::Box b = ring.bounds();
            const base::Box grown{b.x0 - clearance, b.y0 - clearance, b.x1 + clearance, b.y1 + clearance};
            if (!base::boxes_meet(grown, reach)) continue;
            geos::Geometry opening = geos::polygon(ring.clone(), {});
            // The boxes first: the exact test of a large opening costs each island its whole outline.
            if (!of_island && base::boxes_meet(b, island_box) && geos::intersects(opening, isl)) continue;
            // Only the stretch of the hole near the strip can reach into it:
            // a long hole is cut to that stretch before it is grown.
            const base::Box near{reach.x0 - 2 * clearance, reach.y0 - 2 * clearance, reach.x1 + 2 * clearance,
                                 reach.y1 + 2 * clearance};
            geos::Geometry hole = geos::buffer(geos::clip_by_box(opening, near), clearance);
            if (geos::intersects(hole, strip)) crossed.push_back(std::move(hole));
        }
    };
    for (const geos::GeomRef& piece : check::detail::_polys(isl)) add_crossed(piece, true);
    // A hole lies inside its polygon's box: only polygons near the strip hold one it can cross.
    const base::Box near{reach.x0 - clearance, reach.y0 - clearance, reach.x1 + clearance, reach.y1 + clearance};
    for (const std::size_t i : steel.near(near)) add_crossed(steel.polygons()[i], false);
    return crossed;
}

// The pieces of `rest` that touch the island, as one geometry; nothing when none does.
std::optional<geos::Geometry> touching(const geos::GeomRef& rest, const geos::GeomRef& isl) {
    std::vector<geos::Geometry> stubs;
    for (const geos::GeomRef& stub : check::detail::_polys(rest))
        if (geos::intersects(stub, isl)) stubs.push_back(stub.clone());
    if (stubs.empty()) return std::nullopt;
    if (stubs.size() == 1) return std::move(stubs.front());
    return geos::multipolygon(std::move(stubs));
}

// The strip less the holes it would cross: only the parts that still touch
// the island are kept, one stub per side it spans. Nothing when no part
// touches it.
std::optional<geos::Geometry> clear_of_holes(const geos::GeomRef& strip, const geos::GeomRef& isl,
                                             const geos::PolygonIndex& steel, double clearance) {
    std::vector<geos::Geometry> crossed = crossed_holes(strip, isl, steel, clearance);
    if (crossed.empty()) return strip.clone();
    return touching(geos::difference(strip, geos::unary_union(std::move(crossed))), isl);
}

// Whether `reach` with the placed ties whose boxes meet the target's covers it whole.
bool covered(const geos::GeomRef& target, const geos::Geometry& reach, const TieSpare& spare) {
    if (geos::covers(reach, target)) return true;
    const base::Box box = target.bounds();
    std::vector<geos::Geometry> cover;
    for (const geos::Geometry& tie : spare.placed)
        if (base::boxes_meet(tie.bounds(), box)) cover.push_back(tie.clone());
    if (cover.empty()) return false;
    cover.push_back(reach.clone());
    return geos::covers(geos::unary_union(std::move(cover)), target);
}

// The steel contours standing apart from the tie within the kerf of
// `anchor`, the tie's end in the steel, joined; nothing when there are none.
// An outer outline drawn touching one the tie lies in is left out: its cut
// keeps off the tie as off that outline's own.
std::optional<geos::Geometry> parts_beside(const geos::GeomRef& tie, const geos::GeomRef& anchor,
                                           const TieSpare& spare) {
    const base::Box b = anchor.bounds();
    const std::vector<std::size_t> about =
        spare.boxes.query({b.x0 - spare.kerf, b.y0 - spare.kerf, b.x1 + spare.kerf, b.y1 + spare.kerf});
    std::vector<const intake::Contour*> holders;
    for (const std::size_t i : about)
        if ((*spare.contours)[i].depth == 0 && geos::intersects(tie, (*spare.contours)[i].polygon()))
            holders.push_back(&(*spare.contours)[i]);
    const auto touches_holder = [&](const intake::Contour& c, const geos::GeomRef& outline) {
        return c.depth == 0 && std::any_of(holders.begin(), holders.end(), [&](const intake::Contour* h) {
                   return geos::intersects(h->polygon(), outline);
               });
    };
    std::vector<geos::Geometry> beside;
    for (const std::size_t i : about) {
        const intake::Contour& c = (*spare.contours)[i];
        if (!c.is_material_boundary() || c.cut_as_hole()) continue;
        geos::Geometry outline = c.polygon();
        if (geos::intersects(tie, outline)) continue;
        if (geos::distance(anchor, outline) < spare.kerf && !touches_holder(c, outline))
            beside.push_back(std::move(outline));
    }
    if (beside.empty()) return std::nullopt;
    return geos::unary_union(std::move(beside));
}

// A part standing apart from the tie within the kerf of the steel an end of
// it runs into eats that steel as far as a kerf from its outline. Where it
// eats all of it within the tie (a frame thinner than the kerf reaches past
// the gap), that end holds the island to nothing and the part's cut runs
// through it: the end is to stop the clearance and a kerf short of the part,
// as off a part drawn touching the steel, and reach no steel, so that the
// island is tied on another side or falls out and is named. An end whose
// steel keeps more than a hair is left as it is. `sides`: the steel on
// either side of the island as far as the tie runs. The area the tie keeps
// off; nothing when no end is eaten through.
std::optional<geos::Geometry> eaten_ends(const geos::GeomRef& tie, std::initializer_list<const geos::Geometry*> sides,
                                         const TieSpare& spare, double clearance) {
    if (spare.contours == nullptr) return std::nullopt;
    std::vector<geos::Geometry> spared;
    for (const geos::Geometry* side : sides) {
        if (side->is_empty()) continue;
        const geos::Geometry anchor = geos::intersection(tie, *side);
        if (anchor.is_empty()) continue;
        const std::optional<geos::Geometry> parts = parts_beside(tie, anchor, spare);
        if (parts && geos::buffer(geos::difference(anchor, geos::buffer(*parts, spare.kerf)), -EDGE_HAIR).is_empty())
            spared.push_back(geos::buffer(*parts, clearance + spare.kerf));
    }
    if (spared.empty()) return std::nullopt;
    return geos::unary_union(std::move(spared));
}

}  // namespace

namespace {

std::vector<base::Box> contour_boxes(const std::vector<intake::Contour>* contours) {
    std::vector<base::Box> boxes;
    if (contours == nullptr) return boxes;
    boxes.reserve(contours->size());
    for (const intake::Contour& c : *contours)
        boxes.push_back(c.bounds());
    return boxes;
}

}  // namespace

TieSpare::TieSpare(const std::vector<intake::Contour>* contours, double kerf)
    : contours(contours), kerf(kerf), boxes(contour_boxes(contours)) {}

void TieSpare::place(const geos::GeomRef& tie, double clearance) {
    for (const geos::GeomRef& piece : check::detail::_polys(tie)) placed.push_back(geos::buffer(piece, clearance));
}

std::optional<geos::Geometry> detail::_spare_contours(const geos::GeomRef& tie, const geos::GeomRef& island,
                                                      const TieSpare& spare, double clearance) {
    // The kerf runs half a kerf off each contour and off the tie: a contour
    // all but covered still loses its outline to the kerf's end gaps.
    const geos::Geometry reach = geos::buffer(tie, clearance);
    if (covered(island, reach, spare)) return std::nullopt;
    if (spare.contours == nullptr) return tie.clone();
    // A part the tie does not run into, away from the island, may still
    // touch the steel the tie runs into: the tie's end then stops short of
    // that part's cut, which would otherwise break at the bridge and start
    // again in the steel.
    const double part_reach = std::max(clearance, spare.kerf);
    const base::Box near = geos::buffer(tie, part_reach).bounds();
    const base::Box island_box = island.bounds();
    std::vector<geos::Geometry> spared;
    for (const std::size_t i : spare.boxes.query(near)) {
        const intake::Contour& c = (*spare.contours)[i];
        const bool hole = c.depth % 2 != 0;
        const geos::Geometry outline = c.polygon();
        if (!geos::intersects(reach, outline) && (hole || !(geos::distance(tie, outline) < part_reach))) continue;
        if (box_holds(c.bounds(), island_box) && geos::covers(outline, island)) continue;  // around the island
        const bool beside = !hole && !geos::intersects(tie, outline) &&
                            geos::distance(outline, island) > clearance + spare.kerf;
        if ((hole && geos::intersects(tie, outline)) || beside || covered(outline, reach, spare))
            spared.push_back(geos::buffer(outline, hole ? clearance : clearance + spare.kerf));
    }
    if (spared.empty()) return tie.clone();
    return touching(geos::difference(tie, geos::unary_union(std::move(spared))), island);
}

std::optional<SpanBridge> detail::_span_bridge(const geos::GeomRef& isl, const geos::PolygonIndex& parent_union,
                                               const geos::PolygonIndex& outline, double w, double overlap,
                                               std::string_view orientation, std::optional<base::Pt> center,
                                               const TieSpare* spare) {
    if (outline.whole().is_empty() || parent_union.whole().is_empty()) return std::nullopt;
    const Axis axis{orientation == "vertical"};
    const base::Box ib = isl.bounds(), ob = outline.whole().bounds();
    const double c = center ? axis.across(*center) : axis.across_mid(ib);
    const double h = w / 2;
    const double far_low = axis.low(ob) - 1, far_high = axis.high(ob) + 1;

    // The outline and the steel are the whole job's: each island reads
    // them only within its own span, and there only about itself.
    const base::Box span_box = axis.box(far_low, far_high, c - h, c + h);
    const Column column{axis, c - h, c + h, {parent_union, span_box}, {outline, span_box}};
    if (column.line.empty(axis.box(axis.low(ib), axis.high(ib), c - h, c + h))) return std::nullopt;
    // Steel beside the island, within its own span, counts for neither side.
    const double first = std::max(axis.high(ib) - axis.low(ib), w);
    Met above = column.nearest(axis.high(ib), far_high, true, first);
    Met below = column.nearest(axis.low(ib), far_low, false, first);
    if (above.steel.is_empty() && below.steel.is_empty() && column.steel(axis.low(ib), axis.high(ib)).is_empty())
        return std::nullopt;
    const double end_high = above.steel.is_empty() ? axis.high(ib) : axis.low(above.steel.bounds()) + overlap;
    const double end_low = below.steel.is_empty() ? axis.low(ib) : axis.high(below.steel.bounds()) - overlap;
    // The steel on each side as far as the strip runs: all a tie can reach.
    const geos::Geometry beyond =
        above.end >= end_high ? std::move(above.steel) : column.steel(axis.high(ib), end_high);
    const geos::Geometry before = below.end <= end_low ? std::move(below.steel) : column.steel(end_low, axis.low(ib));

    const geos::Geometry strip = column.line.within(axis.box(end_low, end_high, c - h, c + h));
    for (const geos::GeomRef& piece : check::detail::_polys(strip)) {
        if (!geos::intersects(piece, isl)) continue;
        // A quarter of the width keeps the tie well off a hole's cut, which
        // runs half a kerf inside the hole's line.
        std::optional<geos::Geometry> tie = clear_of_holes(piece, isl, parent_union, w / 4);
        if (tie && spare != nullptr) tie = detail::_spare_contours(*tie, isl, *spare, w / 4);
        const std::optional<geos::Geometry> eaten =
            tie && spare != nullptr ? eaten_ends(*tie, {&beyond, &before}, *spare, w / 4) : std::nullopt;
        if (eaten) tie = touching(geos::difference(*tie, *eaten), isl);
        if (!tie) return std::nullopt;
        // A hole of the steel close to the opening may leave a side unreached.
        const auto reaches = [&](const geos::Geometry& side) {
            return !side.is_empty() && geos::intersection(*tie, side).area() > 0;
        };
        const int anchors = (reaches(beyond) ? 1 : 0) + (reaches(before) ? 1 : 0);
        if (eaten && anchors == 0) return std::nullopt;  // every end it had eaten through: it holds nothing
        const double added = geos::difference(*tie, isl).area();
        return SpanBridge{std::move(*tie), anchors, added};
    }
    return std::nullopt;
}

}  // namespace torvex::bridges
