#pragma once
// Plane points and boxes. Lengths are inches, Y points up.
#include <algorithm>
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

// Whether the boxes share a point, boundaries included.
inline bool boxes_meet(const Box& a, const Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// The smallest box holding both; merging with the box of nothing changes nothing.
inline Box merged(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace base
