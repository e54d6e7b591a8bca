#include "geom/regions/kerf_inset.h"

#include <optional>

#include "geos/build.h"
#include "geos/ops.h"

namespace zorncad::geom {
namespace {

// Whether shrinking the polygon by `reach` surely keeps something: a point
// of it farther than that from its outline stays. Cheaper than the shrunk
// polygon itself, which most shapes need not build.
bool surely_kept(const geos::GeomRef& poly, double reach) {
    if (poly.type() != geos::GeomType::Polygon || poly.num_holes() != 0) return false;
    const std::optional<base::Pt> inside = geos::point_on_surface(poly);
    return inside && geos::distance(geos::point(*inside), poly.exterior()) > reach;
}

}  // namespace

geos::Geometry kerf_inset(const geos::GeomRef& poly, double half) { return geos::buffer(poly, -half, KERF_OFFSET_STYLE); }

double notch_skipped_length(const geos::GeomRef& poly, double kerf) {
    const double half = kerf / 2;
    if (!(half > 0.0)) return 0.0;
    // The torch line brought back onto the drawing: where it passes a notch
    // by, this holds the notch filled.
    const geos::Geometry traced =
        geos::buffer(geos::buffer(poly, half, KERF_OFFSET_STYLE), -half, KERF_OFFSET_STYLE);
    if (geos::difference(traced, poly).area() < kerf * kerf / 4) return 0.0;
    return traced.length() - poly.length();
}

bool burnt_by_kerf(const geos::GeomRef& steel, double kerf) {
    if (!(kerf > 0.0) || surely_kept(steel, kerf / 2)) return false;
    return geos::buffer(steel, -(kerf / 2)).is_empty();
}

bool narrower_than_kerf(const geos::GeomRef& poly, double kerf) {
    // A mitred corner of the inset reaches at most the mitre limit times
    // half a kerf into the polygon.
    if (!(kerf > 0.0) || surely_kept(poly, KERF_OFFSET_STYLE.mitre_limit * kerf / 2)) return false;
    return kerf_inset(poly, kerf / 2).is_empty();
}

}  // namespace zorncad::geom
