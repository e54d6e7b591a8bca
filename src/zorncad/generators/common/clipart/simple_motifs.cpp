// Star, heart, cross, pine tree and mountains.
#include <cmath>
#include <numbers>

#include "geos/build.h"
#include "zorncad/generators/common/clipart/clipart_kit.h"
#include "zorncad/generators/common/clipart/motifs.h"

namespace zorncad::generators::common::clipart {

using std::numbers::pi;

// Ten corners, 36 degrees apart from straight up, alternate between radius 1 and 0.42: i = 0 is
// the top tip at (0, 1), i = 1 the notch at 126 degrees.
geos::Geometry art_star() {
    Points pts;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 1.0 : 0.42;
        const double a = pi / 2 + i * pi / 5;
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return detail::_poly(pts);
}

geos::Geometry art_heart() {
    constexpr int SAMPLES = 240;
    Points pts;
    for (int i = 0; i < SAMPLES; ++i) {
        // t stops one step short of a full turn, so the first point is not repeated. t = 0 gives
        // the notch (0, 5), t = pi the bottom tip at y = -17.
        const double t = 2 * pi * i / SAMPLES;
        const double s = std::sin(t);
        pts.push_back({16 * s * s * s, 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)});
    }
    return detail::_poly(pts);
}

geos::Geometry art_cross() { return unite(geos::box(-0.16, -1, 0.16, 1), geos::box(-0.6, 0.2, 0.6, 0.52)); }

// Each tier starts below the tip of the one under it (0.05 against 0.35, 0.42 against 0.7) and the
// trunk runs 0.05 into the lowest, so the union is one piece.
geos::Geometry art_tree() {
    return unite(detail::_poly({{-0.8, -0.35}, {0.8, -0.35}, {0, 0.35}}),
                 detail::_poly({{-0.62, 0.05}, {0.62, 0.05}, {0, 0.7}}),
                 detail::_poly({{-0.44, 0.42}, {0.44, 0.42}, {0, 1.0}}), geos::box(-0.12, -0.75, 0.12, -0.3));
}

geos::Geometry art_mountains() {
    return unite(detail::_poly({{-1.4, 0}, {-0.45, 0.95}, {0.3, 0}}), detail::_poly({{-0.3, 0}, {0.55, 0.7}, {1.4, 0}}),
                 geos::box(-1.4, -0.12, 1.4, 0));
}

}  // namespace zorncad::generators::common::clipart
