#pragma once
// Degrees and radians. One multiplication by a constant factor, the evaluation
// order of Python's math.degrees and math.radians, so every conversion in the
// program agrees to the last bit.
#include <numbers>

namespace base {

inline constexpr double DEGREES_PER_RADIAN = 180.0 / std::numbers::pi;
inline constexpr double RADIANS_PER_DEGREE = std::numbers::pi / 180.0;

constexpr double radians(double degrees) { return degrees * RADIANS_PER_DEGREE; }
constexpr double degrees(double radians) { return radians * DEGREES_PER_RADIAN; }

}  // namespace base
