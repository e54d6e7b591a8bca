/*
 * Finds where straight and arc segments meet by first solving for whole lines and circles, then
 * dropping hits that lie outside the segments. The pair function picks the solver from the two
 * segment kinds, and the list function runs it on pairs whose boxes come close. Straight segments
 * are bounded by their parameter and arcs by the angle seen from their centre. A miss is an empty
 * list, and nothing is kept between calls.
 */
#include "geom/core/intersections.h"

#include <algorithm>
#include <cmath>

#include "geom/core/paths.h"
#include "geom/core/tolerances.h"

namespace zorncad::geom {

namespace {

// A parameter along a straight segment counts as on it within a billionth of
// its length beyond either end.
bool in_window(double t) { return -PARAM_SLACK <= t && t <= 1.0 + PARAM_SLACK; }

// Keeps the points whose angle from the arc's centre lies on the arc.
std::vector<Pt> on_arc(const std::vector<Pt>& pts, const ArcSeg& arc) {
    std::vector<Pt> kept;
    for (const Pt& p : pts) {
        if (arc.contains_angle(ang_of(arc.c, p))) {
            kept.push_back(p);
        }
    }
    return kept;
}

std::vector<Pt> line_arc(const LineSeg& line, const ArcSeg& arc) {
    // line_circle has already bounded the hits to the segment, so only the arc's sweep is left to
    // test.
    return on_arc(detail::line_circle(line.p0, line.p1, arc.c, arc.r), arc);
}

}  // namespace

std::vector<Pt> line_line(const LineSeg& a, const LineSeg& b, bool extend_a) {
    const double x1 = a.p0.x, y1 = a.p0.y, x2 = a.p1.x, y2 = a.p1.y;
    const double x3 = b.p0.x, y3 = b.p0.y, x4 = b.p1.x, y4 = b.p1.y;
    const double d = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    // The raw cross product of the directions: parallel, collinear or zero length.
    if (std::abs(d) < PARALLEL_CROSS) {
        return {};
    }
    // t runs along a and u along b. For a from (0, 0) to (4, 0) and b from (1, -1) to (1, 1), d =
    // 8, t = 2/8 = 0.25 and u = 4/8 = 0.5, which gives (1, 0).
    const double t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / d;
    const double u = -((x1 - x2) * (y1 - y3) - (y1 - y2) * (x1 - x3)) / d;
    if (!extend_a && !in_window(t)) {
        return {};
    }
    if (!in_window(u)) {
        return {};
    }
    return {Pt{x1 + t * (x2 - x1), y1 + t * (y2 - y1)}};
}

std::vector<Pt> detail::line_circle(Pt p0, Pt p1, Pt c, double r, bool extend) {
    const double dx = p1.x - p0.x;
    const double dy = p1.y - p0.y;
    const double fx = p0.x - c.x;
    const double fy = p0.y - c.y;
    const double A = dx * dx + dy * dy;
    // A is the squared length and a divisor below, so a segment that is practically a point must
    // leave here.
    if (A < POINT_SQUARED_LENGTH) {
        return {};
    }
    const double B = 2 * (fx * dx + fy * dy);
    const double C = fx * fx + fy * fy - r * r;
    // Putting p0 + t*(dx, dy) into the circle's equation gives A*t^2 + B*t + C = 0. From (-2, 0)
    // to (2, 0) with the unit circle at the origin, A = 16, B = -16, C = 3 and disc = 64, so t is
    // 0.25 and 0.75.
    const double disc = B * B - 4 * A * C;
    if (disc < -TANGENT_DISCRIMINANT) {
        return {};
    }
    // A slightly negative discriminant is a tangent.
    const double s = std::sqrt(std::max(0.0, disc));
    std::vector<Pt> pts;
    // A is positive, so the smaller root comes first and the points follow the direction of
    // travel.
    for (const double t : {(-B - s) / (2 * A), (-B + s) / (2 * A)}) {
        if (extend || in_window(t)) {
            pts.push_back({p0.x + t * dx, p0.y + t * dy});
        }
    }
    if (pts.size() == 2 && dist(pts[0], pts[1]) < EPS) {
        pts.pop_back();
    }
    return pts;
}

std::vector<Pt> detail::circle_circle(Pt c1, double r1, Pt c2, double r2) {
    const double d = dist(c1, c2);
    // Rules out centres that coincide, which would make d a zero divisor, circles too far apart,
    // and one lying inside the other. The EPS margins let touching circles through despite
    // rounding.
    if (d < SAME_CENTRE || d > r1 + r2 + EPS || d < std::abs(r1 - r2) - EPS) {
        return {};
    }
    // a is the signed distance from c1 to the common chord, h half that chord. With both radii 5
    // and centres (0, 0) and (8, 0), a = 4 and h = 3, giving (4, -3), then (4, 3).
    const double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
    // For touching circles the difference can fall just below zero; the clamp keeps the root from
    // becoming NaN.
    const double h = std::sqrt(std::max(0.0, r1 * r1 - a * a));
    const Pt m{c1.x + a * (c2.x - c1.x) / d, c1.y + a * (c2.y - c1.y) / d};
    // Half the chord, a quarter turn clockwise from the direction c1 -> c2.
    const double ox = h * (c2.y - c1.y) / d;
    const double oy = -h * (c2.x - c1.x) / d;
    std::vector<Pt> pts{{m.x + ox, m.y + oy}};
    if (h > EPS) {
        pts.push_back({m.x - ox, m.y - oy});
    }
    return pts;
}

std::vector<Pt> seg_intersections(const Seg& a, const Seg& b) {
    const auto* la = std::get_if<LineSeg>(&a);
    const auto* lb = std::get_if<LineSeg>(&b);
    if (la && lb) {
        return line_line(*la, *lb);
    }
    if (la) {
        return line_arc(*la, std::get<ArcSeg>(b));
    }
    if (lb) {
        return line_arc(*lb, std::get<ArcSeg>(a));
    }
    const ArcSeg& arc_a = std::get<ArcSeg>(a);
    const ArcSeg& arc_b = std::get<ArcSeg>(b);
    // b is asked only about the points a keeps.
    return on_arc(on_arc(detail::circle_circle(arc_a.c, arc_a.r, arc_b.c, arc_b.r), arc_a), arc_b);
}

std::vector<Pt> segs_intersections(const std::vector<Seg>& segs1, const std::vector<Seg>& segs2) {
    // The second list's boxes are worked out once here, as they are needed again for each segment
    // of the first.
    std::vector<Box> boxes2;
    boxes2.reserve(segs2.size());
    for (const Seg& s2 : segs2) {
        boxes2.push_back(bbox(s2));
    }
    std::vector<Pt> pts;
    for (const Seg& s1 : segs1) {
        const Box box1 = bbox(s1);
        for (size_t i = 0; i < segs2.size(); ++i) {
            if (bbox_overlap(box1, boxes2[i], SEGMENT_BOX_MARGIN)) {
                const std::vector<Pt> found = seg_intersections(s1, segs2[i]);
                pts.insert(pts.end(), found.begin(), found.end());
            }
        }
    }
    return pts;
}

}  // namespace zorncad::geom
