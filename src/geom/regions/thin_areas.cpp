#include "geom/regions/thin_areas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geom/core/points.h"
#include "geom/entities/entity.h"
#include "geom/regions/opening.h"
#include "geom/regions/regions.h"
#include "geos/ops.h"

namespace zorncad::geom {

namespace {

// The opening's arcs as fine as the drawing's, and its reach grown by a
// tenth of a thousandth, so the subtraction does not leave slivers along
// every edge the opening kept.
constexpr OpeningStyle WEB_OPENING{.quad_segs = 16, .growth = 0.0001};

// The long side of the polygon's minimum rotated rectangle: the longer of its
// first two edges; infinite when the rectangle cannot be made.
double long_side(const geos::GeomRef& poly) {
    try {
        const geos::Geometry rect = geos::minimum_rotated_rectangle(poly);
        if (rect.type() == geos::GeomType::Polygon) {
            const std::vector<Pt> c = rect.exterior().coords();
            if (c.size() >= 3) return std::max(dist(c[0], c[1]), dist(c[1], c[2]));
        } else if (rect.type() == geos::GeomType::LineString) {
            return rect.length();
        }
    } catch (const geos::GeosError&) {
    }
    return std::numeric_limits<double>::infinity();
}

}  // namespace

std::vector<geos::Geometry> thin_areas(const std::vector<EntityPtr>& ents, double min_web, base::Progress* progress) {
    if (!(min_web > 0.0)) return {};
    std::vector<EntityPtr> closed;
    for (const EntityPtr& e : ents) {
        if (e && e->is_closed()) closed.push_back(e);
    }
    const std::optional<Region> region = region_of(closed);
    if (!region || region->is_empty()) return {};
    return thin_spots(*region, min_web, progress);
}

std::vector<geos::Geometry> thin_spots(const geos::GeomRef& region, double min_web, base::Progress* progress) {
    if (!(min_web > 0.0) || region.is_empty()) return {};
    geos::Geometry owned;
    const geos::GeomRef polygons = polygons_of(region, owned);
    const double min_area = min_web * min_web * 0.15;
    std::vector<geos::Geometry> kept;
    // Part by part: what the opening does to one piece of metal never depends
    // on another, and one buffer of many pieces costs far more than theirs.
    // A part of many holes is opened in tiles (see open_polygon), so that the
    // cost stays near linear in its holes.
    for (int k = 0; k < polygons.num_parts(); ++k) {
        if (progress != nullptr) progress->step(static_cast<std::uint64_t>(k), polygons.num_parts());
        for (const geos::Geometry& poly : open_polygon(polygons.part(k), min_web / 2.0, WEB_OPENING).lost) {
            if (poly.area() <= min_area) continue;
            if (long_side(poly) > 3.0 * min_web) kept.push_back(poly.clone());
        }
    }
    return kept;
}

std::vector<EntityPtr> vanishing_features(const std::vector<EntityPtr>& ents, double kerf) {
    std::vector<EntityPtr> found;
    for (const EntityPtr& e : ents) {
        if (!e || is_drill_layer(e->layer) || !e->is_closed()) continue;
        const Box b = e->bbox();
        if (std::min(b.x1 - b.x0, b.y1 - b.y0) < 1.5 * kerf) found.push_back(e);
    }
    return found;
}

}  // namespace zorncad::geom
