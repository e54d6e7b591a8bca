// Arc fitting: the run test and the run search that turns vertex runs into
// bulge arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geom/core/arc_fit.h"

namespace zorncad::geom {
namespace {

constexpr double PI = 3.141592653589793;

// n + 1 points from angle a0 in steps of `step` radians on a circle.
std::vector<Pt> arc_points(Pt c, double r, double a0, double step, int n) {
    std::vector<Pt> pts;
    // Each angle is computed from a0 and not added up step by step, so rounding does not build up
    // along the arc. A negative step would run clockwise.
    for (int k = 0; k <= n; ++k) pts.push_back({c.x + r * std::cos(a0 + k * step), c.y + r * std::sin(a0 + k * step)});
    return pts;
}

// A closed circle sampled at n equal steps (no repeated closing point).
std::vector<Pt> circle_points(double r, int n) {
    // The n steps end at 2 * PI, which repeats the first point up to rounding. That last point is
    // removed because a closed outline implies it.
    std::vector<Pt> pts = arc_points({0, 0}, r, 0.0, 2 * PI / n, n);
    pts.pop_back();
    return pts;
}

TEST(ArcFitRunTest, AcceptsOnlyTightlySampledOneWayCircles) {
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        bool passes;
    };
    const double deg = PI / 180;
    // The limits at work are the radius, the gap between chord and arc, and the direction. A 30
    // degree step leaves 1 - cos(15°) = 0.034, far over the tolerance of 0.0005; a 2 degree step
    // leaves 0.00015 and passes. The points of the last case all lie on the unit circle, yet they
    // go from angle 0.04 back to 0.01, so lying on a circle is not enough.
    std::vector<Case> cases = {
        {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},
        {"radius 20000, nearly straight", arc_points({0, -20000}, 20000, PI / 2, 1e-5, 4), false},
        {"radius 0.00005", arc_points({0, 0}, 0.00005, 0, 0.3, 4), false},
        {"30 degree steps: sagitta 0.034", arc_points({0, 0}, 1, 0, 30 * deg, 3), false},
        {"2 degree steps: sagitta 0.00015", arc_points({0, 0}, 1, 0, 2 * deg, 3), true},
        {"forward then back",
         {{1, 0},
          {std::cos(0.02), std::sin(0.02)},
          {std::cos(0.04), std::sin(0.04)},
          {std::cos(0.01), std::sin(0.01)},
          {std::cos(0.03), std::sin(0.03)}},
         false},
    };
    // The indices are both inclusive, hence size() - 1 for the whole run.
    for (const Case& c : cases) EXPECT_EQ(fits(c.pts, 0, c.pts.size() - 1, 0.0005).has_value(), c.passes) << c.name;
}

TEST(ArcFitRunTest, DirectionCentreAndRadius) {
    std::vector<Pt> pts = arc_points({2, 3}, 1.5, 0.3, 0.02, 6);
    auto forward = fits(pts, 0, 6, 0.0005);
    ASSERT_TRUE(forward);
    EXPECT_TRUE(forward->ccw);
    EXPECT_NEAR(forward->c.x, 2, 1e-9);
    EXPECT_NEAR(forward->c.y, 3, 1e-9);
    EXPECT_NEAR(forward->r, 1.5, 1e-9);

    // The same points in reverse lie on the same circle, so only the direction flag may change.
    std::vector<Pt> back(pts.rbegin(), pts.rend());
    auto reverse = fits(back, 0, 6, 0.0005);
    ASSERT_TRUE(reverse);
    EXPECT_FALSE(reverse->ccw);
    EXPECT_NEAR(reverse->c.x, forward->c.x, 1e-9);
    EXPECT_NEAR(reverse->r, forward->r, 1e-9);
}

TEST(ArcFitRunTest, DeviationOfExactlyTolPasses) {
    // P[0], P[2], P[4] fix the unit circle; P[1] sits off it.
    std::vector<Pt> pts = arc_points({0, 0}, 1, 0, 0.01, 4);
    // Moves the point outward by 0.0001. The chord midpoints stay closer to the circle than that,
    // as a step of 0.01 has a gap of about 0.0000125, so this vertex alone decides the result.
    pts[1] = {pts[1].x * 1.0001, pts[1].y * 1.0001};
    // A loose tolerance first, just to learn which circle is fitted. The real deviation is then
    // measured from it and used as the limit.
    auto circle = fits(pts, 0, 4, 1.0);
    ASSERT_TRUE(circle);
    const double off = std::abs(dist(pts[1], circle->c) - circle->r);
    EXPECT_TRUE(fits(pts, 0, 4, off));
    // The next smaller double must already fail, which pins the comparison to "at most tol"
    // without any slack.
    EXPECT_FALSE(fits(pts, 0, 4, std::nextafter(off, 0.0)));
}

TEST(ArcFit, ShortAndStraightInputsComeBackUnchanged) {
    // Four points alone are left as they are, open or closed, although the same four become an arc
    // in the next test once a fifth point follows.
    std::vector<Pt> four = arc_points({0, 0}, 1, 0, 0.01, 3);
    for (bool closed : {false, true}) {
        ArcFit r = arc_fit(four, closed);
        EXPECT_EQ(r.pts, four);
        EXPECT_EQ(r.bulges, std::vector<double>(4, 0.0));
    }
    std::vector<Pt> ten;
    for (int k = 0; k < 10; ++k) ten.push_back({double(k), 2.0 * k});
    ArcFit straight = arc_fit(ten, false);
    EXPECT_EQ(straight.pts, ten);
    EXPECT_EQ(straight.bulges, std::vector<double>(10, 0.0));

    std::vector<Pt> flat = arc_points({0, -20000}, 20000, PI / 2, 2e-5, 8);  // radius above 10000
    EXPECT_EQ(arc_fit(flat, false).bulges, std::vector<double>(9, 0.0));

    // The first five points are on the unit circle but turn back, and any four in a row contain a
    // reversal or the far point. No shorter run can be rescued from them either.
    std::vector<Pt> wobble{{1, 0},
                           {std::cos(0.02), std::sin(0.02)},
                           {std::cos(0.04), std::sin(0.04)},
                           {std::cos(0.01), std::sin(0.01)},
                           {std::cos(0.03), std::sin(0.03)},
                           {5, 5}};
    EXPECT_EQ(arc_fit(wobble, false).bulges, std::vector<double>(6, 0.0));
}

TEST(ArcFit, RunsBecomeBulgesOnTheirFirstVertex) {
    std::vector<Pt> run = arc_points({0, 0}, 1, 0, 0.01, 3);
    std::vector<Pt> with_far = run;
    with_far.push_back({5, 5});
    ArcFit r = arc_fit(with_far, false);
    // The inner vertices of the run vanish, while its two ends and the far point stay. The bulge
    // sits on the vertex where the arc starts: tan(0.03 / 4), about 0.0075, for a sweep of three
    // steps.
    ASSERT_EQ(r.pts, (std::vector<Pt>{run[0], run[3], {5, 5}}));
    EXPECT_NEAR(r.bulges[0], std::tan(0.03 / 4), 1e-12);
    EXPECT_EQ(r.bulges[1], 0.0);
    EXPECT_EQ(r.bulges[2], 0.0);

    // Three vertices on a circle are not enough for a run; the case above shows that four are.
    std::vector<Pt> too_short = arc_points({0, 0}, 1, 0, 0.01, 2);
    too_short.push_back({5, 5});
    too_short.push_back({6, 4});
    EXPECT_EQ(arc_fit(too_short, false).pts, too_short);

    std::vector<Pt> quarter = arc_points({0, 0}, 1, 0, PI / 180, 90);
    ArcFit q = arc_fit(quarter, false);
    // The 91 points shrink to the two ends. A quarter circle has the bulge tan(22.5°) = 0.414214,
    // negative when it is travelled clockwise.
    ASSERT_EQ(q.pts.size(), 2u);
    EXPECT_NEAR(q.bulges[0], 0.414214, 1e-6);
    EXPECT_EQ(q.bulges[1], 0.0);
    std::vector<Pt> back(quarter.rbegin(), quarter.rend());
    ArcFit qb = arc_fit(back, false);
    ASSERT_EQ(qb.pts.size(), 2u);
    EXPECT_NEAR(qb.bulges[0], -0.414214, 1e-6);
}

TEST(ArcFit, ClosedCirclesSplitAtTheSeamAndTheRunLimit) {
    struct Case {
        double r;
        int steps;
        std::vector<int> kept;  // vertex indices that remain
        std::vector<double> bulges;
    };
    // With 72 steps one run covers 355 degrees, and the last edge back to vertex 0 stays straight.
    // With 200 steps the runs are 99 and 100 steps long, 178.2 and 180 degrees, giving tan(44.55°)
    // and 1. With 500 steps the first run ends at vertex 400, 288 degrees on, and the second
    // covers the remaining 72 degrees across the seam to vertex 0.
    std::vector<Case> cases = {
        {0.5, 72, {0, 71}, {std::tan(71 * PI / 144), 0.0}},
        {1.0, 200, {0, 99, 199}, {0.98441, 1.0, 0.0}},
        {1.0, 500, {0, 400}, {3.07768, 0.32492}},
    };
    for (const Case& c : cases) {
        std::vector<Pt> pts = circle_points(c.r, c.steps);
        ArcFit r = arc_fit(pts, true);
        ASSERT_EQ(r.pts.size(), c.kept.size()) << c.steps;
        for (std::size_t k = 0; k < c.kept.size(); ++k) {
            // Vertices that remain must be bit for bit those of the input. The bulges are compared
            // to 1e-5 because the expected numbers are rounded to five decimals.
            EXPECT_EQ(r.pts[k], pts[c.kept[k]]) << c.steps << " vertex " << k;
            EXPECT_NEAR(r.bulges[k], c.bulges[k], 1e-5) << c.steps << " bulge " << k;
        }
    }
    // Radius 1 at 72 steps: chord midpoints 0.00095 off the circle, no arc.
    ArcFit none = arc_fit(circle_points(1.0, 72), true);
    // The first case above passes with the same 72 steps because its radius is half as large,
    // which halves the gap to 0.00048, just under 0.0005.
    EXPECT_EQ(none.pts.size(), 72u);
    EXPECT_EQ(none.bulges, std::vector<double>(72, 0.0));
}

}  // namespace
}  // namespace zorncad::geom
