/*
 * Rebuilds a polygon or multipolygon from its mapped ring coordinates, one member at a time, and
 * throws for any other geometry type.
 */
#include "geom/regions/region_transform.h"

#include <vector>

#include "geos/build.h"

namespace zorncad::geom {

namespace {

std::vector<Pt> mapped(std::vector<Pt> pts, const Affine& M) {
    // The closing point equals the first and goes through the same arithmetic, so a closed ring
    // stays closed.
    for (Pt& p : pts) p = M.apply(p);
    return pts;
}

geos::Geometry transformed_polygon(const geos::GeomRef& polygon, const Affine& M) {
    if (polygon.is_empty()) return geos::empty_polygon();
    std::vector<std::vector<Pt>> holes;
    for (int k = 0; k < polygon.num_holes(); ++k) holes.push_back(mapped(polygon.hole(k).coords(), M));
    return geos::polygon(mapped(polygon.exterior().coords(), M), holes);
}

}  // namespace

geos::Geometry transformed_region(const geos::GeomRef& g, const Affine& M) {
    if (g.type() == geos::GeomType::Polygon) return transformed_polygon(g, M);
    if (g.type() != geos::GeomType::MultiPolygon) {
        throw geos::GeosError("Only polygons and multipolygons can be transformed, not " + g.wkt().substr(0, 20) + ".");
    }
    std::vector<geos::Geometry> parts;
    // An empty member becomes an empty polygon rather than being skipped, so member k of the
    // result still answers to member k of g.
    for (int k = 0; k < g.num_parts(); ++k) parts.push_back(transformed_polygon(g.part(k), M));
    return geos::multipolygon(std::move(parts));
}

}  // namespace zorncad::geom
