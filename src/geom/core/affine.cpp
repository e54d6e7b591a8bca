/*
 * Builds plane transforms, chains and inverts them, and maps points through them. Turning, scaling
 * and mirroring share one scheme: a matrix about the origin is placed between two translations, so
 * they rely on operator* applying its right-hand side first. Results are new values, and
 * degenerate input to the inverse or the mirror yields the identity instead of an error.
 */
#include "geom/core/affine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/errors.h"
#include "geom/core/tolerances.h"

namespace zorncad::geom {

std::array<double, 6> Affine::tolist() const { return {a, b, c, d, e, f}; }

Pt Affine::apply(Pt p) const { return {(a * p.x + c * p.y) + e, (b * p.x + d * p.y) + f}; }

Affine Affine::operator*(const Affine& o) const {
    const Affine& s = *this;
    // The last two terms send o's translation through s's linear part: scale(2) * translate(1, 0)
    // takes the origin to (2, 0), the reverse order to (1, 0).
    return {s.a * o.a + s.c * o.b, s.b * o.a + s.d * o.b,       s.a * o.c + s.c * o.d,
            s.b * o.c + s.d * o.d, s.a * o.e + s.c * o.f + s.e, s.b * o.e + s.d * o.f + s.f};
}

double Affine::det() const { return a * d - b * c; }

double Affine::scale_factor() const { return std::sqrt(std::abs(det())); }

bool Affine::is_similarity(double tol) const {
    const double lx = std::hypot(a, b);
    const double ly = std::hypot(c, d);
    // The negated less-than makes a NaN difference fail too.
    if (!(std::abs(lx - ly) < tol * std::max(1.0, lx))) {
        return false;
    }
    // Equal lengths alone would admit a skew: (1, 0) and (0.6, 0.8) both measure 1, but their dot
    // product is 0.6.
    const double dot = a * c + b * d;
    return std::abs(dot) < tol * std::max(1.0, lx * ly);
}

Affine Affine::inverse() const {
    const double D = det();
    // A singular transform has no inverse: the identity stands in, by design.
    if (std::abs(D) < SINGULAR_DETERMINANT) {
        return {};
    }
    const double ia = d / D;
    const double ib = -b / D;
    const double ic = -c / D;
    const double id = a / D;
    return {ia, ib, ic, id, -(ia * e + ic * f), -(ib * e + id * f)};
}

Affine Affine::fromlist(std::span<const double> l) {
    if (l.size() > 6) {
        throw base::ValueError("A transform takes at most 6 values, got " + std::to_string(l.size()) + ".");
    }
    std::array<double, 6> v = Affine{}.tolist();
    // The size check must come first, since v has six slots. A list holding just 2 sets a and
    // leaves the rest at the identity.
    std::copy(l.begin(), l.end(), v.begin());
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

Affine Affine::translate(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }

Affine Affine::rotate(double ang, Pt about) {
    const double co = std::cos(ang);
    const double si = std::sin(ang);
    const Affine R{co, si, -si, co, 0, 0};
    // Read from the right: a quarter turn about (1, 0) takes (2, 0) to (1, 0), then (0, 1), then
    // (1, 1).
    return (translate(about.x, about.y) * R) * translate(-about.x, -about.y);
}

Affine Affine::scale(double sx, std::optional<double> sy, Pt about) {
    const Affine S{sx, 0, 0, sy.value_or(sx), 0, 0};
    return (translate(about.x, about.y) * S) * translate(-about.x, -about.y);
}

Affine Affine::mirror(Pt p0, Pt p1) {
    const double dx = p1.x - p0.x;
    const double dy = p1.y - p0.y;
    const double L = std::hypot(dx, dy);
    if (L < EPS) {
        return {};
    }
    const double ux = dx / L;
    const double uy = dy / L;
    // 2*u*u^T - I: reflection across the line through the origin along u.
    const double A = 2 * ux * ux - 1;
    const double B = 2 * ux * uy;
    const double D = 2 * uy * uy - 1;
    // For an axis along X, u = (1, 0) gives A = 1, B = 0, D = -1, so only y changes sign.
    const Affine M{A, B, B, D, 0, 0};
    return (translate(p0.x, p0.y) * M) * translate(-p0.x, -p0.y);
}

}  // namespace zorncad::geom
