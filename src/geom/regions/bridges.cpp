#include "geom/regions/bridges.h"

#include "geos/geos.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/regions.h"

namespace zorncad::geom {

std::optional<geos::Geometry> bridge_rect(Pt p0, Pt p1, double width, double extend) {
    const double L = dist(p0, p1);
    if (L < EPS) return std::nullopt;
    const Pt u{(p1.x - p0.x) / L, (p1.y - p0.y) / L};
    const Pt ends[] = {{p0.x - u.x * extend, p0.y - u.y * extend}, {p1.x + u.x * extend, p1.y + u.y * extend}};
    return geos::buffer(geos::line_string(ends), width / 2.0, {.cap = geos::CapStyle::Flat});
}

std::optional<std::vector<std::shared_ptr<Poly>>> apply_bridges(const std::vector<EntityPtr>& ents,
                                                                const std::vector<geos::Geometry>& rects,
                                                                const std::string& layer) {
    std::optional<Region> region = region_of(ents);
    if (!region || rects.empty()) return std::nullopt;
    std::vector<geos::Geometry> strips;
    strips.reserve(rects.size());
    for (const geos::Geometry& r : rects) strips.push_back(r.clone());
    geos::Geometry bridged = geos::difference(*region, geos::unary_union(std::move(strips)));
    return region_to_entities(bridged, layer.empty() ? result_layer(ents) : layer);
}

std::optional<std::vector<std::shared_ptr<Poly>>> manual_bridge(const std::vector<EntityPtr>& ents, Pt a, Pt b,
                                                                double width) {
    std::optional<Region> region = region_of(ents);
    if (!region) return std::nullopt;
    std::optional<geos::Geometry> strip = bridge_rect(a, b, width, 0.0);
    if (!strip) return std::nullopt;
    geos::Geometry bridged =
        geos::contains(*region, geos::point(a)) ? geos::union_of(*region, *strip) : geos::difference(*region, *strip);
    return region_to_entities(bridged, result_layer(ents));
}

}  // namespace zorncad::geom
