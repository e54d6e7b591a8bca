#pragma once
// Points, angles and the two constants the geometry core is built on.
// Lengths are inches, Y points up, angles are radians counter-clockwise from +X.
// Every function is pure and fails on no finite input.
#include <numbers>
#include <optional>
#include <utility>

#include "base/pt.h"

namespace zorncad::geom {

using Pt = base::Pt;
using Box = base::Box;

// The full turn: 2.0 times the double nearest pi.
inline constexpr double TAU = 2.0 * std::numbers::pi;
// Lengths (inches) below this count as zero.
inline constexpr double EPS = 1e-9;

// Distance from p to q, through hypot (not sqrt of a sum of squares).
double dist(Pt p, Pt q);

// p + t*(q - p), t not clamped: outside [0, 1] it extrapolates along the line.
Pt lerp(Pt p, Pt q, double t);

// Angle of the direction from c to p, in (-pi, pi]; 0.0 when p equals c.
double ang_of(Pt c, Pt p);

// a wrapped by whole turns into [0, TAU]. A tiny negative remainder rounds up
// to TAU itself, and a negative whole multiple of TAU gives -0.0.
double norm_ang(double a);

// z component of (a - o) x (b - o): positive when o -> a -> b turns
// counter-clockwise, zero when collinear.
double cross(Pt o, Pt a, Pt b);

// Circle through three points as (centre, radius), the radius measured to p1.
// Nothing when the points are collinear or two coincide (absolute 1e-12 test).
std::optional<std::pair<Pt, double>> circle_3pt(Pt p1, Pt p2, Pt p3);

}  // namespace zorncad::geom
