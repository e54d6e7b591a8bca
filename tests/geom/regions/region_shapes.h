#pragma once
// Small entity fixtures shared by the region tests.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geos/geos.h"
#include "geom/entities/entity_kinds.h"
#include "geom/regions/regions.h"
#include "support/shapes.h"

namespace zorncad::geom::testing {

using test_support::rect_corners;

inline EntityPtr closed_poly(std::vector<Pt> pts, const std::string& layer = "CUT") {
    return std::make_shared<Poly>(std::move(pts), std::nullopt, true, layer);
}

using test_support::circle_radius;

// Area of the regular polygon a circle of radius r flattens to at chord
// tolerance tol: n chords of at most pi/8, n = ceil(2 pi / (2 acos(1 - tol / r))).
inline double flattened_circle_area(double r, double tol) {
    double step = std::min(2.0 * std::acos(1.0 - tol / r), 3.141592653589793 / 8);
    double n = std::ceil(TAU / step);
    return 0.5 * n * r * r * std::sin(TAU / n);
}

// Area of the even-odd region of polylines; 0 when they make none.
inline double area_of(const std::vector<std::shared_ptr<Poly>>& polys) {
    std::vector<EntityPtr> ents(polys.begin(), polys.end());
    std::optional<Region> r = region_of(ents);
    return r ? r->area() : 0.0;
}

// Number of rings (outlines and holes) of a polygonal geometry.
inline int ring_count(const geos::GeomRef& g) {
    int rings = 0;
    for (int p = 0; p < g.num_parts(); ++p) rings += 1 + g.part(p).num_holes();
    return rings;
}

// Same polygons and vertices, whatever the order and starting points.
inline bool same_geometry(const geos::GeomRef& a, const geos::GeomRef& b, double tol = 1e-9) {
    return geos::equals_exact(geos::normalized(a), geos::normalized(b), tol);
}

// The closed ring of 93 points on a circle, each joined to the one `step` on:
// it crosses itself 93 * (step - 1) times.
inline std::vector<Pt> star_ring(int step) {
    std::vector<Pt> pts;
    for (int i = 0; i < 93; ++i) {
        const double a = 2 * M_PI * i * step / 93;
        pts.push_back({10 + 10 * std::cos(a), 10 + 10 * std::sin(a)});
    }
    return pts;
}

}  // namespace zorncad::geom::testing
