#pragma once
// Finger joints of flat box panels: along an edge of length L with n fingers,
// n equal positions of width L / n alternate between slots (material removed
// t deep) and fingers. Two edges mate when they have the same count and
// opposite parity. Inches.
#include <string_view>
#include <vector>

#include "geos/geometry.h"

namespace zorncad::generators::parts {

// Most fingers one edge may get; a finger width that would give more is
// refused rather than building millions of slots.
inline constexpr double MAX_FINGERS_PER_EDGE = 1000;

namespace detail {

// The finger count for an edge of n finger widths: n rounded half to even,
// at least 3, made odd by going up (2.5 -> 3, 3.5 -> 5, 8.0 -> 9). ValueError
// for n above MAX_FINGERS_PER_EDGE or not a number.
long long _odd(double n);

// The slot boxes along one edge starting at (x0, y0) and running `length`
// along +X (horizontal) or +Y, in position order. `which` "even" slots
// positions 0, 2, ...; any other text positions 1, 3, .... inward is +1 when
// the panel lies on the +Y (horizontal) or +X side of the edge, -1 otherwise.
// Each slot is exactly t deep into the panel and overcuts 0.01 outward, and
// the end positions overcut 0.01 past the corners, so no sliver is left.
std::vector<geos::Geometry> _finger_cuts(double x0, double y0, double length, bool horizontal, double t, long long n,
                                         std::string_view which, int inward);

}  // namespace detail

// The fingers of one panel edge: "b" (y = 0), "t" (y = h), "l" (x = 0) or "r"
// (x = w); other codes are ignored.
struct EdgeFingers {
    std::string_view code;
    long long n;
    std::string_view which;
};

// The panel box from (0, 0) to (w, h) with the slots of `edges` removed;
// edges not listed stay straight.
geos::Geometry panel(double w, double h, const std::vector<EdgeFingers>& edges, double t);

}  // namespace zorncad::generators::parts
