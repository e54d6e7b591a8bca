#pragma once
// The one plane transform of the program. A point (x, y) maps to
//   x' = a*x + c*y + e,   y' = b*x + d*y + f
// so (a, b) is the image of the unit X direction, (c, d) that of unit Y and
// (e, f) that of the origin. A small immutable value: every operation that
// yields a transform yields a new one.
#include <array>
#include <optional>
#include <span>

#include "geom/core/points.h"
#include "geom/core/tolerances.h"

namespace zorncad::geom {

struct Affine {
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double e = 0.0;
    double f = 0.0;

    // The six fields in order [a, b, c, d, e, f] (the stored list form).
    std::array<double, 6> tolist() const;
    // Image of p: ((a*x + c*y) + e, (b*x + d*y) + f).
    Pt apply(Pt p) const;
    // s * o applies o first, then s. Chains evaluate from the left.
    Affine operator*(const Affine& o) const;
    // a*d - b*c; negative for a transform that mirrors.
    double det() const;
    // sqrt(|det|): the length factor of a similarity.
    double scale_factor() const;
    // True when the transform keeps shapes (rotation, uniform scale, mirror,
    // translation) within tol, relative once the lengths pass 1.
    bool is_similarity(double tol = SIMILARITY_TOL) const;
    // True when M only moves (a, b, c, d exactly the identity's).
    bool is_translation() const { return a == 1.0 && b == 0.0 && c == 0.0 && d == 1.0; }
    // The inverse; the identity (translation dropped) when |det| < 1e-15.
    Affine inverse() const;

    // Up to six values in field order; missing ones keep the identity's.
    // Throws base::ValueError for more than six values.
    static Affine fromlist(std::span<const double> l);
    static Affine translate(double dx, double dy);
    // Counter-clockwise turn by ang radians about `about`.
    static Affine rotate(double ang, Pt about = {});
    // Scale by sx along X and sy along Y (sy = sx when not given) about `about`.
    // Factors are not tested: 0 collapses, a negative factor mirrors.
    static Affine scale(double sx, std::optional<double> sy = std::nullopt, Pt about = {});
    // Reflection across the line through p0 and p1; the identity when the axis
    // is shorter than EPS.
    static Affine mirror(Pt p0, Pt p1);
};

}  // namespace zorncad::geom
