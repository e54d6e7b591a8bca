#pragma once
// The shapes tests draw with, named by how they are given: a rectangle by two
// opposite corners or by its lower-left corner and size, a circle by radius or
// diameter. Closed outlines start at (x0, y0) and run counter-clockwise for
// positive sizes; entities are on `layer`, "CUT" unless told.
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "geom/core/points.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"

namespace zorncad::test_support {

using geom::Pt;

// The corners of the rectangle from (x0, y0) to (x1, y1), without a closing point.
inline std::vector<Pt> rect_corners_ring(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The rectangle from (x0, y0) to (x1, y1) as a closed polyline.
inline std::shared_ptr<geom::Poly> rect_corners(double x0, double y0, double x1, double y1,
                                                const std::string& layer = "CUT") {
    return std::make_shared<geom::Poly>(rect_corners_ring(x0, y0, x1, y1), std::nullopt, true, layer);
}

// The w by h rectangle whose lower-left corner is (x0, y0) as a closed polyline.
inline std::shared_ptr<geom::Poly> rect_size(double x0, double y0, double w, double h,
                                             const std::string& layer = "CUT") {
    return rect_corners(x0, y0, x0 + w, y0 + h, layer);
}

inline std::shared_ptr<geom::Circle> circle_radius(Pt centre, double r, const std::string& layer = "CUT") {
    return std::make_shared<geom::Circle>(centre, r, layer);
}

inline std::shared_ptr<geom::Circle> circle_diameter(Pt centre, double dia, const std::string& layer = "CUT") {
    return circle_radius(centre, dia / 2.0, layer);
}

inline std::shared_ptr<geom::Line> line(Pt a, Pt b, const std::string& layer = "CUT") {
    return std::make_shared<geom::Line>(a, b, layer);
}

// n points on the circle of radius r about centre, the first at angle 0,
// counter-clockwise, without a closing point.
inline std::vector<Pt> circle_ring(Pt centre, double r, int n) {
    std::vector<Pt> pts;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * std::numbers::pi * k / n;
        pts.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return pts;
}

// A closed outline of `strokes` strokes back and forth across the square
// from (x0, y0) to (x0 + size, y0 + size), then as many up and down it:
// each crosses every stroke of the other kind, so the outline crosses itself
// more than strokes * strokes times.
inline std::vector<Pt> tangled_ring(double x0, double y0, double size, int strokes) {
    std::vector<Pt> pts;
    const double step = size / strokes;
    for (int k = 0; k < strokes; ++k) pts.push_back({x0 + (k % 2) * size, y0 + (k + 0.5) * step});
    for (int k = 0; k < strokes; ++k) pts.push_back({x0 + (k + 0.5) * step, y0 + (k % 2) * size});
    return pts;
}

}  // namespace zorncad::test_support
