// The basic shape builders: exact vertices and bulges, degenerate sizes and
// the filled areas of the curved outlines.
#include "zorncad/generators/common/shapes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/errors.h"
#include "../shapes/shape_test_support.h"
#include "geom/entities/entity_circle.h"

namespace zorncad::generators::shapes {
namespace {

using geom::Poly;
using geom::Pt;
using testing::chord_area;
using testing::filled_area;
using testing::same_points;

constexpr double PI = 3.141592653589793;
// A bulge is the tangent of a quarter of the arc's angle, so a quarter circle has tan(90 / 4
// degrees) = tan(pi / 8).
constexpr double TAN_PI_8 = 0.41421356237309503;

// Each bulge belongs to the side from the vertex of the same index to the next one; the last
// belongs to the side that closes the outline.
struct RectCase {
    const char* name;
    Pt p0, p1;
    double radius;
    std::vector<Pt> pts;
    std::vector<double> bulges;
};

TEST(RectPoly, VerticesAndBulges) {
    const double b = TAN_PI_8;
    // Vertices that fall together are merged. In the stadium the radius of 10 is cut to 1, the
    // upright sides shrink to nothing, and eight vertices become six. The straight side's bulge of
    // 0 goes with the merged vertex, so that the two arcs at each end meet directly. The square
    // loses all four sides this way and keeps four arcs.
    const std::vector<RectCase> cases = {
        {"corners in any order", {2, 3}, {0, 1}, 0.0, {{0, 1}, {2, 1}, {2, 3}, {0, 3}}, {0, 0, 0, 0}},
        {"other diagonal", {0, 3}, {2, 1}, 0.0, {{0, 1}, {2, 1}, {2, 3}, {0, 3}}, {0, 0, 0, 0}},
        {"negative radius stays sharp", {0, 0}, {4, 2}, -1.0, {{0, 0}, {4, 0}, {4, 2}, {0, 2}}, {0, 0, 0, 0}},
        {"rounded",
         {0, 0},
         {4, 2},
         0.5,
         {{0, 0.5}, {0.5, 0}, {3.5, 0}, {4, 0.5}, {4, 1.5}, {3.5, 2}, {0.5, 2}, {0, 1.5}},
         {b, 0, b, 0, b, 0, b, 0}},
        {"radius limited to half the short side: stadium",
         {0, 0},
         {4, 2},
         10.0,
         {{0, 1}, {1, 0}, {3, 0}, {4, 1}, {3, 2}, {1, 2}},
         {b, 0, b, b, 0, b}},
        {"square becomes a circle", {0, 0}, {2, 2}, 1.0, {{0, 1}, {1, 0}, {2, 1}, {1, 2}}, {b, b, b, b}},
        {"zero width keeps two vertices", {1, 0}, {1, 3}, 0.5, {{1, 0}, {1, 3}}, {0, 0}},
        {"zero size keeps one vertex", {1, 1}, {1, 1}, 0.5, {{1, 1}}, {0}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto poly = common::rect_poly(c.p0, c.p1, c.radius, "L1");
        EXPECT_TRUE(poly->closed);
        EXPECT_EQ(poly->layer, "L1");
        EXPECT_TRUE(same_points(poly->pts, c.pts));
        // Stops the test here on a mismatch, since the loop below indexes the polyline's bulges by
        // the expected count.
        ASSERT_EQ(poly->bulges.size(), c.bulges.size());
        for (std::size_t i = 0; i < c.bulges.size(); ++i) EXPECT_NEAR(poly->bulges[i], c.bulges[i], 1e-15) << i;
    }
}

TEST(RectPoly, RoundedAreaLosesTheCornerSquares) {
    // Each rounded corner removes r^2 - pi r^2 / 4 from the rectangle.
    const auto poly = common::rect_poly({0, 0}, {4, 2}, 0.5);
    // The four corners together lose about 0.215, which leaves 7.785.
    EXPECT_NEAR(filled_area({poly}), 8.0 - (1 - PI / 4) * 0.25 * 4, 1e-3);
}

TEST(PolygonPoly, VerticesOnTheCircle) {
    const auto square = common::polygon_poly({0, 0}, 1, 4);
    EXPECT_TRUE(same_points(square->pts, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, 1e-15));
    EXPECT_TRUE(square->closed);

    const auto hex = common::polygon_poly({2, -1}, 3, 6, 0.3, "X");
    ASSERT_EQ(hex->pts.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(geom::dist(hex->pts[i], {2, -1}), 3, 1e-12);
        // The expected angle is folded into the range -pi to pi to match ang_of: for the last
        // corner 0.3 + 5 pi / 3 = 5.536 becomes -0.747.
        EXPECT_NEAR(geom::ang_of({2, -1}, hex->pts[i]), std::remainder(0.3 + geom::TAU * i / 6, geom::TAU), 1e-12);
    }
    EXPECT_NEAR(chord_area(hex->pts), 1.5 * std::sqrt(3.0) * 9, 1e-9);  // counter-clockwise, regular
}

TEST(StarPoly, AlternatesOuterAndInnerCorners) {
    const auto star = common::star_poly({0, 0}, 2, 1, 5);
    ASSERT_EQ(star->pts.size(), 10u);
    EXPECT_TRUE(same_points({star->pts[0]}, {{0, 2}}, 1e-15));
    // Ten corners stand pi / 5 apart, starting straight up. The second is an inner one on radius
    // 1, so its cosine and sine need no scaling.
    const double a1 = PI / 2 + PI / 5;
    EXPECT_TRUE(same_points({star->pts[1]}, {{std::cos(a1), std::sin(a1)}}, 1e-15));
    for (std::size_t i = 0; i < 10; ++i) EXPECT_NEAR(geom::dist(star->pts[i], {0, 0}), i % 2 ? 1 : 2, 1e-12);
    // A positive signed area means that the corners run counter-clockwise.
    EXPECT_GT(chord_area(star->pts), 0);
}

TEST(CornerCounts, ZeroGivesAnEmptyPolylineAndHugeIsRefused) {
    EXPECT_TRUE(common::polygon_poly({0, 0}, 1, 0)->pts.empty());
    // A count below zero is treated like zero and gives an empty polyline without an error.
    EXPECT_TRUE(common::star_poly({0, 0}, 2, 1, -3)->pts.empty());
    EXPECT_TRUE(common::polygon_poly({0, 0}, 1, 0)->closed);
    EXPECT_EQ(common::polygon_poly({5, 5}, 0, 7)->pts.size(), 1u);  // radius 0 collapses onto the centre
    // One corner past the limit is enough to be refused.
    EXPECT_THROW(common::polygon_poly({0, 0}, 1, common::MAX_SHAPE_CORNERS + 1), base::ValueError);
    EXPECT_THROW(common::star_poly({0, 0}, 1, 0.5, 2000000000), base::ValueError);
}

TEST(SlotPoly, StraightSidesAndHalfCircles) {
    const auto slot = common::slot_poly({0, 0}, {4, 0}, 1, "S");
    // The slot comes back as a general entity because it can be a polyline or a circle, so the
    // kind has to be checked before use.
    const auto* poly = slot->as<Poly>();
    ASSERT_NE(poly, nullptr);
    EXPECT_TRUE(same_points(poly->pts, {{0, -0.5}, {4, -0.5}, {4, 0.5}, {0, 0.5}}));
    // A bulge of 1 is a half circle, tan(180 / 4 degrees). The ends bulge outwards because the
    // outline runs counter-clockwise.
    EXPECT_EQ(poly->bulges, (std::vector<double>{0.0, 1.0, 0.0, 1.0}));
    EXPECT_EQ(poly->layer, "S");
    EXPECT_NEAR(filled_area({slot}), 4 * 1 + PI * 0.25, 1e-3);

    // A diagonal slot keeps its length d + width and runs counter-clockwise.
    const auto diag = common::slot_poly({1, 1}, {4, 5}, 2);
    // The centres are a 3-4-5 triangle's long side apart, so the straight part is 5 by 2 and the
    // two half circles of radius 1 add pi.
    EXPECT_NEAR(filled_area({diag}), 5 * 2 + PI, 1e-3);
    EXPECT_GT(chord_area(diag->as<Poly>()->pts), 0);
}

TEST(SlotPoly, CoincidentCentresGiveACircle) {
    // Centres 5e-10 apart count as one point. The circle takes half the width as its radius and,
    // in the exact comparison below, the first centre unchanged.
    const auto slot = common::slot_poly({2, 3}, {2, 3 + 5e-10}, 1.5, "S");
    const auto* circle = slot->as<geom::Circle>();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->c, (Pt{2, 3}));
    EXPECT_EQ(circle->r, 0.75);
    EXPECT_EQ(circle->layer, "S");
}

TEST(EllipsePoly, StartsOnTheMajorAxisAndKeepsItsArea) {
    struct Case {
        Pt c;
        double rx, ry, rot;
    };
    for (const Case& c : std::vector<Case>{{{0, 0}, 3, 2, 0}, {{1, -2}, 1, 1, 0}, {{5, 5}, 4, 0.5, 0.7}}) {
        SCOPED_TRACE(c.rot);
        const auto e = common::ellipse_poly(c.c, c.rx, c.ry, c.rot);
        EXPECT_TRUE(e->closed);
        EXPECT_GE(e->pts.size(), 3u);
        EXPECT_LE(e->pts.size(), 256u);
        // The first vertex lies rx from the centre in the direction of the rotation, that is, at
        // the end of the rx axis.
        EXPECT_TRUE(
            same_points({e->pts[0]}, {{c.c.x + c.rx * std::cos(c.rot), c.c.y + c.rx * std::sin(c.rot)}}, 1e-12));
        // The tolerance grows with rx * ry, so each ellipse is held to the same relative error.
        EXPECT_NEAR(filled_area({e}), PI * c.rx * c.ry, 2e-3 * c.rx * c.ry);
        // Every vertex is one of the samples: on the ellipse.
        for (const Pt& p : e->pts) {
            const double dx = p.x - c.c.x, dy = p.y - c.c.y;
            // Turns the vertex back by the rotation into the ellipse's own axes, where the plain
            // equation of an ellipse applies.
            const double u = dx * std::cos(c.rot) + dy * std::sin(c.rot);
            const double v = -dx * std::sin(c.rot) + dy * std::cos(c.rot);
            EXPECT_NEAR(u * u / (c.rx * c.rx) + v * v / (c.ry * c.ry), 1.0, 1e-9);
        }
    }
    // Equal semi-axes are still a polyline, made of arcs.
    const auto round = common::ellipse_poly({0, 0}, 1, 1);
    // A nonzero bulge shows that arcs were fitted; straight chords alone would have none.
    EXPECT_TRUE(std::any_of(round->bulges.begin(), round->bulges.end(), [](double b) { return b != 0; }));
}

}  // namespace
}  // namespace zorncad::generators::shapes
