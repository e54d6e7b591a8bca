#include "geom/regions/auto_bridge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "geos/geos.h"
#include "geom/regions/bridges.h"
#include "geom/regions/even_odd_nesting.h"
#include "geom/regions/line_zone.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/regions.h"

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
    if (!pts.empty()) pts.pop_back();
    return ring_polygon(pts);
}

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
        if (part.type() != geos::GeomType::LineString || !(part.length() > 0)) continue;
        Box b = part.bounds();
        out.push_back({part, vertical ? b.y0 : b.x0, vertical ? b.y1 : b.x1});
    }
    return out;
}

// The island with the holes of a single polygon filled.
geos::Geometry normalised_island(const geos::GeomRef& island) {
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
            std::vector<std::size_t>& same_box = by_box_[{b.x0, b.y0, b.x1, b.y1}];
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
    std::vector<geos::Geometry>& strips_;
    std::vector<geos::Geometry> normal_;
    std::map<std::array<double, 4>, std::vector<std::size_t>> by_box_;
};

// A hole of a region polygon: polygon index, ring index among its holes.
struct HoleRef {
    std::size_t poly = 0;
    int hole = 0;
    friend auto operator<=>(const HoleRef&, const HoleRef&) = default;
};

// The hole polygons, made once each, and whether a hole holds a polygon: the
// hole polygon holds a point inside the polygon, and the hole grown by the
// containment tolerance holds all of it.
class HoleTest {
public:
    explicit HoleTest(const geos::GeomRef& polys)
        : polys_(polys), inner_(static_cast<std::size_t>(polys.num_parts())) {}

    // The hole polygon; nothing for a degenerate ring.
    const std::optional<geos::Geometry>& polygon(HoleRef ref) {
        auto found = holes_.find(ref);
        if (found == holes_.end())
            found = holes_.emplace(ref, Hole{hole_polygon(part(ref.poly), ref.hole), std::nullopt, std::nullopt}).first;
        return found->second.polygon;
    }

    bool holds(HoleRef ref, std::size_t q) {
        if (!polygon(ref)) return false;
        Hole& hole = holes_.at(ref);
        if (!inner_[q]) inner_[q] = geos::point_on_surface(part(q));
        if (!*inner_[q]) return false;
        if (!hole.prepared) hole.prepared.emplace(hole.polygon->clone());
        if (!hole.prepared->contains(**inner_[q])) return false;
        if (!hole.grown) hole.grown.emplace(geos::buffer(*hole.polygon, CONTAINMENT_TOL));
        return hole.grown->contains(part(q));
    }

private:
    struct Hole {
        std::optional<geos::Geometry> polygon;
        std::optional<geos::PreparedGeometry> prepared, grown;
    };
    geos::GeomRef part(std::size_t k) const { return polys_.part(static_cast<int>(k)); }

    geos::GeomRef polys_;
    std::vector<std::optional<std::optional<Pt>>> inner_;  // per polygon, once asked for
    std::map<HoleRef, Hole> holes_;
};

using Innermost = std::vector<std::optional<HoleRef>>;

// The hole that holds each polygon most tightly, every hole tested against
// every polygon in its box.
Innermost innermost_by_search(const geos::GeomRef& polys, HoleTest& test) {
    const std::size_t n = static_cast<std::size_t>(polys.num_parts());
    std::vector<Box> boxes(n);
    for (std::size_t q = 0; q < n; ++q) boxes[q] = polys.part(static_cast<int>(q)).bounds();
    geos::StrTree tree(boxes);
    Innermost innermost(n);
    std::vector<double> hole_area(n);
    for (std::size_t p = 0; p < n; ++p) {
        for (int h = 0; h < polys.part(static_cast<int>(p)).num_holes(); ++h) {
            const HoleRef ref{p, h};
            const std::optional<geos::Geometry>& hole = test.polygon(ref);
            if (!hole) continue;
            const double area = hole->area();
            for (std::size_t q : tree.query(hole->bounds())) {
                if (q == p || (innermost[q] && hole_area[q] <= area) || !test.holds(ref, q)) continue;
                innermost[q] = ref;
                hole_area[q] = area;
            }
        }
    }
    return innermost;
}

// The same from the ring nesting, when no two polygons touch: the ring just
// around a polygon's outline, when it is a hole, holds all of the polygon
// and so passes the test. Nothing when polygons touch (or one strays out of
// its hole) or that hole is degenerate.
std::optional<Innermost> innermost_by_nesting(const geos::GeomRef& polys, HoleTest& test) {
    const std::size_t n = static_cast<std::size_t>(polys.num_parts());
    std::vector<PartRing> rings;
    std::vector<std::size_t> shell(n);            // per polygon: its outline's ring
    std::vector<std::optional<HoleRef>> hole_of;  // per ring
    auto add = [&](const geos::GeomRef& ring, std::size_t p, std::optional<HoleRef> ref) {
        std::optional<PartRing> r = part_ring(ring, p);
        if (!r) return false;
        rings.push_back(std::move(*r));
        hole_of.push_back(ref);
        return true;
    };
    for (std::size_t p = 0; p < n; ++p) {
        const geos::GeomRef poly = polys.part(static_cast<int>(p));
        if (!add(poly.exterior(), p, std::nullopt)) return std::nullopt;
        shell[p] = rings.size() - 1;
        for (int h = 0; h < poly.num_holes(); ++h)
            if (!add(poly.hole(h), p, HoleRef{p, h})) return std::nullopt;
    }
    const RingNesting nesting = nest_rings(rings, n);
    if (nesting.parts_meet) return std::nullopt;
    Innermost innermost(n);
    for (std::size_t q = 0; q < n; ++q) {
        const std::optional<std::size_t> around = nesting.parent[shell[q]];
        if (!around) continue;
        const std::optional<HoleRef> ref = hole_of[*around];
        if (!ref) continue;
        if (!test.polygon(*ref)) return std::nullopt;
        innermost[q] = ref;
    }
    return innermost;
}

// Plate reading: each hole that holds polygons, with the polygons for which
// it is the innermost hole, in the order of the polygons and their holes.
// Every polygon inside such a hole lies inside one of those islands, so they
// alone shape the cut-away zone that the island's strips cross. Empty when
// no hole holds a polygon (stencil reading).
struct Frame {
    geos::Geometry hole;
    std::vector<std::size_t> islands;
};

std::vector<Frame> find_frames(const geos::GeomRef& polys) {
    HoleTest test(polys);
    std::optional<Innermost> innermost = innermost_by_nesting(polys, test);
    if (!innermost) innermost = innermost_by_search(polys, test);
    std::map<HoleRef, std::vector<std::size_t>> islands;
    for (std::size_t q = 0; q < innermost->size(); ++q)
        if ((*innermost)[q]) islands[*(*innermost)[q]].push_back(q);
    std::vector<Frame> frames;
    for (auto& [ref, held] : islands) frames.push_back({test.polygon(ref)->clone(), std::move(held)});
    return frames;
}

// Stencil reading: each hole of each polygon held across that polygon.
void add_stencil_strips(const geos::GeomRef& polys, double width, const std::string& mode, bool both, StripSet& kept) {
    for (int p = 0; p < polys.num_parts(); ++p) {
        geos::GeomRef poly = polys.part(p);
        const LineZone zone(poly);
        for (int h = 0; h < poly.num_holes(); ++h)
            if (std::optional<geos::Geometry> hole = hole_polygon(poly, h))
                kept.add(detail::strips_for_island(zone, *hole, width, mode, both));
    }
}

}  // namespace

std::vector<std::optional<geos::Geometry>> detail::strips_for_island(const geos::GeomRef& zone,
                                                                     const geos::GeomRef& island, double width,
                                                                     const std::string& mode, bool both) {
    return strips_for_island(LineZone(zone), island, width, mode, both);
}

std::vector<std::optional<geos::Geometry>> detail::strips_for_island(const LineZone& zone, const geos::GeomRef& island,
                                                                     double width, const std::string& mode, bool both) {
    const bool horizontal_first = mode == "horizontal";
    const bool directions[2] = {!horizontal_first, horizontal_first};  // true: vertical

    geos::Geometry isl = normalised_island(island);
    std::optional<Pt> rp = geos::centroid(isl);
    if (!rp || !geos::contains(isl, geos::point(*rp))) rp = geos::point_on_surface(isl);
    if (!rp) return {};

    const Box zb = zone.bounds(), ib = isl.bounds();
    const double minx = std::min(zb.x0, ib.x0), miny = std::min(zb.y0, ib.y0);
    const double maxx = std::max(zb.x1, ib.x1), maxy = std::max(zb.y1, ib.y1);

    std::vector<std::pair<double, double>> found;
    bool vertical = true;
    for (bool dir_vertical : directions) {
        vertical = dir_vertical;
        std::vector<Pt> ends;
        if (vertical) ends = {{rp->x, miny - LINE_OVERHANG}, {rp->x, maxy + LINE_OVERHANG}};
        else ends = {{minx - LINE_OVERHANG, rp->y}, {maxx + LINE_OVERHANG, rp->y}};
        geos::Geometry line = geos::line_string(ends);
        geos::Geometry island_cut = geos::intersection(isl, line);
        std::vector<Piece> island_pieces = pieces_on_line(island_cut, vertical);
        if (island_pieces.empty()) continue;

        geos::Geometry anchor = geos::point(*rp);
        const Piece* nearest = &island_pieces.front();
        double best = geos::distance(nearest->line, anchor);
        for (const Piece& piece : island_pieces) {
            double d = geos::distance(piece.line, anchor);
            if (d < best) {
                best = d;
                nearest = &piece;
            }
        }
        // Only the zone pieces touching the nearest island piece count.
        geos::Geometry zone_cut = zone.cut_near(line, vertical, nearest->lo - TOUCH_TOL, nearest->hi + TOUCH_TOL);
        std::vector<Piece> zone_pieces = pieces_on_line(zone_cut, vertical);
        for (const Piece& z : zone_pieces) {
            if (std::abs(z.lo - nearest->hi) < TOUCH_TOL || std::abs(z.hi - nearest->lo) < TOUCH_TOL)
                found.emplace_back(z.lo, z.hi);
        }
        if (!found.empty()) break;
    }
    if (found.empty()) return {};
    if (!both) {
        std::size_t shortest = 0;
        for (std::size_t k = 1; k < found.size(); ++k)
            if (found[k].second - found[k].first < found[shortest].second - found[shortest].first) shortest = k;
        found = {found[shortest]};
    }
    std::vector<std::optional<geos::Geometry>> strips;
    for (auto [a, b] : found) {
        if (vertical) strips.push_back(bridge_rect({rp->x, a}, {rp->x, b}, width));
        else strips.push_back(bridge_rect({a, rp->y}, {b, rp->y}, width));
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
            for (std::size_t q : frame.islands) held.push_back(polys.part(static_cast<int>(q)).clone());
            const geos::Geometry zone_area = geos::difference(frame.hole, geos::unary_union(std::move(held)));
            const LineZone zone(zone_area);
            for (std::size_t q : frame.islands)
                kept.add(detail::strips_for_island(zone, polys.part(static_cast<int>(q)), width, mode, both));
        }
        return result;
    }
    result.op = "subtract";
    add_stencil_strips(polys, width, mode, both, kept);
    return result;
}

std::vector<geos::Geometry> stencil_strips(const geos::GeomRef& reg, double width, const std::string& mode, bool both) {
    geos::Geometry owned;
    std::vector<geos::Geometry> strips;
    StripSet kept(strips);
    add_stencil_strips(polygons_of(reg, owned), width, mode, both, kept);
    return strips;
}

AutoBridgeResult auto_bridge(const std::vector<EntityPtr>& ents, double width, const std::string& mode, bool both) {
    std::optional<Region> region = region_of(ents);
    if (!region) return {};
    BridgeStrips found = auto_bridge_region(*region, width, mode, both);
    if (found.strips.empty()) return {};
    const int count = static_cast<int>(found.strips.size());
    geos::Geometry joined = geos::unary_union(std::move(found.strips));
    geos::Geometry bridged = found.op == "union" ? geos::union_of(*region, joined) : geos::difference(*region, joined);
    return {region_to_entities(bridged, result_layer(ents)), count};
}

}  // namespace zorncad::geom
