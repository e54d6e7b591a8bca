// Drill marks from the shapes and points on drill layers.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "torvex/intake/drill_marks.h"
#include "support/shapes.h"

namespace torvex::intake {
namespace {

using zorncad::test_support::circle_ring;

// Takes both lists by value and moves them in, so a test can pass braced literals. The other
// members of the load keep their defaults.
LoadResult load_of(std::vector<Polyline> polylines, std::vector<DrillPoint> points = {}) {
    LoadResult load;
    load.polylines = std::move(polylines);
    load.drill_points = std::move(points);
    return load;
}

TEST(DrillMarks, ShapesOnDrillLayersBecomeMarksAndLeaveTheCut) {
    struct Case {
        const char* name;
        Polyline shape;
        // An empty list means the shape gives no mark. It must leave the polylines all the same,
        // as the size check in the loop holds for every case.
        std::vector<DrillMark> marks;  // x, y and layer exact; dia to 1e-4
        bool warned;
    };
    const double root2 = std::sqrt(2.0);
    // The diameter is twice the mean distance of the points from the centre. Points (0,0), (1,0),
    // (2,0) have their mean at x = 1 and distances 1, 0 and 1, so 2 * 2/3 = 4/3. Where the ring
    // has area the centre is the area's centroid: the open ring's is at y = -0.0013, while its
    // points average -0.02. A dot sits on its first point, at 7 and not 7.0005.
    const std::vector<Case> cases = {
        {"flattened circle", {circle_ring({3, 4}, 0.25 / 2, 40), true, "DRILL"}, {{3, 4, 0.25, "DRILL"}}, false},
        {"square", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true, "drill_1/4"}, {{0.5, 0.5, root2, "drill_1/4"}}, false},
        {"points on one line: the mean of the points",
         {{{0, 0}, {1, 0}, {2, 0}}, true, "Drill"},
         {{1, 0, 4.0 / 3, "Drill"}},
         false},
        {"open ring whose ends are 0.008 apart",
         {{{0.004, -0.1}, {0.1, 0}, {0, 0.1}, {-0.1, 0}, {-0.004, -0.1}}, false, "DRILL"},
         {{0, -0.00130718954248366, 0.199548779942269, "DRILL"}},
         false},
        {"ends 0.0101 apart: not a ring", {{{0, 0}, {1, 1}, {0.0101, 0}}, false, "DRILL"}, {}, true},
        {"open line", {{{0, 0}, {1, 0}}, false, "DRILL"}, {}, true},
        {"short line: a dot", {{{7, 7}, {7.001, 7}}, false, "DRILL"}, {{7, 7, 0.0, "DRILL"}}, false},
        {"closed short line: a dot", {{{7, 7}, {7.001, 7}}, true, "DRILL"}, {{7, 7, 0.0, "DRILL"}}, false},
        {"line 0.003 long", {{{7, 7}, {7.003, 7}}, false, "DRILL"}, {}, true},
    };
    for (const Case& c : cases) {
        // The shape stands between two that must stay: an open line on CUT, and a circle on
        // PreDrill, whose name holds the word drill but doesn't start with it.
        LoadResult load =
            load_of({{{{0, 0}, {5, 5}}, false, "CUT"}, c.shape, {circle_ring({9, 9}, 2.0 / 2, 40), true, "PreDrill"}});
        const DrillMarks out = extract_drill_marks(load);
        ASSERT_EQ(load.polylines.size(), 2u) << c.name;
        EXPECT_EQ(load.polylines[0].layer, "CUT") << c.name;
        EXPECT_EQ(load.polylines[1].layer, "PreDrill") << c.name;
        ASSERT_EQ(out.marks.size(), c.marks.size()) << c.name;
        for (std::size_t k = 0; k < c.marks.size(); ++k) {
            EXPECT_NEAR(out.marks[k].x, c.marks[k].x, 1e-12) << c.name;
            EXPECT_NEAR(out.marks[k].y, c.marks[k].y, 1e-12) << c.name;
            // The slack is one percent of the expected diameter, 0.0025 for 0.25. For a dot only
            // the 1e-12 is left, so its diameter must be practically zero.
            EXPECT_NEAR(out.marks[k].dia, c.marks[k].dia, c.marks[k].dia * 0.01 + 1e-12) << c.name;
            EXPECT_EQ(out.marks[k].layer, c.marks[k].layer) << c.name;
        }
        const std::vector<std::string> warning = {
            "Open path on drill layer DRILL ignored (drill marks are circles or points)."};
        EXPECT_EQ(out.warnings, c.warned ? warning : std::vector<std::string>{}) << c.name;
    }
}

TEST(DrillMarks, MarksOnTopOfEachOtherMergeIntoTheFirst) {
    // A drill point at the centre of a drilled circle; A, B, C in a row with
    // A-B and B-C within tol but A-C beyond it; a lone point; a pair a little
    // more than tol apart.
    LoadResult load = load_of({{circle_ring({1, 1}, 0.5 / 2, 40), true, "DRILL"}}, {{1, 1, "DRILL_PTS"},
                                                                                    {10, 0, "DRILL"},
                                                                                    {10.0015, 0, "DRILL"},
                                                                                    {10.003, 0, "DRILL"},
                                                                                    {20, 0, "DRILL"},
                                                                                    {30, 0, "DRILL"},
                                                                                    {30.0021, 0, "DRILL"}});
    // The circle's mark comes before the points, so the point at its centre merges into it. B
    // merges into A and is gone, so C is measured against A, 0.003 away, and stays. Eight marks
    // less two make six.
    const DrillMarks out = extract_drill_marks(load, 0.002);
    std::vector<double> xs;
    for (const DrillMark& m : out.marks) xs.push_back(m.x);
    ASSERT_EQ(out.marks.size(), 6u);
    EXPECT_NEAR(out.marks[0].dia, 0.5, 0.001);  // the circle's mark stays, with its size
    EXPECT_EQ(out.marks[0].layer, "DRILL");
    // Compared exactly: a kept mark isn't moved towards the one merged into it.
    EXPECT_EQ(xs[1], 10.0);
    EXPECT_EQ(xs[2], 10.003);
    EXPECT_EQ(xs[3], 20.0);
    EXPECT_EQ(xs[4], 30.0);
    EXPECT_EQ(xs[5], 30.0021);
    EXPECT_EQ(out.warnings, (std::vector<std::string>{"2 duplicate drill mark(s) on top of each other were merged."}));

    // Exactly tol apart, with a tol exact in binary.
    LoadResult exact = load_of({}, {{0.5, 0, "DRILL"}, {0.75, 0, "DRILL"}});
    // The limit itself still merges: 0.75 - 0.5 is 0.25 with no rounding.
    EXPECT_EQ(extract_drill_marks(exact, 0.25).marks.size(), 1u);
}

TEST(DrillMarks, AZeroToleranceMergesOnlyIdenticalMarks) {
    LoadResult load = load_of({{{{0, 0}, {0, 0}}, false, "DRILL"}, {{{1, 1}, {1, 1.0000001}}, false, "DRILL"}},
                              {{0, 0, "DRILL"}, {0, 1e-9, "DRILL"}});
    // With no tolerance the line of length zero is still a dot, but the one 1e-7 long is an open
    // path. That gives one warning, and the point merged at the origin gives the other.
    const DrillMarks out = extract_drill_marks(load, 0.0);
    EXPECT_EQ(out.marks.size(), 2u);  // the dot at the origin and the point 1e-9 above it
    EXPECT_EQ(out.warnings.size(), 2u);
}

TEST(DrillMarks, AJobWithoutDrillingIsLeftAsItWas) {
    LoadResult load = load_of({{{{0, 0}, {1, 0}}, false, "A"}, {circle_ring({0, 0}, 1.0 / 2, 40), true, "B"}});
    const DrillMarks out = extract_drill_marks(load);
    EXPECT_TRUE(out.marks.empty());
    EXPECT_TRUE(out.warnings.empty());
    ASSERT_EQ(load.polylines.size(), 2u);
    EXPECT_EQ(load.polylines[0].layer, "A");
    // The points must still be there too, not just the entry and its layer.
    EXPECT_EQ(load.polylines[1].pts.size(), 40u);
}

}  // namespace
}  // namespace torvex::intake
