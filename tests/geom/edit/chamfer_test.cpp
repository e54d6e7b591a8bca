/*
 * Cuts corners in two ways. chamfer_poly replaces the corners of a polyline and returns an entity
 * with the same id, so it acts as a change to that entity. chamfer_lines takes two lines with a
 * pick on each and returns three new lines, or a false result when no chamfer fits. The tables use
 * shapes whose cut points can be worked out by hand.
 */
#include "geom/edit/chamfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "curve_edit_test_util.h"

namespace zorncad::geom {
namespace {

using testing::pts_near;
using testing::values_near;

// A corner between two straight edges is replaced by two points, one on each edge at the cut
// distance. That distance is limited to half of the shorter edge at the corner, so cuts from both
// ends of an edge can meet but not cross. Where they meet, the equal points merge: the square goes
// from 8 points to 4.
TEST(ChamferPoly, CutsCorners) {
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        std::vector<double> bulges;
        bool closed;
        double d;
        std::vector<Pt> want_pts;
        std::vector<double> want_bulges;  // empty: all 0.0
    };
    const std::vector<Pt> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The midpoints of the square's sides. The list starts on the closing edge because the cut at
    // vertex 0 begins on the edge that arrives there.
    const std::vector<Pt> diamond{{0, 0.5}, {0.5, 0}, {1, 0.5}, {0.5, 1}};
    // Two straight sides and two half-circle ends: no corner qualifies.
    const std::vector<Pt> slot{{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    // In the triangle with sides 4, 3 and 5, the corner (0, 0) allows the full 2: along the side
    // of 5 that is 2 * (0.8, 0.6) = (1.6, 1.2). The corners at the side of 3 are limited to 1.5 on
    // both of their edges, hence (2.5, 0) on the side of 4 although that side alone would allow 2.
    const Case cases[] = {
        {"closed unit square",
         square,
         {},
         true,
         0.25,
         {{0, 0.25}, {0.25, 0}, {0.75, 0}, {1, 0.25}, {1, 0.75}, {0.75, 1}, {0.25, 1}, {0, 0.75}},
         {}},
        {"half of each edge: midpoints merge", square, {}, true, 0.5, diamond, {}},
        {"more than half is limited to half", square, {}, true, 7.0, diamond, {}},
        {"open: ends stay", {{0, 0}, {1, 0}, {1, 1}}, {}, false, 0.25, {{0, 0}, {0.75, 0}, {1, 0.25}, {1, 1}}, {}},
        {"open, limited to half an edge",
         {{0, 0}, {1, 0}, {1, 1}},
         {},
         false,
         5,
         {{0, 0}, {0.5, 0}, {1, 0.5}, {1, 1}},
         {}},
        {"3-4-5 triangle: the side of 3 meets at its midpoint",
         {{0, 0}, {4, 0}, {4, 3}},
         {},
         true,
         2,
         {{1.6, 1.2}, {2, 0}, {2.5, 0}, {4, 1.5}, {2.8, 2.1}},
         {}},
        {"distance below 1e-9 cuts nothing", square, {}, true, 5e-10, square, {}},
        {"arc corners keep their bulges", slot, {0, 1, 0, 1}, true, 0.25, slot, {0, 1, 0, 1}},
        {"collinear vertex stays, neighbours limited by the half-edge",
         {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}},
         {},
         true,
         0.75,
         {{0, 0.5}, {0.5, 0}, {1, 0}, {1.5, 0}, {2, 0.5}, {2, 1.25}, {1.25, 2}, {0.75, 2}, {0, 1.25}},
         {}},
        {"a straight edge next to an arc is still cut at its other corner",
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}},
         {0, 0, 0.4, 0},
         false,
         0.5,
         {{0, 0}, {1.5, 0}, {2, 0.5}, {2, 2}, {0, 2}},
         {0, 0, 0, 0.4, 0}},
        {"tiny straight bulges become exactly 0.0",
         {{0, 0}, {1, 0}, {2, 0}},
         {0, 1e-13, 0},
         false,
         0.25,
         {{0, 0}, {1, 0}, {2, 0}},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto p = testing::poly(c.pts, c.bulges, c.closed, "PARTS");
        auto got = chamfer_poly(p, c.d);
        EXPECT_TRUE(pts_near(got->pts, c.want_pts, 1e-12)) << c.name;
        std::vector<double> want_bulges = c.want_bulges;
        if (want_bulges.empty()) want_bulges.assign(c.want_pts.size(), 0.0);
        // A tolerance of 0.0 makes this an exact comparison, so a straight bulge of 1e-13 that was
        // passed through would fail.
        EXPECT_TRUE(values_near(got->bulges, want_bulges, 0.0)) << c.name;
        EXPECT_EQ(got->closed, c.closed) << c.name;
        EXPECT_EQ(got->layer, "PARTS") << c.name;
        EXPECT_EQ(got->id, p->id) << c.name;
    }
}

// Covers what must survive a cut besides the points, and the inputs for which no new object is
// made.
TEST(ChamferPoly, KeepsIdentityCutSideAndLead) {
    auto p = std::make_shared<Poly>(std::vector<Pt>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, std::nullopt, true);
    p->cut = "outside";
    p->lead = Record{{"kind", "arc"}};
    auto got = chamfer_poly(p, 0.25);
    // Compares pointers: a real cut returns a new object and leaves the shared input alone.
    EXPECT_NE(got, p);
    EXPECT_EQ(got->cut, "outside");
    EXPECT_EQ(got->lead, p->lead);
    // Trivial cases hand back the very object.
    EXPECT_EQ(chamfer_poly(p, 0.0), p);
    EXPECT_EQ(chamfer_poly(p, -1.0), p);
    // NaN compares false with everything, so a plain d <= 0 check would let it through.
    EXPECT_EQ(chamfer_poly(p, std::nan("")), p);
    auto two = testing::poly({{0, 0}, {1, 0}});
    // An open path of two vertices has no corner between edges.
    EXPECT_EQ(chamfer_poly(two, 0.25), two);
}

// The pick tells which part of a line to keep: (1.5, 0) keeps the end (2, 0). A trimmed line runs
// from the kept end to the cut point, so its direction may be the reverse of the source. The
// chamfer itself takes the layer of the first line.
TEST(ChamferLines, WorkedCorner) {
    const Line l1({0, 0}, {2, 0}, "A");
    const Line l2({0, 0}, {0, 3}, "B");
    auto got = chamfer_lines(l1, {1.5, 0}, l2, {0, 2}, 0.5);
    ASSERT_TRUE(got);
    EXPECT_TRUE(pts_near({got->line1->p0, got->line1->p1}, {{2, 0}, {0.5, 0}}));
    EXPECT_TRUE(pts_near({got->line2->p0, got->line2->p1}, {{0, 3}, {0, 0.5}}));
    EXPECT_TRUE(pts_near({got->chamfer->p0, got->chamfer->p1}, {{0.5, 0}, {0, 0.5}}));
    EXPECT_EQ(got->line1->layer, "A");
    EXPECT_EQ(got->line2->layer, "B");
    EXPECT_EQ(got->chamfer->layer, "A");
    EXPECT_EQ(got->line1->cut, "auto");
    EXPECT_NE(got->line1->id, l1.id);
}

// Extended, the lines cross at (0, 0). The distance counts from there, so the first line grows
// from x = 1 to x = 0.5 instead of being trimmed.
TEST(ChamferLines, LinesThatStopShortAreMeasuredFromTheirCrossing) {
    auto got = chamfer_lines(Line({1, 0}, {3, 0}), {2, 0}, Line({0, 1}, {0, 4}), {0, 2}, 0.5);
    ASSERT_TRUE(got);
    EXPECT_TRUE(pts_near({got->line1->p0, got->line1->p1}, {{3, 0}, {0.5, 0}}));
    EXPECT_TRUE(pts_near({got->line2->p0, got->line2->p1}, {{0, 4}, {0, 0.5}}));
}

// At distance 2 the cut point would fall on the kept end (2, 0) and leave a line of no length, so
// the limit itself is refused. Parallel lines have no crossing to measure from.
TEST(ChamferLines, Refusals) {
    struct Case {
        const char* name;
        Line l1, l2;
        double d;
    };
    const Case cases[] = {
        {"distance reaches the kept end", Line({0, 0}, {2, 0}), Line({0, 0}, {0, 3}), 2.0},
        {"parallel", Line({0, 0}, {2, 0}), Line({0, 1}, {2, 1}), 0.5},
        {"zero distance", Line({0, 0}, {2, 0}), Line({0, 0}, {0, 3}), 0.0},
        {"negative distance", Line({0, 0}, {2, 0}), Line({0, 0}, {0, 3}), -0.5},
        {"distance not a number", Line({0, 0}, {2, 0}), Line({0, 0}, {0, 3}), std::nan("")},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(chamfer_lines(c.l1, {1.5, 0}, c.l2, {0, 2}, c.d)) << c.name;
    }
}

}  // namespace
}  // namespace zorncad::geom
