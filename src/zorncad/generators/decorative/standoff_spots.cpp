#include "zorncad/generators/decorative/standoff_spots.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "geos/build.h"
#include "geos/ops.h"
#include "geom/regions/regions.h"
#include "zorncad/generators/common/metal.h"

namespace zorncad::generators::decorative {

using geom::Pt;

namespace {

// The two spots of a long piece lie at these fractions of its centre line.
constexpr double NEAR_END = 0.2;
constexpr double FAR_END = 0.8;
// Two spots closer than this many hole diameters are taken as one.
constexpr double MIN_SPOT_GAP = 3.0;
constexpr double POLE_TOLERANCE = 0.01;

Pt lerp(Pt a, Pt b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
Pt mid(Pt a, Pt b) { return lerp(a, b, 0.5); }

// The first polygon of the biggest area (equal areas keep their order).
geos::GeomRef biggest(const geos::GeomRef& polys) {
    int best = 0;
    for (int k = 1; k < polys.num_parts(); ++k) {
        if (polys.part(k).area() > polys.part(best).area()) best = k;
    }
    return polys.part(best);
}

// The centre of the largest circle inside the polygon, to within the
// tolerance. Where centres are equally good within it (along the middle line
// of a bar) the polygon's centroid is taken, so symmetric pieces are held in
// their middle.
Pt pole(const geos::GeomRef& polygon) {
    const Pt best = *geos::pole_of_inaccessibility(polygon, POLE_TOLERANCE);
    const std::optional<Pt> c = geos::centroid(polygon);
    if (!c || !geos::contains(polygon, geos::point(*c))) return best;
    const geos::Geometry edge = common::boundary_lines(polygon);
    const double clearance = geos::distance(edge, geos::point(best));
    return geos::distance(edge, geos::point(*c)) >= clearance - POLE_TOLERANCE ? *c : best;
}

}  // namespace

std::vector<Pt> detail::_hole_spots_in(const geos::GeomRef& piece, double d, double edge, double two_if_long) {
    const geos::Geometry ok = common::grown(piece, -(d / 2 + edge));
    if (ok.is_empty()) return {};

    const geos::Geometry rect = geos::minimum_rotated_rectangle(piece);
    if (rect.type() == geos::GeomType::Polygon && !rect.is_empty()) {
        const std::vector<Pt> c = rect.exterior().coords();
        const double e1 = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
        const double e2 = std::hypot(c[2].x - c[1].x, c[2].y - c[1].y);
        if (std::max(e1, e2) > two_if_long) {
            const Pt a = e1 >= e2 ? mid(c[0], c[3]) : mid(c[0], c[1]);
            const Pt b = e1 >= e2 ? mid(c[1], c[2]) : mid(c[2], c[3]);
            const Pt s0 = geos::nearest_points(ok, geos::point(lerp(a, b, NEAR_END)))->first;
            const Pt s1 = geos::nearest_points(ok, geos::point(lerp(a, b, FAR_END)))->first;
            if (std::hypot(s1.x - s0.x, s1.y - s0.y) > MIN_SPOT_GAP * d) return {s0, s1};
        }
    }
    geos::Geometry owned;
    const geos::GeomRef parts = geom::polygons_of(ok, owned);
    return {pole(biggest(parts))};
}

}  // namespace zorncad::generators::decorative
