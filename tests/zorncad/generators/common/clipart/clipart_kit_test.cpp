// The drawing kit of the clipart: Bezier samples, ellipses and raw polygons.
#include "zorncad/generators/common/clipart/clipart_kit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorncad::generators::common::clipart {
namespace {

TEST(ClipartKit, BezierSamplesRunFromStartToEnd) {
    const Points pts = detail::_bez({0, 0}, {0, 1}, {1, 1}, {1, 0});
    ASSERT_EQ(pts.size(), 25u);
    EXPECT_EQ(pts.front(), (Pt{0, 0}));
    EXPECT_EQ(pts.back(), (Pt{1, 0}));
    EXPECT_NEAR(pts[12].x, 0.5, 1e-15);
    EXPECT_NEAR(pts[12].y, 0.75, 1e-15);

    // One step: the control points have no effect.
    const Points two = detail::_bez({2, 3}, {9, 9}, {-9, -9}, {4, 5}, 1);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], (Pt{2, 3}));
    EXPECT_EQ(two[1], (Pt{4, 5}));
}

TEST(ClipartKit, EllipsesAreTurnedAboutTheirCentre) {
    const geos::Geometry unit = detail::_ell(0, 0, 1, 1);
    const std::vector<Pt> ring = unit.exterior().coords();
    EXPECT_EQ(ring.size(), 257u);  // 256 sides and the closing point
    for (const Pt& p : ring) EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-12);

    // A quarter turn swaps the axes.
    const base::Box b = detail::_ell(1, 2, 0.5, 0.25, 90).bounds();
    EXPECT_NEAR(b.x0, 0.75, 1e-12);
    EXPECT_NEAR(b.y0, 1.5, 1e-12);
    EXPECT_NEAR(b.x1, 1.25, 1e-12);
    EXPECT_NEAR(b.y1, 2.5, 1e-12);
}

TEST(ClipartKit, PolygonsAreTakenAsDrawn) {
    // A bow tie stays invalid: only the lookup cleans art.
    const geos::Geometry bow = detail::_poly({{0, 0}, {1, 1}, {1, 0}, {0, 1}});
    EXPECT_FALSE(bow.is_valid());
    EXPECT_EQ(bow.exterior().coords().size(), 5u);
}

}  // namespace
}  // namespace zorncad::generators::common::clipart
