/*
 * Turns the closed contours of entities into filled areas. Each contour becomes a valid polygon
 * through ring_polygon, and the polygons are then joined by even-odd parity (text_region,
 * region_of) or, one region per entity, by union (union_region). A contour that gives no polygon
 * is skipped, and the rest still count.
 */
#include "geom/regions/regions.h"

#include <utility>

#include "geos/geos.h"
#include "geom/entities/entity_text.h"
#include "geom/regions/even_odd.h"
#include "geom/regions/ring_crossings.h"
#include "geom/core/paths.h"

namespace zorncad::geom {

namespace {

// In square inches: a square 0.00001 on a side sits right at this limit.
constexpr double MIN_PART_AREA = 1e-10;
// Loops over many outlines look at the job's cancel this often.
constexpr std::size_t CANCEL_LOOK_EVERY = 256;

// Adds copies, because the vector's members are later taken over by geos::multipolygon while g
// keeps its own parts. Empty polygons are left out.
void append_polygons(const geos::GeomRef& g, std::vector<geos::Geometry>& out) {
    switch (g.type()) {
    case geos::GeomType::Polygon:
        if (!g.is_empty()) out.push_back(g.clone());
        break;
    case geos::GeomType::MultiPolygon:
        for (int k = 0; k < g.num_parts(); ++k) append_polygons(g.part(k), out);
        break;
    default: break;
    }
}

// The part of one closed contour, or nothing.
std::optional<geos::Geometry> contour_part(const Path& path, double tol) {
    std::vector<Pt> pts = flatten_segs(path.segs, tol);
    // geos::polygon compares the ends exactly, so an end that misses the start by less than EPS
    // would gain a tiny closing edge. The size test keeps at least the 3 points ring_polygon
    // needs.
    if (pts.size() > 3 && dist(pts.back(), pts.front()) <= EPS) pts.pop_back();
    return ring_polygon(pts);
}

}  // namespace

geos::Geometry polys_only(const geos::GeomRef& g) {
    if (g.is_null() || g.is_empty()) return geos::empty_multipolygon();
    switch (g.type()) {
    case geos::GeomType::Polygon: {
        std::vector<geos::Geometry> one;
        one.push_back(g.clone());
        return geos::multipolygon(std::move(one));
    }
    case geos::GeomType::MultiPolygon: return g.clone();
    case geos::GeomType::MultiPoint:
    case geos::GeomType::MultiLineString:
    case geos::GeomType::Collection: {
        std::vector<geos::Geometry> kept;
        for (int k = 0; k < g.num_parts(); ++k) {
            geos::GeomRef member = g.part(k);
            // A collection inside this one is not searched, so its polygons are dropped.
            if (member.type() == geos::GeomType::Polygon || member.type() == geos::GeomType::MultiPolygon)
                append_polygons(member, kept);
        }
        return geos::multipolygon(std::move(kept));
    }
    default: return geos::empty_multipolygon();
    }
}

geos::Geometry polys_only(geos::Geometry&& g) {
    if (!g.is_null() && g.type() == geos::GeomType::MultiPolygon) return std::move(g);
    return polys_only(static_cast<const geos::GeomRef&>(g));
}

// The result looks into g or into owned, so both must outlive its use.
geos::GeomRef polygons_of(const geos::GeomRef& g, geos::Geometry& owned) {
    if (!g.is_null() && g.type() == geos::GeomType::MultiPolygon) return g;
    owned = polys_only(g);
    return owned;
}

std::optional<geos::Geometry> ring_polygon(const std::vector<Pt>& pts) {
    if (pts.size() < 3) return std::nullopt;
    try {
        geos::Geometry g = geos::polygon(pts);
        if (!g.is_valid()) {
            // Self-crossing or collapsed outlines are repaired, never rejected:
            // they keep the area they hold by the even-odd rule, unless they
            // are too tangled to cut.
            if (ring_crossings(pts, TANGLED_CROSSINGS) > TANGLED_CROSSINGS) return std::nullopt;
            geos::Geometry polys = odd_area(pts);
            // The union joins pieces that touch along an edge. The bow tie (0,0), (1,1), (1,0),
            // (0,1) keeps its two triangles of 0.25 each, 0.5 in all. An empty result skips the
            // union and ends as nothing in the test below.
            g = polys.is_empty() ? std::move(polys) : geos::unary_union(polys);
        }
        if (g.is_empty() || g.area() < MIN_PART_AREA) return std::nullopt;
        return g;
    } catch (const geos::GeosError&) {
        // A ring the library refuses (two distinct points, bad coordinates)
        // gives no part, like every other degenerate contour.
        return std::nullopt;
    }
}

std::optional<geos::Geometry> text_region(const Text& t) {
    std::vector<geos::Geometry> parts;
    for (const Ring& ring : t.rings())
        if (std::optional<geos::Geometry> part = ring_polygon(ring)) parts.push_back(std::move(*part));
    if (parts.empty()) return std::nullopt;
    return even_odd(std::move(parts));
}

std::optional<Region> region_of(const std::vector<EntityPtr>& ents, double tol) {
    std::vector<geos::Geometry> parts;
    for (std::size_t k = 0; k < ents.size(); ++k) {
        // Each outline is quick; a drawing of hundreds of thousands takes seconds.
        if (k % CANCEL_LOOK_EVERY == 0) geos::stop_if_cancelled();
        const EntityPtr& e = ents[k];
        if (!e || is_drill_layer(e->layer)) continue;
        // A text enters as one part with its counters already cut out. Inside a closed plate, a
        // letter's stroke is then covered twice and becomes a hole, while its counter is covered
        // once and stays metal.
        if (const Text* text = e->as<Text>()) {
            if (std::optional<geos::Geometry> part = text_region(*text)) parts.push_back(std::move(*part));
            continue;
        }
        for (const Path& path : e->paths()) {
            if (!path.closed) continue;
            if (std::optional<geos::Geometry> part = contour_part(path, tol)) parts.push_back(std::move(*part));
        }
    }
    if (parts.empty()) return std::nullopt;
    return polys_only(even_odd(std::move(parts)));
}

std::string result_layer(const std::vector<EntityPtr>& ents) {
    for (const EntityPtr& e : ents)
        if (e) return e->layer;
    return "CUT";
}

// Parity works within an entity and union between them: a 1 x 1 square inside a 4 x 4 one gives 16
// here, where region_of on both gives 15.
std::optional<Region> union_region(const std::vector<EntityPtr>& ents, double tol) {
    std::vector<geos::Geometry> regions;
    for (const EntityPtr& e : ents) {
        std::optional<Region> own = region_of({e}, tol);
        // An entity whose contours cancel out is dropped, so a list of only such entities gives
        // nothing, not an empty region.
        if (own && !own->is_empty()) regions.push_back(std::move(*own));
    }
    if (regions.empty()) return std::nullopt;
    return polys_only(geos::unary_union(std::move(regions)));
}

}  // namespace zorncad::geom
