#include "geom/regions/kerf_inset.h"

namespace zorncad::geom {

geos::Geometry kerf_inset(const geos::GeomRef& poly, double half) { return geos::buffer(poly, -half, KERF_OFFSET_STYLE); }

bool narrower_than_kerf(const geos::GeomRef& poly, double kerf) {
    return kerf > 0.0 && kerf_inset(poly, kerf / 2).is_empty();
}

}  // namespace zorncad::geom
