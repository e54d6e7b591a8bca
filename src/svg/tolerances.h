#pragma once
// The tolerances of the SVG layer, each named once with what it means and in
// which unit. Lengths are user units.
namespace svg {

// Fraction of the other coefficients of a quadratic below which its square
// term is none, so the equation is linear.
inline constexpr double NO_SQUARE_TERM = 1e-12;
// The smallest scale the square term is compared against, so that
// coefficients that are all zero still compare.
inline constexpr double SMALLEST_SCALE = 1e-300;
// User units: the precision a subpath is measured to when none is given.
inline constexpr double MEASURE_PRECISION = 1e-3;

}  // namespace svg
