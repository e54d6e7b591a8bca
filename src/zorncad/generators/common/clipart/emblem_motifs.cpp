// Sun, flag, anchor and horseshoe.
#include <cmath>
#include <numbers>
#include <vector>

#include "geos/build.h"
#include "zorncad/generators/common/clipart/clipart_kit.h"
#include "zorncad/generators/common/clipart/motifs.h"

namespace zorncad::generators::common::clipart {

namespace {

using std::numbers::pi;

// One horizontal edge of the flag's cloth at base height y: a full sine
// period across the width, so that every edge runs parallel to the others.
Points wave(double y) {
    Points pts;
    // The 21 points run from x = -0.6 to x = 1.0. At i = 5 the sine is 1, so the point is (-0.2, y
    // + 0.08).
    for (int i = 0; i <= 20; ++i) pts.push_back({i / 20.0 * 1.6 - 0.6, y + 0.08 * std::sin(i / 20.0 * 2 * pi)});
    return pts;
}

// The band between two waves: the wave at y_first left to right, then the
// wave at y_second right to left.
geos::Geometry band(double y_first, double y_second) {
    const Points second = wave(y_second);
    // The second wave is reversed so that the outline goes round the band; in the same direction,
    // the joining edges would cross it.
    return detail::_poly(concat({wave(y_first), Points(second.rbegin(), second.rend())}));
}

}  // namespace

geos::Geometry art_sun() {
    std::vector<geos::Geometry> parts;
    parts.push_back(disc({0, 0}, 0.5, 64));
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * pi * i / 12;
        // The ray bases lie at radius 0.45, inside the disc of 0.5, so each ray overlaps it. A
        // base spans 0.24 radians while the rays are about 0.52 apart, which keeps them from
        // touching.
        parts.push_back(detail::_poly({{0.45 * std::cos(a + 0.12), 0.45 * std::sin(a + 0.12)},
                                       {1.0 * std::cos(a), 1.0 * std::sin(a)},
                                       {0.45 * std::cos(a - 0.12), 0.45 * std::sin(a - 0.12)}}));
    }
    return union_all(std::move(parts));
}

geos::Geometry art_flag() {
    std::vector<geos::Geometry> stripes;
    for (int i = 0; i < 5; ++i) {
        // These bands are gaps to be cut, not cloth: for i = 0 the gap runs from 0.12 to 0.17, for
        // i = 4 from 0.80 to 0.85. Five gaps leave six bars.
        const double base = 0.05 + 0.17 * i;
        stripes.push_back(band(base + 0.07, base + 0.12));
    }
    const geos::Geometry canton = geos::box(-0.6, 0.5, 0.1, 0.92);
    std::vector<geos::Geometry> stars;
    for (int i = 0; i < 5; ++i) {
        // Each star is scaled about the origin before its move, since scaling afterwards would
        // shrink the offset too. The top row reaches 0.86 + 0.055 = 0.915, just inside the
        // canton's edge at 0.92.
        for (int j = 0; j < 3; ++j)
            stars.push_back(moved(scaled(art_star(), 0.055, 0.055), -0.5 + 0.13 * i, 0.6 + 0.13 * j));
    }
    geos::Geometry pole = unite(geos::box(-0.7, -1.0, -0.62, 1.0), disc({-0.66, 1.03}, 0.06, 16));
    const geos::Geometry cloth = band(0.9, 0.05);
    // The canton is taken out of the gaps so that it stays solid, then added to the cloth to fill
    // the parts beyond the wavy edge. The stars must be cut after this, or the canton would fill
    // them.
    const geos::Geometry body = plus(minus(cloth, minus(union_all(std::move(stripes)), canton)), canton);
    return unite(std::move(pole), minus(body, union_all(std::move(stars))));
}

geos::Geometry art_anchor() {
    geos::Geometry eye = minus(disc({0, 0.85}, 0.2, 48), disc({0, 0.85}, 0.1, 48));
    // The box removes the upper half of the ring, leaving an arc whose ends lie on y = -0.25,
    // where the fluke bases meet them.
    geos::Geometry arms =
        minus(minus(disc({0, -0.25}, 0.68, 96), disc({0, -0.25}, 0.55, 96)), geos::box(-1, -0.25, 1, 1));
    geos::Geometry flukes = unite(detail::_poly({{-0.72, -0.25}, {-0.5, -0.25}, {-0.62, -0.05}}),
                                  detail::_poly({{0.72, -0.25}, {0.5, -0.25}, {0.62, -0.05}}));
    // The shank's top at 0.66 overlaps the eye, whose lower edge is at 0.65. Its foot at -0.75
    // stops 0.05 above the inside of the arms at -0.8, which keeps the two pieces apart.
    return unite(std::move(eye), geos::box(-0.07, -0.75, 0.07, 0.66), geos::box(-0.42, 0.42, 0.42, 0.54),
                 std::move(arms), std::move(flukes));
}

geos::Geometry art_horseshoe() {
    const geos::Geometry ring = minus(disc({0, 0}, 1.0, 96), disc({0, 0}, 0.62, 96));
    // The first box opens the ring at the bottom, and the second trims both ends flat at y =
    // -0.75.
    const geos::Geometry shoe = minus(minus(ring, geos::box(-0.45, -1.2, 0.45, -0.2)), geos::box(-2, -2, 2, -0.75));
    std::vector<geos::Geometry> nails;
    // The angles pair up about 90 degrees, such as -20 with 200, so the holes are symmetric. The
    // radius 0.81 is the middle of the band from 0.62 to 1.0.
    for (double deg : {-20.0, 15.0, 50.0, 130.0, 165.0, 200.0}) {
        const double d = deg * pi / 180;
        nails.push_back(disc({0.81 * std::cos(d), 0.81 * std::sin(d)}, 0.06, 24));
    }
    return minus(shoe, union_all(std::move(nails)));
}

}  // namespace zorncad::generators::common::clipart
