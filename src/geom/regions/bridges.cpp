/*
 * Builds bridge strips as buffered segments and applies them to the region of a set of entities.
 * Strips given as a list are subtracted together, while a single strip is added or subtracted
 * according to where its first point lies. The tie check runs that same step and compares piece
 * counts before and after it.
 */
#include "geom/regions/bridges.h"

#include "geos/geos.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/regions.h"

namespace zorncad::geom {

std::optional<geos::Geometry> bridge_rect(Pt p0, Pt p1, double width, double extend) {
    const double L = dist(p0, p1);
    // Guards the divisions by L below: points this close give no direction to extend along.
    if (L < EPS) return std::nullopt;
    const Pt u{(p1.x - p0.x) / L, (p1.y - p0.y) / L};
    const Pt ends[] = {{p0.x - u.x * extend, p0.y - u.y * extend}, {p1.x + u.x * extend, p1.y + u.y * extend}};
    // The flat cap stops the buffer at the extended ends: from (0,0) to (1,0) with width 0.2 and
    // extend 0.02, it spans x -0.02 to 1.02 and y -0.1 to 0.1.
    return geos::buffer(geos::line_string(ends), width / 2.0, {.cap = geos::CapStyle::Flat});
}

std::optional<std::vector<std::shared_ptr<Poly>>> apply_bridges(const std::vector<EntityPtr>& ents,
                                                                const std::vector<geos::Geometry>& rects,
                                                                const std::string& layer) {
    std::optional<Region> region = region_of(ents);
    if (!region || rects.empty()) return std::nullopt;
    std::vector<geos::Geometry> strips;
    strips.reserve(rects.size());
    // The union takes its strips by move and rects belongs to the caller, so it is given clones.
    for (const geos::Geometry& r : rects) strips.push_back(r.clone());
    geos::Geometry bridged = geos::difference(*region, geos::unary_union(std::move(strips)));
    return region_to_entities(bridged, layer.empty() ? result_layer(ents) : layer);
}

namespace {

// The region with the strip from a to b added (a lies in material) or cut out
// (a lies in the area cut away); nothing when a and b coincide.
struct Bridged {
    geos::Geometry region;
    bool added;
};

std::optional<Bridged> bridged_region(const Region& region, Pt a, Pt b, double width) {
    std::optional<geos::Geometry> strip = bridge_rect(a, b, width, 0.0);
    if (!strip) return std::nullopt;
    if (geos::contains(region, geos::point(a))) return Bridged{geos::union_of(region, *strip), true};
    return Bridged{geos::difference(region, *strip), false};
}

struct PieceCount {
    int polygons = 0;
    int holes = 0;
};

PieceCount pieces(const geos::GeomRef& g) {
    geos::Geometry owned;
    const geos::GeomRef polys = polygons_of(g, owned);
    PieceCount count;
    for (int p = 0; p < polys.num_parts(); ++p) {
        if (polys.part(p).is_empty()) continue;
        ++count.polygons;
        count.holes += polys.part(p).num_holes();
    }
    return count;
}

}  // namespace

std::optional<std::vector<std::shared_ptr<Poly>>> manual_bridge(const std::vector<EntityPtr>& ents, Pt a, Pt b,
                                                                double width) {
    std::optional<Region> region = region_of(ents);
    if (!region) return std::nullopt;
    std::optional<Bridged> bridged = bridged_region(*region, a, b, width);
    if (!bridged) return std::nullopt;
    return region_to_entities(bridged->region, result_layer(ents));
}

bool manual_bridge_ties(const Region& region, Pt a, Pt b, double width) {
    const std::optional<Bridged> bridged = bridged_region(region, a, b, width);
    if (!bridged) return false;
    const PieceCount before = pieces(region), after = pieces(bridged->region);
    // A strip from an island to the plate around it turns two polygons into one, and 1 < 2 ties. A
    // strip across a cut-away ring opens it, so its holes drop from 1 to 0.
    return bridged->added ? after.polygons < before.polygons : after.holes < before.holes;
}

}  // namespace zorncad::geom
