/*
 * Stateless arithmetic on points and angles, with which the segment code builds its projections,
 * arcs and turn tests.
 */
#include "geom/core/points.h"

#include <cmath>

#include "geom/core/tolerances.h"

namespace zorncad::geom {

double dist(Pt p, Pt q) { return std::hypot(p.x - q.x, p.y - q.y); }

Pt lerp(Pt p, Pt q, double t) { return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t}; }

double ang_of(Pt c, Pt p) { return std::atan2(p.y - c.y, p.x - c.x); }

double norm_ang(double a) {
    double r = std::fmod(a, TAU);
    // fmod keeps the sign of a, so -pi/2 arrives here unchanged and becomes 3*pi/2.
    if (r < 0) {
        r = r + TAU;
    }
    return r;
}

double cross(Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

std::optional<std::pair<Pt, double>> circle_3pt(Pt p1, Pt p2, Pt p3) {
    const double ax = p1.x, ay = p1.y, bx = p2.x, by = p2.y, cx = p3.x, cy = p3.y;
    // Twice the cross product of the three points, and the divisor below, so it is tested first.
    // (0,0), (1,0), (0,1) give d = 2 and the centre (0.5, 0.5).
    const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    if (std::abs(d) < COLLINEAR_AREA) {
        return std::nullopt;
    }
    const double sa = ax * ax + ay * ay;
    const double sb = bx * bx + by * by;
    const double sc = cx * cx + cy * cy;
    const double ux = (sa * (by - cy) + sb * (cy - ay) + sc * (ay - by)) / d;
    const double uy = (sa * (cx - bx) + sb * (ax - cx) + sc * (bx - ax)) / d;
    return std::pair{Pt{ux, uy}, std::hypot(ax - ux, ay - uy)};
}

}  // namespace zorncad::geom
