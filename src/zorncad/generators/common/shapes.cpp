/*
 * Turns sizes and angles into closed polylines; the builders don't call one another and share only
 * the corner limit. The rectangle, polygon and star pass no bulges, so their sides are straight,
 * while the slot writes its bulges by hand and the ellipse takes them from arc fitting. A
 * rectangle is first built sharp and then handed to fillet_poly if it is to be rounded.
 */
#include "zorncad/generators/common/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "base/errors.h"
#include "geom/core/arc_fit.h"
#include "geom/entities/entity_circle.h"
#include "geom/edit/fillet.h"
#include "geom/entities/entity_poly.h"

namespace zorncad::generators::common {

using geom::Poly;

namespace {

constexpr int ELLIPSE_SAMPLES = 256;
constexpr double ELLIPSE_FIT_TOL = 0.0003;

// Called ahead of the vertex loops, so an oversized count fails before anything is stored; it also
// keeps the star's 2 * points well within int.
void check_corner_count(int count, const char* what) {
    if (count > MAX_SHAPE_CORNERS) {
        throw base::ValueError("Too many " + std::string(what) + ": " + std::to_string(count) + " (at most " +
                               std::to_string(MAX_SHAPE_CORNERS) + ").");
    }
}

}  // namespace

std::shared_ptr<const Poly> rect_poly(Pt p0, Pt p1, double radius, const std::string& layer) {
    const double x0 = std::min(p0.x, p1.x);
    const double x1 = std::max(p0.x, p1.x);
    const double y0 = std::min(p0.y, p1.y);
    const double y1 = std::max(p0.y, p1.y);
    auto rect = std::make_shared<const Poly>(std::vector<Pt>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, std::nullopt,
                                             true, layer);
    // The cap keeps two arcs on one side from overlapping: a 4 x 2 rectangle with radius 3 gets
    // min(3, 2, 1) = 1, which turns its short sides into half-circles.
    if (radius > 0) return geom::fillet_poly(rect, std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2}));
    return rect;
}

std::shared_ptr<Poly> polygon_poly(Pt c, double r, int sides, double rot, const std::string& layer) {
    check_corner_count(sides, "polygon sides");
    std::vector<Pt> pts;
    for (int i = 0; i < sides; ++i) {
        const double a = rot + (geom::TAU * i) / sides;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return std::make_shared<Poly>(std::move(pts), std::nullopt, true, layer);
}

std::shared_ptr<Poly> star_poly(Pt c, double r_out, double r_in, int points, double rot, const std::string& layer) {
    check_corner_count(points, "star points");
    std::vector<Pt> pts;
    for (int i = 0; i < 2 * points; ++i) {
        const double radius = i % 2 == 0 ? r_out : r_in;
        // Half the angle between tips per step: 5 points give 10 vertices 36 degrees apart, even i
        // on r_out and odd i on r_in.
        const double a = rot + (std::numbers::pi * i) / points;
        pts.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
    return std::make_shared<Poly>(std::move(pts), std::nullopt, true, layer);
}

geom::MutableEntityPtr slot_poly(Pt c0, Pt c1, double width, const std::string& layer) {
    const double d = geom::dist(c0, c1);
    const double r = width / 2;
    // Centres this close give no usable direction; the unit vector below would divide by zero or
    // by rounding noise.
    if (d < geom::EPS) return std::make_shared<geom::Circle>(c0, r, layer);
    const Pt u{(c1.x - c0.x) / d, (c1.y - c0.y) / d};
    const Pt n{-u.y, u.x};
    // With c0 (0, 0), c1 (2, 0) and width 1, n is (0, 1) and the corners are (0, -0.5), (2, -0.5),
    // (2, 0.5), (0, 0.5). A bulge belongs to the side leaving its vertex, so the half-circles fall
    // at c1 and then at c0.
    std::vector<Pt> pts{{c0.x - r * n.x, c0.y - r * n.y},
                        {c1.x - r * n.x, c1.y - r * n.y},
                        {c1.x + r * n.x, c1.y + r * n.y},
                        {c0.x + r * n.x, c0.y + r * n.y}};
    return std::make_shared<Poly>(std::move(pts), std::vector<double>{0.0, 1.0, 0.0, 1.0}, true, layer);
}

std::shared_ptr<Poly> ellipse_poly(Pt c, double rx, double ry, double rot, const std::string& layer) {
    const double ca = std::cos(rot);
    const double sa = std::sin(rot);
    std::vector<Pt> samples;
    samples.reserve(ELLIPSE_SAMPLES);
    for (int i = 0; i < ELLIPSE_SAMPLES; ++i) {
        // t is the ellipse's parameter, not the direction seen from c; the point is found
        // unrotated and then turned by rot.
        const double t = (geom::TAU * i) / ELLIPSE_SAMPLES;
        const double x = rx * std::cos(t);
        const double y = ry * std::sin(t);
        samples.push_back({c.x + x * ca - y * sa, c.y + x * sa + y * ca});
    }
    geom::ArcFit fitted = geom::arc_fit(samples, true, ELLIPSE_FIT_TOL);
    return std::make_shared<Poly>(std::move(fitted.pts), std::move(fitted.bulges), true, layer);
}

}  // namespace zorncad::generators::common
