/*
 * Pins the point arithmetic that other geometry builds on: distance, interpolation, angles, turn
 * direction and the circle through three points. The functions are free of state, so the tests are
 * independent of each other. Expected values are compared exactly, and for angle wrapping bit by
 * bit, because the sign of a zero matters there.
 */
#include "geom/core/points.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace zorncad::geom {
namespace {

constexpr double pi = std::numbers::pi;

// Plain == treats 0.0 and -0.0 as equal; comparing the bits tells them apart.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

TEST(Points, Constants) {
    EXPECT_EQ(TAU, 6.283185307179586);
    EXPECT_EQ(EPS, 1e-9);
}

TEST(Points, DistAndLerp) {
    EXPECT_EQ(dist({0, 0}, {3, 4}), 5.0);
    EXPECT_EQ(dist({1.5, -2}, {4, 7.25}), 9.5818839483684);  // hypot, not sqrt of squares
    EXPECT_EQ(dist({2, 3}, {2, 3}), 0.0);
    EXPECT_EQ(lerp({0, 0}, {10, 20}, 0.25), (Pt{2.5, 5.0}));
    // The parameter is not clamped: -1 and 2 extrapolate beyond the two points.
    EXPECT_EQ(lerp({0, 0}, {10, 20}, -1), (Pt{-10.0, -20.0}));
    EXPECT_EQ(lerp({0, 0}, {10, 20}, 2), (Pt{20.0, 40.0}));
    EXPECT_EQ(lerp({1, 2}, {4, -6}, 0.3), (Pt{1.9, -0.3999999999999999}));
}

// The angle is that of the second point seen from the first, from -pi to pi: straight down is -pi
// / 2, not 3 pi / 2. Equal points have no direction and give 0.
TEST(Points, AngOf) {
    EXPECT_EQ(ang_of({1, 1}, {1, 2}), 1.5707963267948966);
    EXPECT_EQ(ang_of({0, 0}, {-1, 0}), pi);
    EXPECT_EQ(ang_of({0, 0}, {0, -1}), -pi / 2);
    EXPECT_EQ(ang_of({2, 3}, {2, 3}), 0.0);
}

// 7.0 loses one turn (7 - 6.2832 = 0.7168) and -7.0 gains two. Callers cannot count on a result
// below TAU, since a tiny negative angle comes back as TAU itself.
TEST(Points, NormAngWrapsIntoOneTurn) {
    struct Case {
        double a;
        double want;
    };
    const Case cases[] = {
        {-pi / 2, 4.71238898038469},
        {7.0, 0.7168146928204138},
        {-7.0, 5.5663706143591725},
        {TAU, 0.0},
        {3 * TAU, 0.0},
        {-TAU, -0.0},   // negative whole turns keep the sign of zero
        {-1e-20, TAU},  // the sum rounds up to a full turn
        {0.5, 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(same_bits(norm_ang(c.a), c.want)) << c.a << " -> " << norm_ang(c.a);
    }
}

// Positive means a left turn at the first point. The size is twice the triangle's area: legs 2 and
// 3 from (1, 1) give 6.
TEST(Points, CrossSign) {
    EXPECT_EQ(cross({0, 0}, {1, 0}, {0, 1}), 1.0);
    EXPECT_EQ(cross({0, 0}, {0, 1}, {1, 0}), -1.0);
    EXPECT_EQ(cross({0, 0}, {1, 1}, {2, 2}), 0.0);
    EXPECT_EQ(cross({1, 1}, {3, 1}, {1, 4}), 6.0);
}

// The cut-off for collinear points is absolute, not relative to size. The same right triangle has
// a cross product of 1e-12 with legs of 1e-6 and gets a circle, but 1e-14 with legs of 1e-7 and
// gets none.
TEST(Points, Circle3pt) {
    struct Case {
        const char* name;
        Pt p1, p2, p3;
        bool found;
        Pt centre;
        double r;
    };
    const Case cases[] = {
        {"unit", {1, 0}, {0, 1}, {-1, 0}, true, {0.0, 0.0}, 1.0},
        {"radius 3", {3, 0}, {0, 3}, {-3, 0}, true, {0.0, 0.0}, 3.0},
        {"general", {2, 1}, {5, 4}, {7, -3}, true, {5.611111111111111, 0.3888888888888889}, 3.6624554941887797},
        {"tiny but above the absolute threshold",
         {0, 0},
         {1e-6, 0},
         {0, 1e-6},
         true,
         {5e-07, 5e-07},
         7.071067811865475e-07},
        {"tiny below the absolute threshold", {0, 0}, {1e-7, 0}, {0, 1e-7}, false, {}, 0},
        {"collinear", {0, 0}, {1, 1}, {2, 2}, false, {}, 0},
        {"two equal points", {4, 5}, {4, 5}, {1, 0}, false, {}, 0},
    };
    for (const Case& c : cases) {
        const auto circle = circle_3pt(c.p1, c.p2, c.p3);
        // A wrong found flag ends the test here, so the zero centre and radius in the rows without
        // a circle are never compared.
        ASSERT_EQ(circle.has_value(), c.found) << c.name;
        if (circle) {
            EXPECT_EQ(circle->first, c.centre) << c.name;
            EXPECT_EQ(circle->second, c.r) << c.name;
        }
    }
}

}  // namespace
}  // namespace zorncad::geom
