#include "zorncad/generators/common/metal.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "geom/entities/entity_circle.h"
#include "geos/build.h"
#include "geos/grouped_union.h"
#include "geos/in_threads.h"
#include "geos/piecewise.h"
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

// The bridge or joint disc that ties `piece` to the boundary of `main_body`.
geos::Geometry bridge_between(const geos::GeomRef& piece, const geos::GeomRef& main_body, double width) {
    const auto near = geos::nearest_points(piece, boundary_lines(main_body));
    const Pt a = near->first;
    const Pt b = near->second;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double L = std::hypot(dx, dy);
    if (L < TOUCH) return disc(a, width / 2);
    const double e = width * OVERRUN;
    const double ux = dx / L;
    const double uy = dy / L;
    return strip({a.x - ux * e, a.y - uy * e}, {b.x + ux * e, b.y + uy * e}, width);
}

}  // namespace

geos::Geometry connect_pieces(const geos::GeomRef& g, double width) {
    if (g.is_null()) return {};
    geos::Geometry current = g.clone();
    for (int pass = 0; pass < MAX_JOIN_PASSES; ++pass) {
        geos::Geometry owned;
        const geos::GeomRef polys = geom::polygons_of(current, owned);
        if (polys.num_parts() <= 1) break;
        const std::vector<int> order = by_area(polys);
        const geos::Geometry joint = bridge_between(polys.part(order[1]), polys.part(order[0]), width);
        current = geos::union_of(current, joint);
    }
    return current;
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
    if (g.is_null() || g.type() != geos::GeomType::MultiPolygon || g.num_parts() < PIECEWISE_FROM || d == 0)
        return geos::buffer(g, d, style);
    // One buffer of many polygons places every hole of its result by testing
    // it against every shell; taken polygon by polygon, a drawing of
    // thousands of pieces costs what its pieces do.
    if (d < 0) return geos::inner_buffer_by_polygon(g, -d, style);
    std::vector<geos::Geometry> parts(static_cast<std::size_t>(g.num_parts()));
    geos::in_threads(parts.size(), BUFFER_THREADS,
                     [&](std::size_t k) { parts[k] = geos::buffer(g.part(static_cast<int>(k)), d, style); });
    return geos::grouped_union(std::move(parts), BUFFER_THREADS);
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
