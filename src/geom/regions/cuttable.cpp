#include "geom/regions/cuttable.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "geom/regions/regions.h"
#include "geos/build.h"
#include "geos/ops.h"

namespace zorncad::geom {

namespace {

// Where the metal is thinner than the web: its thin spots grown by half the
// web, the room the metal needs there to be a web wide (a thin neck twice as
// thick, a sharp tip rounded off); nothing when there is no thin spot.
std::optional<geos::Geometry> thickening(const geos::GeomRef& metal, double web) {
    std::vector<geos::Geometry> spots = thin_spots(metal, web);
    if (spots.empty()) return std::nullopt;
    return geos::buffer(geos::unary_union(std::move(spots)), web / 2);
}

// The polygons of g whose outer ring is not too fine, each without its holes
// that are; a dropped polygon is gone, a dropped hole filled.
template <class TooFine>
geos::Geometry without_rings(const geos::GeomRef& g, TooFine too_fine) {
    geos::Geometry owned;
    const geos::GeomRef polys = polygons_of(g, owned);
    std::vector<geos::Geometry> kept;
    for (int i = 0; i < polys.num_parts(); ++i) {
        const geos::GeomRef poly = polys.part(i);
        if (poly.is_empty() || too_fine(poly.exterior())) continue;
        std::vector<std::vector<base::Pt>> holes;
        for (int k = 0; k < poly.num_holes(); ++k) {
            if (!too_fine(poly.hole(k))) holes.push_back(poly.hole(k).coords());
        }
        kept.push_back(geos::polygon(poly.exterior().coords(), holes));
    }
    return geos::multipolygon(std::move(kept));
}

}  // namespace

geos::Geometry without_slivers(const geos::GeomRef& g, double width) {
    // No disc `width` across fits in the ring's area. An area nowhere wider
    // than that is at most width / 2 times its perimeter: most rings pass on
    // that count alone, without the inward buffer.
    return without_rings(g, [width](const geos::GeomRef& ring) {
        const geos::Geometry area = geos::polygon(ring.coords());
        if (area.area() > width / 2 * ring.length()) return false;
        return geos::buffer(area, -width / 2).is_empty();
    });
}

geos::Geometry without_small(const geos::GeomRef& g, double size) {
    return without_rings(g, [size](const geos::GeomRef& ring) {
        const base::Box b = ring.bounds();
        return std::max(b.x1 - b.x0, b.y1 - b.y0) < size;
    });
}

geos::Geometry cuttable_metal(const geos::GeomRef& metal, const CutLimits& limits) {
    return without_small(without_slivers(metal, limits.slot), limits.hole);
}

geos::Geometry cuttable_cutout(const geos::GeomRef& cutout, const CutLimits& limits) {
    if (cutout.is_empty()) return without_small(cutout, limits.hole);
    // The plate around the cut-out, far enough out that only metal between
    // and inside its parts can be thin.
    const base::Box b = cutout.bounds();
    const double m = 4 * limits.web;
    const geos::Geometry plate = geos::difference(geos::box(b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m), cutout);
    const std::optional<geos::Geometry> room = thickening(plate, limits.web);
    const geos::Geometry c = room ? geos::difference(cutout, *room) : cutout.clone();
    return without_small(without_slivers(c, limits.slot), limits.hole);
}

}  // namespace zorncad::geom
