/*
 * Does the arithmetic of the segment model: composing and inverting affine maps, evaluating and
 * transforming segments, and finding tight bounding boxes. A box starts from a segment's two ends
 * and grows by the points where x or y turns, which are found as curve parameters and evaluated
 * with Segment::point. Transforms map control points and arc axes instead of sampled points, so a
 * segment keeps its kind and its parameter.
 */
#include "svg/geometry.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "base/angles.h"
#include "svg/tolerances.h"

namespace svg {

namespace {

Pt lerp(Pt a, Pt b, double s) { return {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s}; }

void widen(base::Box& box, Pt p) { box = base::merged(box, base::Box{p.x, p.y, p.x, p.y}); }

// The curve parameters in (0, 1) where a + b s + c s^2 = 0: where a coordinate of a
// Bezier curve turns.
template <typename Take>
void roots_in_unit(double a, double b, double c, Take take) {
    // The ends are left out because Segment::add_to has already added them.
    const auto keep = [&](double s) {
        if (s > 0.0 && s < 1.0) take(s);
    };
    // With c tiny beside a and b, dividing by it would ruin the roots, so the equation is solved
    // as a linear one. Quadratic curves pass c = 0 to come this way.
    if (std::fabs(c) < NO_SQUARE_TERM * (std::fabs(a) + std::fabs(b) + SMALLEST_SCALE)) {
        if (b != 0.0) keep(-a / b);
        return;
    }
    const double disc = b * b - 4.0 * a * c;
    // No real root means that the coordinate never turns. A discriminant of 0 gives the same root
    // twice, which does no harm when widening a box.
    if (disc < 0.0) return;
    const double root = std::sqrt(disc);
    keep((-b + root) / (2.0 * c));
    keep((-b - root) / (2.0 * c));
}

}  // namespace

// A positive angle turns the x axis towards +y, which is clockwise on screen as Y points down: 90
// degrees takes (1, 0) to (0, 1).
Matrix Matrix::rotate_deg(double degrees) {
    const double r = base::radians(degrees);
    const double cs = std::cos(r);
    const double sn = std::sin(r);
    return {cs, sn, -sn, cs, 0.0, 0.0};
}

Matrix Matrix::skew_x_deg(double degrees) { return {1.0, 0.0, std::tan(base::radians(degrees)), 1.0, 0.0, 0.0}; }

Matrix Matrix::skew_y_deg(double degrees) { return {1.0, std::tan(base::radians(degrees)), 0.0, 1.0, 0.0, 0.0}; }

// The order matters: scale(2, 2) * translate(10, 0) has e = 20, since the shift is scaled too,
// while translate(10, 0) * scale(2, 2) has e = 10.
Matrix operator*(const Matrix& m, const Matrix& n) {
    return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,       m.a * n.c + m.c * n.d,
            m.b * n.c + m.d * n.d, m.a * n.e + m.c * n.f + m.e, m.b * n.e + m.d * n.f + m.f};
}

Pt Segment::point(double s) const {
    switch (kind) {
    case SegKind::Line: return lerp(p0, p1, s);
    case SegKind::Quad: {
        const double r = 1.0 - s;
        return {r * r * p0.x + 2.0 * r * s * c1.x + s * s * p1.x, r * r * p0.y + 2.0 * r * s * c1.y + s * s * p1.y};
    }
    case SegKind::Cubic: {
        const double r = 1.0 - s;
        const double w0 = r * r * r;
        const double w1 = 3.0 * r * r * s;
        const double w2 = 3.0 * r * s * s;
        const double w3 = s * s * s;
        return {w0 * p0.x + w1 * c1.x + w2 * c2.x + w3 * p1.x, w0 * p0.y + w1 * c1.y + w2 * c2.y + w3 * p1.y};
    }
    case SegKind::Arc: {
        // The ends are stored exactly, so the evaluation keeps them bit for bit.
        if (s <= 0.0) return p0;
        if (s >= 1.0) return p1;
        const double theta = arc.theta0 + arc.dtheta * s;
        const double cs = std::cos(theta);
        const double sn = std::sin(theta);
        return {arc.centre.x + arc.u.x * cs + arc.v.x * sn, arc.centre.y + arc.u.y * cs + arc.v.y * sn};
    }
    }
    return p1;
}

std::optional<Matrix> Matrix::inverse() const {
    const double det = a * d - b * c;
    // Coefficients large enough to overflow give an infinite or NaN determinant, which is refused
    // like a zero one.
    if (!std::isfinite(det) || det == 0.0) return std::nullopt;
    // The last two terms undo the shift in the inverted axes. For x' = 2x + 10, with the same
    // scale in y, det is 4 and e is -20 / 4 = -5, so x = 0.5x' - 5.
    const Matrix inv{d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
    return inv;
}

// Control points are not added themselves, because a curve may stay well short of them.
void Segment::add_to(base::Box& box) const {
    widen(box, p0);
    widen(box, p1);
    const auto at = [&](double s) { widen(box, point(s)); };
    switch (kind) {
    case SegKind::Line: break;
    case SegKind::Quad:
        // B'(s) / 2 = (c1 - p0) + (p0 - 2 c1 + p1) s
        roots_in_unit(c1.x - p0.x, p0.x - 2 * c1.x + p1.x, 0.0, at);
        // For y values 0, 10, 0 this solves 10 - 20s = 0, so s = 0.5 and the box reaches y = 5,
        // not 10.
        roots_in_unit(c1.y - p0.y, p0.y - 2 * c1.y + p1.y, 0.0, at);
        break;
    case SegKind::Cubic: {
        // B'(s) / 3 = A + 2 B s + C s^2 with A = c1 - p0, B = c2 - 2 c1 + p0, C = p1 - 3 c2 + 3 c1 - p0
        const auto axis = [&](double q0, double q1, double q2, double q3) {
            roots_in_unit(q1 - q0, 2.0 * (q2 - 2.0 * q1 + q0), q3 - 3.0 * q2 + 3.0 * q1 - q0, at);
        };
        axis(p0.x, c1.x, c2.x, p1.x);
        axis(p0.y, c1.y, c2.y, p1.y);
        break;
    }
    case SegKind::Arc: {
        // x(theta) = cx + ux cos + vx sin turns where tan(theta) = vx / ux, and every half turn after.
        if (arc.dtheta == 0.0) break;
        for (const double phase : {std::atan2(arc.v.x, arc.u.x), std::atan2(arc.v.y, arc.u.y)}) {
            // The phase lies within -pi to pi, so these nine half turns cover every turning angle
            // from -3 pi to 3 pi.
            for (int k = -4; k <= 4; ++k) {
                // Dividing by the signed sweep also serves arcs that run backwards. For a half
                // circle from angle 0 to pi with u = (10, 0) and v = (0, 10), the y phase is pi /
                // 2, which gives s = 0.5.
                const double s = (phase + k * std::numbers::pi - arc.theta0) / arc.dtheta;
                if (s > 0.0 && s < 1.0) at(s);
            }
        }
        break;
    }
    }
}

void Path::add_to(base::Box& box, const Matrix& m) const {
    const bool identity = m == Matrix();
    // Each segment is mapped before it is measured; mapping a finished box instead would give a
    // looser one under rotation or skew.
    for (const Subpath& sp : subpaths)
        for (const Segment& seg : sp.segments) (identity ? seg : seg.transformed(m)).add_to(box);
}

Segment Segment::transformed(const Matrix& m) const {
    Segment out = *this;
    out.p0 = m.apply(p0);
    out.c1 = m.apply(c1);
    out.c2 = m.apply(c2);
    out.p1 = m.apply(p1);
    out.arc.centre = m.apply(arc.centre);
    // The half-axes are directions, so the translation must not touch them. The angles stay as
    // they are, because the mapped axes carry the whole change.
    out.arc.u = m.apply_vector(arc.u);
    out.arc.v = m.apply_vector(arc.v);
    return out;
}

Path Path::transformed(const Matrix& m) && {
    for (Subpath& sp : subpaths) {
        sp.start = m.apply(sp.start);
        for (Segment& seg : sp.segments) seg = seg.transformed(m);
    }
    // *this is an lvalue even in this overload, so without the move the subpaths would be copied.
    return std::move(*this);
}

Path Path::transformed(const Matrix& m) const& {
    Path out;
    // The error text goes along, so a transformed copy still tells that its path data was cut
    // short.
    out.error = error;
    out.subpaths.reserve(subpaths.size());
    for (const Subpath& sp : subpaths) {
        Subpath t;
        t.start = m.apply(sp.start);
        t.segments.reserve(sp.segments.size());
        for (const Segment& seg : sp.segments) t.segments.push_back(seg.transformed(m));
        out.subpaths.push_back(std::move(t));
    }
    return out;
}

}  // namespace svg
