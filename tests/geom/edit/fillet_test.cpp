/*
 * Checks corner rounding in its two forms. fillet_poly replaces the corners between straight
 * segments of one polyline by arcs, written as bulges, and shortens the radius where a segment is
 * too short for it. fillet_lines works on two separate lines: keep_far uses the pick to choose
 * which end of a line survives, then the lines are trimmed or extended to the tangent points and
 * an arc is put between them. In contrast to fillet_poly, it refuses a radius that doesn't fit.
 * Expected values are worked out by hand from right-angled corners where possible.
 */
#include "geom/edit/fillet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <nlohmann/json.hpp>

#include "curve_edit_test_util.h"

namespace zorncad::geom {
namespace {

using testing::pts_near;
using testing::values_near;

constexpr double pi = std::numbers::pi;
// A bulge is the tangent of a quarter of the sweep, so a sweep of pi / 2 gives tan(pi / 8), about
// 0.414. It is positive for a counter-clockwise turn.
const double q = std::tan(pi / 8);  // bulge of a quarter turn

TEST(FilletPoly, RoundsCorners) {
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        std::vector<double> bulges;
        bool closed;
        double r;
        std::vector<Pt> want_pts;
        std::vector<double> want_bulges;
    };
    const std::vector<Pt> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<Pt> square_cw{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // A rounded vertex becomes two points, one on the incoming and one on the outgoing segment,
    // and the first of them carries the bulge. At a right angle the tangent points lie one radius
    // from the corner, so r = 0.25 turns (0, 0) into (0, 0.25) and (0.25, 0). A corner may use up
    // to half of a neighbouring segment: a side of 0.2 limits the distance to 0.1. In the unit
    // square with r = 1 the limit is 0.5, neighbouring corners then share a tangent point, and
    // four points remain instead of eight.
    const Case cases[] = {
        {"counter-clockwise unit square",
         square,
         {},
         true,
         0.25,
         {{0, 0.25}, {0.25, 0}, {0.75, 0}, {1, 0.25}, {1, 0.75}, {0.75, 1}, {0.25, 1}, {0, 0.75}},
         {q, 0, q, 0, q, 0, q, 0}},
        {"clockwise unit square turns the other way",
         square_cw,
         {},
         true,
         0.25,
         {{0.25, 0}, {0, 0.25}, {0, 0.75}, {0.25, 1}, {0.75, 1}, {1, 0.75}, {1, 0.25}, {0.75, 0}},
         {-q, 0, -q, 0, -q, 0, -q, 0}},
        {"radius too large: tangent points meet at the midpoints",
         square,
         {},
         true,
         1.0,
         {{0, 0.5}, {0.5, 0}, {1, 0.5}, {0.5, 1}},
         {q, q, q, q}},
        {"open: the ends pass through",
         {{0, 0}, {1, 0}, {1, 1}},
         {},
         false,
         0.25,
         {{0, 0}, {0.75, 0}, {1, 0.25}, {1, 1}},
         {0, q, 0, 0}},
        {"clamped to half the short segment",
         {{0, 0}, {1, 0}, {1, 0.2}},
         {},
         false,
         1.0,
         {{0, 0}, {0.9, 0}, {1, 0.1}, {1, 0.2}},
         {0, q, 0, 0}},
        {"collinear vertex stays", {{0, 0}, {1, 0}, {2, 0}}, {}, false, 0.25, {{0, 0}, {1, 0}, {2, 0}}, {0, 0, 0}},
        {"turn-back vertex stays", {{0, 0}, {1, 0}, {0, 0}}, {}, false, 0.25, {{0, 0}, {1, 0}, {0, 0}}, {0, 0, 0}},
        {"corners touching an arc stay with their bulges",
         {{0, 0}, {1, 0}, {1, 1}, {2, 1}},
         {0, 0.5, 0, 0},
         false,
         0.25,
         {{0, 0}, {1, 0}, {1, 1}, {2, 1}},
         {0, 0.5, 0, 0}},
        {"a bulge of 1e-12 counts as straight",
         {{0, 0}, {1, 0}, {1, 1}},
         {1e-12, 0, 0},
         false,
         0.25,
         {{0, 0}, {0.75, 0}, {1, 0.25}, {1, 1}},
         {1e-12, q, 0, 0}},
        {"open end bulge is kept",
         {{0, 0}, {1, 0}, {1, 1}},
         {0, 0, 0.3},
         false,
         0.25,
         {{0, 0}, {0.75, 0}, {1, 0.25}, {1, 1}},
         {0, q, 0, 0.3}},
    };
    // The id survives because the result stands for the same polyline with a new outline. Bulges
    // are compared as well as points, since the points alone would not tell an arc from a chamfer.
    for (const Case& c : cases) {
        auto p = testing::poly(c.pts, c.bulges, c.closed);
        auto got = fillet_poly(p, c.r);
        EXPECT_TRUE(pts_near(got->pts, c.want_pts, 1e-12)) << c.name;
        EXPECT_TRUE(values_near(got->bulges, c.want_bulges, 1e-12)) << c.name;
        EXPECT_EQ(got->closed, c.closed) << c.name;
        EXPECT_EQ(got->id, p->id) << c.name;
    }
}

TEST(FilletPoly, ClosedPolylineRoundsItsFirstAndLastVertex) {
    // A triangle: vertex 0 and vertex 2 use the closing segment as neighbour.
    auto p = testing::poly({{0, 0}, {4, 0}, {0, 3}}, {}, true);
    auto got = fillet_poly(p, 0.1);
    // Three corners with two tangent points each. A radius of 0.1 is small against the sides 3, 4
    // and 5, so no tangent points merge.
    ASSERT_EQ(got->pts.size(), 6u);
    EXPECT_EQ(got->pts[0].x, 0.0);  // A of vertex 0 lies on the closing side x = 0
    EXPECT_GT(got->pts[0].y, 0.0);
    // Even indices hold the incoming tangent points, which carry the arcs. The triangle runs
    // counter-clockwise, so the bulges are positive.
    for (std::size_t i = 0; i < 6; i += 2) EXPECT_GT(got->bulges[i], 0.0) << i;
}

TEST(FilletPoly, TrivialCasesReturnTheSameObject) {
    auto two = testing::poly({{0, 0}, {1, 0}});
    // The pointers are compared here, not the geometry. An open polyline of two points has no
    // inner vertex, and a radius that is zero, negative or not a number leaves nothing to round.
    EXPECT_EQ(fillet_poly(two, 0.25), two);
    auto square = testing::poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, true);
    EXPECT_EQ(fillet_poly(square, 0.0), square);
    EXPECT_EQ(fillet_poly(square, -1.0), square);
    EXPECT_EQ(fillet_poly(square, std::nan("")), square);
    // Nothing qualifies: a new polyline, same geometry and id.
    auto straight = testing::poly({{0, 0}, {1, 0}, {2, 0}});
    auto got = fillet_poly(straight, 0.25);
    EXPECT_NE(got, straight);
    EXPECT_EQ(got->pts, straight->pts);
    EXPECT_EQ(got->id, straight->id);
}

TEST(FilletPoly, KeepsCutSideAndLeadOverride) {
    auto p = std::make_shared<Poly>(std::vector<Pt>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, std::nullopt, true, "PARTS");
    p->cut = "inside";
    p->lead = Record{{"len", 0.25}};
    auto got = fillet_poly(p, 0.25);
    // Rounding carries over the cut side and the lead override, which exploding drops.
    EXPECT_EQ(got->cut, "inside");
    ASSERT_TRUE(got->lead.has_value());
    EXPECT_EQ(*got->lead, *p->lead);
    EXPECT_EQ(got->layer, "PARTS");
}

TEST(FilletLines, KeepFarChoosesThePickedSide) {
    struct Case {
        const char* name;
        Pt p0, p1, X, pick, want;
    };
    // The pick and the ends are compared by their position along the line relative to the corner.
    // For a corner at x = 3 and a pick at x = 0.5, both ends lie on the pick's side and the one
    // farther from the corner stays, however the line was drawn. A pick at (4, 0) has no end on
    // its side, and (0, 0) is still returned. A pick at (1, 5) is level with the corner at (1, 0)
    // and selects the first end.
    const Case cases[] = {
        {"pick right of the corner", {0, 0}, {2, 0}, {1, 0}, {1.5, 0.1}, {2, 0}},
        {"pick left of the corner", {0, 0}, {2, 0}, {1, 0}, {0.5, -0.1}, {0, 0}},
        {"corner beyond the end: the far end stays", {0, 0}, {1, 0}, {3, 0}, {0.5, 0}, {0, 0}},
        {"drawn the other way", {1, 0}, {0, 0}, {3, 0}, {0.5, 0}, {0, 0}},
        {"pick beyond the corner", {0, 0}, {1, 0}, {3, 0}, {4, 0}, {0, 0}},
        {"an end at the corner does not count", {1, 0}, {2, 0}, {1, 0}, {1.5, 0}, {2, 0}},
        {"pick level with the corner", {0, 0}, {2, 0}, {1, 0}, {1, 5}, {0, 0}},
    };
    for (const Case& c : cases) {
        // Compared exactly, because the result has to be one of the line's own end points and not
        // a computed one.
        EXPECT_EQ(keep_far(Line(c.p0, c.p1), c.pick, c.X), c.want) << c.name;
    }
}

TEST(FilletLines, WorkedCorner) {
    const Line l1({-2, 0}, {0, 0}, "A");
    const Line l2({0, 0}, {0, 2}, "B");
    auto got = fillet_lines(l1, {-1, 0}, l2, {0, 1}, 0.5);
    ASSERT_TRUE(got);
    // The kept parts point left and up and meet at a right angle, so the tangent length is 0.5 /
    // tan(pi / 4) = 0.5. That puts the tangent points at (-0.5, 0) and (0, 0.5) and the centre at
    // (-0.5, 0.5).
    EXPECT_TRUE(pts_near({got->line1->p0, got->line1->p1}, {{-2, 0}, {-0.5, 0}}));
    EXPECT_TRUE(pts_near({got->line2->p0, got->line2->p1}, {{0, 0.5}, {0, 2}}));
    ASSERT_TRUE(got->arc);
    EXPECT_TRUE(pts_near({got->arc->c}, {{-0.5, 0.5}}));
    EXPECT_NEAR(got->arc->r, 0.5, 1e-12);
    EXPECT_NEAR(got->arc->seg().sw, pi / 2, 1e-12);
    EXPECT_TRUE(pts_near({got->arc->seg().start(), got->arc->seg().end()}, {{-0.5, 0}, {0, 0.5}}));
    EXPECT_EQ(got->line1->layer, "A");
    EXPECT_EQ(got->line2->layer, "B");
    // The arc takes the layer of the first line; the two lines keep their own.
    EXPECT_EQ(got->arc->layer, "A");
    EXPECT_NE(got->line1->id, l1.id);

    auto sharp = fillet_lines(l1, {-1, 0}, l2, {0, 1}, 0.0);
    ASSERT_TRUE(sharp);
    EXPECT_TRUE(pts_near({sharp->line1->p0, sharp->line1->p1}, {{-2, 0}, {0, 0}}));
    // With no arc, both lines run from the kept end to the corner, so the second line comes out
    // reversed. In the rounded result above it starts at its tangent point instead.
    EXPECT_TRUE(pts_near({sharp->line2->p0, sharp->line2->p1}, {{0, 2}, {0, 0}}));
    EXPECT_FALSE(sharp->arc);

    EXPECT_FALSE(fillet_lines(l1, {-1, 0}, l2, {0, 1}, 3.0));  // tangent length 3 > 2
}

TEST(FilletLines, LinesThatStopShortAreExtended) {
    const Line l1({-3, 0}, {-1, 0});
    const Line l2({0, 1}, {0, 3});
    auto sharp = fillet_lines(l1, {-2, 0}, l2, {0, 2}, 1e-9);
    ASSERT_TRUE(sharp);
    EXPECT_TRUE(pts_near({sharp->line1->p0, sharp->line1->p1}, {{-3, 0}, {0, 0}}));
    EXPECT_TRUE(pts_near({sharp->line2->p0, sharp->line2->p1}, {{0, 3}, {0, 0}}));
    // A radius of 1e-9 counts as a sharp corner: the call succeeds but makes no arc, so callers
    // must test the arc pointer before using it.
    EXPECT_FALSE(sharp->arc);
    auto round = fillet_lines(l1, {-2, 0}, l2, {0, 2}, 0.5);
    ASSERT_TRUE(round);
    // Both lines stop 1 short of the corner (0, 0), and the tangent points are only 0.5 from it,
    // so the lines grow although a fillet is applied.
    EXPECT_TRUE(pts_near({round->line1->p1, round->line2->p0}, {{-0.5, 0}, {0, 0.5}}));
}

TEST(FilletLines, OrderOfTheLinesKeepsTheArc) {
    // Crossing lines; the picks choose the lower-right quadrant.
    const Line h({-2, 0}, {2, 0});
    const Line v({0, -2}, {0, 2});
    auto one = fillet_lines(h, {1, 0}, v, {0, -1}, 0.25);
    auto two = fillet_lines(v, {0, -1}, h, {1, 0}, 0.25);
    ASSERT_TRUE(one && two);
    // The kept parts run towards positive x and negative y. Swapping the lines together with their
    // picks must give the same arc with the same start and end, since its direction is
    // counter-clockwise and doesn't follow the argument order.
    EXPECT_TRUE(pts_near({one->arc->c}, {{0.25, -0.25}}));
    EXPECT_TRUE(pts_near({one->arc->c, one->arc->seg().start(), one->arc->seg().end()},
                         {two->arc->c, two->arc->seg().start(), two->arc->seg().end()}));
    EXPECT_NEAR(one->arc->seg().sw, pi / 2, 1e-12);
}

TEST(FilletLines, Refusals) {
    struct Case {
        const char* name;
        Line l1, l2;
        Pt pick1, pick2;
        double r;
    };
    // Nearly straight corner (2e-6 rad short of pi) and a tiny radius: the
    // chord between the tangent points is about 2e-10, shorter than EPS.
    const double a = 2e-6;
    // Parallel and collinear lines have no single corner. A pick at (-1, 0) would keep the end
    // that lies on the corner, leaving a line of no length. In the last row the tangent length is
    // about 1e-4 * tan(1e-6) = 1e-10, and the chord is about twice that.
    const Case cases[] = {
        {"parallel", Line({0, 0}, {1, 0}), Line({0, 1}, {1, 1}), {0.5, 0}, {0.5, 1}, 0.0},
        {"collinear", Line({0, 0}, {1, 0}), Line({2, 0}, {3, 0}), {0.5, 0}, {2.5, 0}, 0.25},
        {"kept end on the corner", Line({0, 0}, {1, 0}), Line({0, 0}, {0, 1}), {-1, 0}, {0, 0.5}, 0.25},
        {"kept parts point the same way",
         Line({0, 0}, {2, 0}),
         Line({0, 0}, {2 * std::cos(5e-7), 2 * std::sin(5e-7)}),
         {1, 0},
         {1, 0},
         0.1},
        {"radius not a number", Line({0, 0}, {1, 0}), Line({0, 0}, {0, 1}), {0.5, 0}, {0, 0.5}, std::nan("")},
        {"chord shorter than EPS",
         Line({-1, 0}, {0, 0}),
         Line({0, 0}, {std::cos(a), std::sin(a)}),
         {-0.5, 0},
         {0.5, 0},
         1e-4},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(fillet_lines(c.l1, c.pick1, c.l2, c.pick2, c.r)) << c.name;
    }
    // The same nearly straight corner takes a radius whose chord is long enough.
    EXPECT_TRUE(
        fillet_lines(Line({-1, 0}, {0, 0}), {-0.5, 0}, Line({0, 0}, {std::cos(a), std::sin(a)}), {0.5, 0}, 1e-2));
}

}  // namespace
}  // namespace zorncad::geom
