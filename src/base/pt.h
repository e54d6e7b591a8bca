#pragma once
// Plane points and boxes. Lengths are inches, Y points up.
#include <limits>

namespace base {

struct Pt {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const Pt&, const Pt&) = default;
};

// Axis-aligned box (x0, y0) smallest corner, (x1, y1) largest corner.
// The box of nothing is (+inf, +inf, -inf, -inf): it is empty and overlaps nothing.
struct Box {
    double x0 = std::numeric_limits<double>::infinity();
    double y0 = std::numeric_limits<double>::infinity();
    double x1 = -std::numeric_limits<double>::infinity();
    double y1 = -std::numeric_limits<double>::infinity();
    bool empty() const { return x0 > x1 || y0 > y1; }
    friend bool operator==(const Box&, const Box&) = default;
};

}  // namespace base
