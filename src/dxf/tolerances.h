#pragma once
// The tolerances of the DXF layer, each named once with what it means and in
// which unit. Lengths are drawing units; angles are radians.
namespace dxf {

// Fraction of a curve's largest coordinate below which doubles no longer
// resolve its points, so no finer tolerance is followed.
inline constexpr double COORDINATE_ROUNDING = 1e-12;
// Radians: a sweep this close to none or to a full turn is a full turn.
inline constexpr double TURN_ROUNDING = 1e-12;
// Radians: ellipse parameters this close to a full turn apart mean one. Three
// decimals of a turn are 6.283, 0.00019 short of it.
inline constexpr double FULL_TURN_ROUNDING = 2e-4;
// Fraction of the longer of two axes by which their lengths, and of its square
// by which their dot product, may differ from equal and at right angles while
// the axes still count as conformal.
inline constexpr double CONFORMAL_SLACK = 1e-9;

}  // namespace dxf
