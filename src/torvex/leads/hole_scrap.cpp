/*
 * Builds the polygon a cut ring encloses, takes the islands out of it, and measures or lists the
 * rings that bound a polygon. The subtraction may leave several polygons; boundary_rings splits
 * them all into closed lines, while distance_to_boundary reads a single polygon.
 */
#include "torvex/leads/hole_scrap.h"

#include <algorithm>

#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/check/steel.h"

namespace torvex::leads {

geos::Geometry ring_polygon(std::span<const base::Pt> pts) {
    geos::Geometry poly = geos::polygon(pts);
    // An empty polygon can pass as valid, so it becomes null here and callers have one failure
    // value to test.
    if (poly.is_valid()) return poly.is_empty() ? geos::Geometry() : std::move(poly);
    const geos::Geometry repaired = geos::make_valid(poly);
    const std::vector<geos::GeomRef> pieces = check::detail::_polys(repaired);
    if (pieces.size() != 1) return {};
    return pieces.front().clone();
}

geos::Geometry hole_scrap(const geos::GeomRef& ring_poly, const geos::GeomRef& keep_out) {
    if (keep_out.is_null()) return ring_poly.clone();
    return geos::difference(ring_poly, keep_out);
}

double distance_to_boundary(const geos::GeomRef& polygon, base::Pt p) {
    // The distance carries no sign: a point 0.1 outside the outer ring gives 0.1, just like one
    // 0.1 inside.
    const geos::Geometry at = geos::point(p);
    double d = geos::distance(at, polygon.exterior());
    for (int i = 0; i < polygon.num_holes(); ++i) d = std::min(d, geos::distance(at, polygon.hole(i)));
    return d;
}

std::vector<geos::Geometry> boundary_rings(const geos::GeomRef& g) {
    std::vector<geos::Geometry> rings;
    for (const geos::GeomRef& poly : check::detail::_polys(g)) {
        rings.push_back(poly.exterior().clone());
        for (int i = 0; i < poly.num_holes(); ++i) rings.push_back(poly.hole(i).clone());
    }
    return rings;
}

}  // namespace torvex::leads
