#include "zorncad/generators/common/metal.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>

#include "geom/core/points.h"
#include "geom/entities/entity_circle.h"
#include "geos/build.h"
#include "geos/piecewise.h"
#include "geos/strtree.h"
#include "geos/prepared.h"
#include "geos/stop.h"
#include "geos/ops.h"
#include "geom/regions/auto_bridge.h"
#include "geom/regions/even_odd_nesting.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/regions.h"
#include "zorncad/generators/common/part_geometry.h"

namespace zorncad::generators::common {

namespace {

// Pieces closer than this (inches) touch: a disc joins them, not a strip.
constexpr double TOUCH = 1e-9;
// How far a bridge runs into each piece, in bridge widths.
constexpr double OVERRUN = 0.75;
// From this many polygons a region grows or shrinks one polygon at a time.
constexpr int PIECEWISE_FROM = 64;
constexpr std::size_t BUFFER_THREADS = 8;

// The indices of the polygons, biggest area first, equal areas in their order.
std::vector<int> by_area(const geos::GeomRef& polys) {
    std::vector<double> areas(static_cast<std::size_t>(polys.num_parts()));
    for (int k = 0; k < polys.num_parts(); ++k) areas[static_cast<std::size_t>(k)] = polys.part(k).area();
    std::vector<int> order(areas.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return areas[static_cast<std::size_t>(a)] > areas[static_cast<std::size_t>(b)];
    });
    return order;
}

// The bridge or joint disc from a on a piece to b on the main body.
geos::Geometry bridge_between(Pt a, Pt b, double width) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double L = std::hypot(dx, dy);
    if (L < TOUCH) return disc(a, width / 2);
    const double e = width * OVERRUN;
    const double ux = dx / L;
    const double uy = dy / L;
    return strip({a.x - ux * e, a.y - uy * e}, {b.x + ux * e, b.y + uy * e}, width);
}

// The union of a piece and a bridge is one polygon: their insides overlap,
// or they share a stretch of edge (meeting at points leaves two).
bool joined_by(const geos::GeomRef& piece, const geos::GeomRef& bridge) {
    if (!geos::intersects(piece, bridge)) return false;
    return !geos::touches(piece, bridge) || geos::intersection(piece, bridge).length() > 0;
}

// The main body as it grows: its first polygon, whose edges are indexed
// once (it can hold most of a drawing), and what has been joined to it.
class MainBody {
public:
    explicit MainBody(const geos::GeomRef& first) : edges_(boundary_lines(first)) {}

    // The closest points of `piece` and the body, the piece's first. The
    // distance to a union is the least distance to its members, and the
    // closest point of the closest member lies on the union's boundary.
    std::pair<Pt, Pt> nearest(const geos::GeomRef& piece) const {
        const auto [on_body, on_piece] = *edges_.nearest_points(piece);
        std::pair<Pt, Pt> best{on_piece, on_body};
        double least = geom::dist(on_piece, on_body);
        for (const geos::Geometry& member : joined_) {
            const auto near = *geos::nearest_points(piece, member);
            if (const double d = geom::dist(near.first, near.second); d < least) {
                least = d;
                best = near;
            }
        }
        return best;
    }
    void join(geos::Geometry member) { joined_.push_back(std::move(member)); }

private:
    geos::PreparedGeometry edges_;
    std::vector<geos::Geometry> joined_;
};

}  // namespace

geos::Geometry connect_pieces(const geos::GeomRef& g, double width) {
    if (g.is_null()) return {};
    geos::Geometry owned;
    const geos::GeomRef polys = geom::polygons_of(g, owned);
    if (polys.num_parts() <= 1 || !(width > 0)) return g.clone();
    // The passes are worked out on the pieces as they are and the bridges
    // unioned with the region once at the end: a pass changes only the
    // pieces its bridge reaches, where a union per pass redoes the whole
    // region each time.
    const std::vector<int> order = by_area(polys);
    std::vector<base::Box> boxes;
    for (int k = 0; k < polys.num_parts(); ++k) boxes.push_back(polys.part(k).bounds());
    const geos::StrTree index(boxes);
    std::vector<bool> joined(boxes.size(), false);
    joined[static_cast<std::size_t>(order[0])] = true;
    MainBody body(polys.part(order[0]));
    std::vector<geos::Geometry> bridges;
    for (std::size_t next = 1; next < order.size() && bridges.size() < static_cast<std::size_t>(MAX_JOIN_PASSES); ++next) {
        const auto k = static_cast<std::size_t>(order[next]);
        if (joined[k]) continue;
        geos::stop_if_cancelled();
        const geos::GeomRef piece = polys.part(order[next]);
        const auto [a, b] = body.nearest(piece);
        geos::Geometry bridge = bridge_between(a, b, width);
        joined[k] = true;
        body.join(piece.clone());
        std::vector<std::size_t> reached = index.query(bridge.bounds());
        std::sort(reached.begin(), reached.end());
        for (const std::size_t r : reached) {
            const geos::GeomRef other = polys.part(static_cast<int>(r));
            if (joined[r] || !joined_by(other, bridge)) continue;
            joined[r] = true;
            body.join(other.clone());
        }
        body.join(bridge.clone());
        bridges.push_back(std::move(bridge));
    }
    if (bridges.empty()) return g.clone();
    return geos::union_of(g, geos::unary_union(std::move(bridges)));
}

std::vector<std::shared_ptr<geom::Poly>> finish_metal(const geos::GeomRef& metal, double bridge_w,
                                                      const std::string& layer, bool auto_bridge) {
    if (metal.is_null() || metal.is_empty()) return {};
    geos::Geometry bridged = geom::polys_only(metal);
    if (auto_bridge) {
        geom::BridgeStrips found = geom::auto_bridge_region(bridged, bridge_w, "vertical", true);
        // "union": some piece sits in a hole of another and the strips tie it
        // to the metal around; "subtract" would cut the plate, so it is ignored.
        if (!found.strips.empty() && found.op == "union") {
            std::vector<geos::Geometry> all;
            all.push_back(std::move(bridged));
            for (geos::Geometry& s : found.strips) all.push_back(std::move(s));
            bridged = geos::unary_union(std::move(all));
        }
    }
    return geom::region_to_entities(connect_pieces(bridged, bridge_w), layer);
}

std::shared_ptr<geom::Circle> hole(Pt c, double d, const std::string& layer) {
    auto circle = std::make_shared<geom::Circle>(c, d / 2, layer);
    circle->cut = "inside";
    return circle;
}

geos::Geometry strip(Pt a, Pt b, double width) {
    if (width <= 0 || (a.x == b.x && a.y == b.y)) return geos::empty_polygon();
    const Pt pts[] = {a, b};
    return geos::buffer(geos::line_string(pts), width / 2, {.cap = geos::CapStyle::Flat});
}

geos::Geometry buffered(const geos::GeomRef& g, double d, const geos::BufferStyle& style) {
    // One plate of many cut-outs is taken in as its shell less its grown holes.
    if (!g.is_null() && g.type() == geos::GeomType::Polygon && d < 0)
        return geos::inner_buffer_by_polygon(g, -d, style);
    if (g.is_null() || g.type() != geos::GeomType::MultiPolygon || g.num_parts() < PIECEWISE_FROM || d == 0)
        return geos::buffer(g, d, style);
    // One buffer of many polygons places every hole of its result by testing
    // it against every shell; taken polygon by polygon, a drawing of
    // thousands of pieces costs what its pieces do.
    if (d < 0) return geos::inner_buffer_by_polygon(g, -d, style);
    return geos::outer_buffer_by_polygon(g, d, style, BUFFER_THREADS);
}

geos::Geometry grown(const geos::GeomRef& g, double d, int quad_segs) {
    return buffered(g, d, {.quad_segs = quad_segs});
}

geos::Geometry boundary_lines(const geos::GeomRef& polygon) {
    std::vector<geos::Geometry> rings;
    rings.push_back(geos::line_string(polygon.exterior().coords()));
    for (int k = 0; k < polygon.num_holes(); ++k) rings.push_back(geos::line_string(polygon.hole(k).coords()));
    return geos::collection(std::move(rings));
}

geos::Geometry filled(const geos::GeomRef& g) {
    geos::Geometry owned;
    const geos::GeomRef polys = geom::polygons_of(g, owned);
    // The outer rings of a valid geometry never cross: each one lies inside
    // another or outside all of them, so the union is the outermost ones,
    // found by nesting instead of an overlay that redoes every ring inside
    // a large outline once per level of its cascade.
    std::vector<geom::PartRing> rings;
    for (int k = 0; k < polys.num_parts(); ++k) {
        const geos::GeomRef p = polys.part(k);
        if (p.is_empty()) continue;
        if (std::optional<geom::PartRing> ring = geom::part_ring(p.exterior(), 0)) rings.push_back(std::move(*ring));
    }
    if (rings.empty()) return geos::unary_union(std::vector<geos::Geometry>{});
    const geom::RingNesting nesting = geom::nest_rings(rings, 1);
    std::vector<geos::Geometry> outers;
    for (std::size_t k = 0; k < rings.size(); ++k) {
        if (nesting.depth[k] != 0) continue;
        // Shells clockwise, as the overlay writes them.
        std::vector<Pt>& coords = rings[k].coords;
        if (nesting.ccw[k]) std::reverse(coords.begin(), coords.end());
        outers.push_back(geos::polygon(coords));
    }
    if (outers.size() == 1) return std::move(outers.front());
    return geos::multipolygon(std::move(outers));
}

}  // namespace zorncad::generators::common
