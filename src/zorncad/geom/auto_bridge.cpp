/*
 * Places strips that link each island to what lies around it, then merges them into the region or
 * cuts them out. The nesting picks the reading: if find_frames finds polygons inside holes, strips
 * cross the gap around each one and are added; otherwise each hole is itself the island and strips
 * are cut through the polygon around it. Either way _strips_for_island gets a zone to cross and an
 * island to reach, and one StripSet gathers what it returns. auto_bridge wraps this for entities,
 * and op tells it which of the two final operations to run.
 */
#include "zorncad/geom/auto_bridge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "geos/geos.h"
#include "zorncad/geom/bridges.h"
#include "zorncad/geom/region_entities.h"
#include "zorncad/geom/regions.h"

namespace zorncad::geom {

namespace {

// A polygon lying inside a hole may stray this far out of it and still count.
constexpr double CONTAINMENT_TOL = 1e-06;
// A zone piece touches the island piece when their ends are this close.
constexpr double TOUCH_TOL = 1e-05;
// How far the strip line reaches beyond the zone and the island.
constexpr double LINE_OVERHANG = 1.0;

// The hole polygon of ring `h` of polygon `poly`, nothing for a degenerate ring.
std::optional<geos::Geometry> hole_polygon(const geos::GeomRef& poly, int h) {
    std::vector<Pt> pts = poly.hole(h).coords();
    // A ring's coordinates end by repeating the first point; dropping it leaves each corner once,
    // so a square passes on 4 points, not 5.
    if (!pts.empty()) pts.pop_back();
    return ring_polygon(pts);
}

// One stretch of the strip line inside the zone or the island: lo to hi is a y range on a vertical
// line, an x range on a horizontal one.
struct Piece {
    geos::GeomRef line;
    double lo = 0.0;
    double hi = 0.0;
};

// The line-string parts of g with length, with their extent along the line.
std::vector<Piece> pieces_on_line(const geos::Geometry& g, bool vertical) {
    std::vector<Piece> out;
    const int n = g.is_multi() ? g.num_parts() : 1;
    for (int k = 0; k < n; ++k) {
        geos::GeomRef part = g.is_multi() ? g.part(k) : geos::GeomRef(g);
        // A line that merely grazes a corner intersects in a point; such parts have no extent to
        // bridge, so they are skipped.
        if (part.type() != geos::GeomType::LineString || !(part.length() > 0)) continue;
        Box b = part.bounds();
        out.push_back({part, vertical ? b.y0 : b.x0, vertical ? b.y1 : b.x1});
    }
    return out;
}

// The island with the holes of a single polygon filled.
geos::Geometry normalised_island(const geos::GeomRef& island) {
    // Left open, the island's own holes would split its cut into several pieces, and the piece
    // picked might not reach the outer edge.
    if (island.type() == geos::GeomType::Polygon && island.num_holes() > 0)
        return geos::polygon(island.exterior().clone(), {});
    return island.clone();
}

// The strips found so far, kept once each: a strip equal to one already kept
// (same box, same normalised vertices) is dropped.
class StripSet {
public:
    explicit StripSet(std::vector<geos::Geometry>& strips) : strips_(strips) {}

    void add(std::vector<std::optional<geos::Geometry>> made) {
        for (std::optional<geos::Geometry>& s : made) {
            if (!s) continue;
            const Box b = s->bounds();
            // The map compares the box's doubles exactly, so strips that differ by rounding are
            // both kept.
            std::vector<std::size_t>& same_box = by_box_[{b.x0, b.y0, b.x1, b.y1}];
            // Normalising gives equal rectangles the same start vertex and direction, which the
            // exact comparison below depends on.
            geos::Geometry normal = geos::normalized(*s);
            bool seen = false;
            for (std::size_t k : same_box)
                if (geos::equals_exact(normal_[k], normal, 0.0)) {
                    seen = true;
                    break;
                }
            if (seen) continue;
            same_box.push_back(strips_.size());
            normal_.push_back(std::move(normal));
            strips_.push_back(std::move(*s));
        }
    }

private:
    // strips_ and normal_ grow together, and by_box_ stores indices valid for both. The vector
    // passed in must therefore start empty and be changed only through add.
    std::vector<geos::Geometry>& strips_;
    std::vector<geos::Geometry> normal_;
    std::map<std::array<double, 4>, std::vector<std::size_t>> by_box_;
};

// Plate reading: every polygon lying in a hole, with the hole that holds it
// most tightly. Empty when no hole holds a polygon (stencil reading).
struct Frame {
    geos::Geometry hole;
    std::vector<std::size_t> inside;   // every polygon in the hole: they leave the zone
    std::vector<std::size_t> islands;  // those for which this is the innermost hole
};

std::vector<Frame> find_frames(const geos::GeomRef& polys) {
    const std::size_t n = static_cast<std::size_t>(polys.num_parts());
    std::vector<Box> boxes(n);
    // Filled on first use and kept, since one polygon may be tested against several holes.
    std::vector<std::optional<Pt>> inner(n);
    for (std::size_t q = 0; q < n; ++q) boxes[q] = polys.part(static_cast<int>(q)).bounds();
    geos::StrTree tree(boxes);

    std::vector<Frame> frames;
    for (std::size_t p = 0; p < n; ++p) {
        geos::GeomRef poly = polys.part(static_cast<int>(p));
        for (int h = 0; h < poly.num_holes(); ++h) {
            std::optional<geos::Geometry> hole = hole_polygon(poly, h);
            if (!hole) continue;
            std::optional<geos::PreparedGeometry> hole_prep, grown;
            Frame frame{std::move(*hole), {}, {}};
            for (std::size_t q : tree.query(frame.hole.bounds())) {
                if (q == p) continue;
                geos::GeomRef candidate = polys.part(static_cast<int>(q));
                if (!inner[q]) inner[q] = geos::point_on_surface(candidate);
                if (!inner[q]) continue;
                // Tests run from cheap to costly: box query, one inner point, then containment in
                // the buffered hole. The prepared hole and its buffer are built at most once per
                // hole, and only when a candidate gets that far.
                if (!hole_prep) hole_prep.emplace(frame.hole.clone());
                if (!hole_prep->contains(*inner[q])) continue;
                if (!grown) grown.emplace(geos::buffer(frame.hole, CONTAINMENT_TOL));
                if (grown->contains(candidate)) frame.inside.push_back(q);
            }
            if (!frame.inside.empty()) frames.push_back(std::move(frame));
        }
    }
    // Each polygon is an island of the smallest hole holding it, so one nested
    // inside several holes is bridged once, across its own gap.
    std::vector<std::optional<std::size_t>> innermost(n);
    std::vector<double> hole_area(frames.size());
    for (std::size_t f = 0; f < frames.size(); ++f) hole_area[f] = frames[f].hole.area();
    // Example: hole A (area 100) holds ring B and disc C, and C also lies in B's hole (area 16). C
    // goes to the hole of 16, B to A; A still lists both as inside. On equal areas the earlier
    // frame keeps the polygon.
    for (std::size_t f = 0; f < frames.size(); ++f)
        for (std::size_t q : frames[f].inside)
            if (!innermost[q] || hole_area[f] < hole_area[*innermost[q]]) innermost[q] = f;
    for (std::size_t f = 0; f < frames.size(); ++f)
        for (std::size_t q : frames[f].inside)
            if (innermost[q] == f) frames[f].islands.push_back(q);
    return frames;
}

}  // namespace

std::vector<std::optional<geos::Geometry>> _strips_for_island(const geos::GeomRef& zone, const geos::GeomRef& island,
                                                              double width, const std::string& mode, bool both) {
    const bool horizontal_first = mode == "horizontal";
    // Any mode other than "horizontal" tries vertical first. The second direction is used only
    // when the first yields no strip.
    const bool directions[2] = {!horizontal_first, horizontal_first};  // true: vertical

    geos::Geometry isl = normalised_island(island);
    std::optional<Pt> rp = geos::centroid(isl);
    // The centroid of a C-shaped island can fall outside it; the strip line must pass through the
    // island, so a point on its surface is used instead.
    if (!rp || !geos::contains(isl, geos::point(*rp))) rp = geos::point_on_surface(isl);
    if (!rp) return {};

    const Box zb = zone.bounds(), ib = isl.bounds();
    const double minx = std::min(zb.x0, ib.x0), miny = std::min(zb.y0, ib.y0);
    const double maxx = std::max(zb.x1, ib.x1), maxy = std::max(zb.y1, ib.y1);

    std::vector<std::pair<double, double>> found;
    // Declared outside the loop because the rectangles are built after it: the break leaves here
    // the direction that found has its ranges in.
    bool vertical = true;
    for (bool dir_vertical : directions) {
        vertical = dir_vertical;
        std::vector<Pt> ends;
        if (vertical)
            ends = {{rp->x, miny - LINE_OVERHANG}, {rp->x, maxy + LINE_OVERHANG}};
        else
            ends = {{minx - LINE_OVERHANG, rp->y}, {maxx + LINE_OVERHANG, rp->y}};
        geos::Geometry line = geos::line_string(ends);
        geos::Geometry island_cut = geos::intersection(isl, line);
        geos::Geometry zone_cut = geos::intersection(zone, line);
        std::vector<Piece> island_pieces = pieces_on_line(island_cut, vertical);
        std::vector<Piece> zone_pieces = pieces_on_line(zone_cut, vertical);
        if (island_pieces.empty() || zone_pieces.empty()) continue;

        geos::Geometry anchor = geos::point(*rp);
        // A concave island can be cut into several pieces; the one nearest the reference point is
        // the one to bridge from.
        const Piece* nearest = &island_pieces.front();
        double best = geos::distance(nearest->line, anchor);
        for (const Piece& piece : island_pieces) {
            double d = geos::distance(piece.line, anchor);
            if (d < best) {
                best = d;
                nearest = &piece;
            }
        }
        for (const Piece& z : zone_pieces) {
            // With the island at 4 to 6 and zone pieces 0 to 4, 6 to 10 and 12 to 15, the first
            // two touch it and the third is left out.
            if (std::abs(z.lo - nearest->hi) < TOUCH_TOL || std::abs(z.hi - nearest->lo) < TOUCH_TOL)
                found.emplace_back(z.lo, z.hi);
        }
        if (!found.empty()) break;
    }
    if (found.empty()) return {};
    if (!both) {
        // With both unset only the narrowest crossing stays; on a tie, the first found.
        std::size_t shortest = 0;
        for (std::size_t k = 1; k < found.size(); ++k)
            if (found[k].second - found[k].first < found[shortest].second - found[shortest].first) shortest = k;
        found = {found[shortest]};
    }
    std::vector<std::optional<geos::Geometry>> strips;
    for (auto [a, b] : found) {
        if (vertical)
            strips.push_back(bridge_rect({rp->x, a}, {rp->x, b}, width));
        else
            strips.push_back(bridge_rect({a, rp->y}, {b, rp->y}, width));
    }
    return strips;
}

BridgeStrips auto_bridge_region(const geos::GeomRef& reg, double width, const std::string& mode, bool both) {
    geos::Geometry owned;
    geos::GeomRef polys = polygons_of(reg, owned);
    BridgeStrips result;
    StripSet kept(result.strips);
    std::vector<Frame> frames = find_frames(polys);
    if (!frames.empty()) {
        result.op = "union";
        for (const Frame& frame : frames) {
            std::vector<geos::Geometry> held;
            for (std::size_t q : frame.inside) held.push_back(polys.part(static_cast<int>(q)).clone());
            // All polygons in the hole leave the zone, not just this frame's islands, so a strip
            // ends at the first neighbour it meets instead of running through it.
            geos::Geometry zone = geos::difference(frame.hole, geos::unary_union(std::move(held)));
            for (std::size_t q : frame.islands)
                kept.add(_strips_for_island(zone, polys.part(static_cast<int>(q)), width, mode, both));
        }
        return result;
    }
    result.op = "subtract";
    for (int p = 0; p < polys.num_parts(); ++p) {
        geos::GeomRef poly = polys.part(p);
        for (int h = 0; h < poly.num_holes(); ++h)
            if (std::optional<geos::Geometry> hole = hole_polygon(poly, h))
                kept.add(_strips_for_island(poly, *hole, width, mode, both));
    }
    return result;
}

AutoBridgeResult auto_bridge(const std::vector<EntityPtr>& ents, double width, const std::string& mode, bool both) {
    std::optional<Region> region = region_of(ents);
    if (!region) return {};
    BridgeStrips found = auto_bridge_region(*region, width, mode, both);
    if (found.strips.empty()) return {};
    // Read before the strips are moved into the union; it counts separate strips even where the
    // union merges overlapping ones.
    const int count = static_cast<int>(found.strips.size());
    geos::Geometry joined = geos::unary_union(std::move(found.strips));
    geos::Geometry bridged = found.op == "union" ? geos::union_of(*region, joined) : geos::difference(*region, joined);
    return {region_to_entities(bridged, result_layer(ents)), count};
}

}  // namespace zorncad::geom
