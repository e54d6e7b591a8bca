/*
 * Walks the polygons of a region ring by ring and turns each ring into a closed polyline, thinned
 * first and then, if asked, fitted with arcs. Rings with too few points are dropped, so the result
 * can hold fewer entries than the region has rings.
 */
#include "geom/regions/region_entities.h"

#include <algorithm>

#include "geom/core/arc_fit.h"
#include "geom/entities/entity_poly.h"
#include "geom/regions/regions.h"
#include "geom/core/simplify.h"
#include "geos/stop.h"

namespace zorncad::geom {

namespace {

constexpr double MIN_FIT_TOL = 0.0005;
// Rings made into entities between two looks at the job's cancel.
constexpr std::size_t CANCEL_LOOK_EVERY = 256;

std::shared_ptr<Poly> ring_entity(const geos::GeomRef& ring, const std::string& layer, double simplify, bool fit) {
    std::vector<Pt> pts = ring.coords();
    if (!pts.empty()) pts.pop_back();  // repeats the first
    // Counted without the closing point: a triangle arrives as four coordinates and passes with
    // three.
    if (pts.size() < 3) return nullptr;
    if (simplify > 0) pts = simplify_poly_pts(pts, true, simplify);
    if (!fit) return std::make_shared<Poly>(std::move(pts), std::nullopt, true, layer);
    // The default simplify of 0.0002 gives just the floor, 0.0005; 0.001 gives 0.0025, and 0 still
    // fits at 0.0005.
    ArcFit fitted = arc_fit(pts, true, std::max(simplify * 2.5, MIN_FIT_TOL));
    return std::make_shared<Poly>(std::move(fitted.pts), std::move(fitted.bulges), true, layer);
}

}  // namespace

std::vector<std::shared_ptr<Poly>> region_to_entities(const geos::GeomRef& g, const std::string& layer, double simplify,
                                                      bool fit) {
    std::vector<std::shared_ptr<Poly>> out;
    geos::Geometry owned;
    geos::GeomRef polys = polygons_of(g, owned);
    std::size_t rings = 0;
    // Each ring is quick; the rings of a drawing's region number hundreds of thousands.
    const auto add = [&](const geos::GeomRef& ring) {
        // The count runs on across polygons and includes dropped rings; the first look comes at
        // ring 256.
        if (++rings % CANCEL_LOOK_EVERY == 0) geos::stop_if_cancelled();
        if (auto e = ring_entity(ring, layer, simplify, fit)) out.push_back(std::move(e));
    };
    for (int p = 0; p < polys.num_parts(); ++p) {
        geos::GeomRef poly = polys.part(p);
        add(poly.exterior());
        for (int h = 0; h < poly.num_holes(); ++h) add(poly.hole(h));
    }
    return out;
}

}  // namespace zorncad::geom
