// Sharp corners of cut polylines.
#include <cmath>

#include <gtest/gtest.h>

#include "gcode_fixtures.h"
#include "torvex/gcode/corners.h"

namespace {

using namespace torvex::gcode;
using torvex::test::cut_path;

// Checks how turns are measured point by point, then the corner points of whole cut paths and
// their total over a plan. The helper reduces find_corners to point indices for cases that ask
// just where a corner falls; cases about the angle compare whole Corner values.
std::vector<std::size_t> indices(const Points& pts, bool closed, double sharp = DEFAULT_SHARP_DEG,
                                 double min_seg = DEFAULT_MIN_SEG) {
    std::vector<std::size_t> out;
    for (const Corner& c : find_corners(pts, closed, sharp, min_seg)) out.push_back(c.index);
    return out;
}

using Idx = std::vector<std::size_t>;

TEST(Corners, FindsTurnsAtOrAboveTheThreshold) {
    const Points square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const auto corners = find_corners(square, true);
    ASSERT_EQ(corners.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(corners[i], (Corner{i, square[i], 90.0}));
    // Read as open, the square's two end points have a single side and so no turn.
    EXPECT_EQ(indices(square, false), (Idx{1, 2}));

    const Points ring{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    EXPECT_EQ(indices(ring, false), (Idx{1, 2, 3}));
    EXPECT_EQ(indices(ring, true), (Idx{0, 1, 2, 3}));  // the seam is tested once

    const double h = std::sqrt(3.0) / 2;
    // An inside angle of 60 degrees is a turn of 180 - 60 = 120. The exact comparison holds
    // because the reported turn is rounded.
    for (const auto& c : find_corners({{0, 0}, {1, 0}, {0.5, h}}, true)) EXPECT_EQ(c.turn_deg, 120.0);
    for (std::size_t n = 0; n < 3; ++n) {
        const Points few(square.begin(), square.begin() + static_cast<long>(n));
        EXPECT_TRUE(find_corners(few, true).empty());
        EXPECT_TRUE(find_corners(few, false).empty());
    }
    const Points straight{{0, 0}, {1, 0}, {2, 0}};
    EXPECT_TRUE(find_corners(straight, false).empty());
    // The threshold is inclusive: at 0.0 even a straight point counts.
    EXPECT_EQ(find_corners(straight, false, 0.0), (std::vector<Corner>{{1, {1, 0}, 0.0}}));
    EXPECT_EQ(find_corners({{0, 0}, {1, 0}, {0, 0}}, false), (std::vector<Corner>{{1, {1, 0}, 180.0}}));
    EXPECT_EQ(indices(square, false, 90.0), (Idx{1, 2}));
    // 59.96 degrees reads 60.0 but stays below the threshold.
    const double a = 59.96 * M_PI / 180;
    EXPECT_TRUE(indices({{0, 0}, {1, 0}, {1 + std::cos(a), std::sin(a)}}, false).empty());
    EXPECT_EQ(find_corners({{0, 0}, {1, 0}, {1 + std::cos(a), std::sin(a)}}, false, 59.9)[0].turn_deg, 60.0);
}

TEST(Corners, ShortSidesAndRepeatedPoints) {
    // A side of 0.02 is just long enough; at 0.019 the same right angle is passed over.
    EXPECT_EQ(indices({{0, 0}, {0.02, 0}, {0.02, 1}}, false), (Idx{1}));
    EXPECT_TRUE(indices({{0, 0}, {0.019, 0}, {0.019, 1}}, false).empty());
    const Points twice{{0, 0}, {1, 0}, {1, 0}, {1, 1}};
    EXPECT_TRUE(indices(twice, false).empty());
    // Lowering the minimum side to 0 changes nothing: both copies of (1, 0) touch a zero-length
    // side, whose turn is taken as 0, below 60.
    EXPECT_TRUE(indices(twice, false, 60.0, 0.0).empty());
    EXPECT_EQ(turn_angle({1, 1}, {1, 1}, {2, 5}), 0.0);
    EXPECT_EQ(turn_angle({1, 1}, {2, 5}, {2, 5}), 0.0);
}

TEST(Corners, ApexesOfPathsAndPlans) {
    EXPECT_TRUE(corner_apexes(cut_path(1, "OUTSIDE", {})).empty());
    EXPECT_TRUE(corner_apexes(cut_path(1, "OUTSIDE", {{{0, 0}, {1, 0}}})).empty());
    auto ring = cut_path(1, "OUTSIDE", {{{0, 0}, {1.23456, 0}, {1.23456, 0.5}, {0, 0.5}, {0, 0}}});
    // Coordinates are rounded to four decimals, and the start repeated at the end is listed once.
    EXPECT_EQ(corner_apexes(ring), (Points{{0, 0}, {1.2346, 0}, {1.2346, 0.5}, {0, 0.5}}));
    ring.closed = false;
    EXPECT_EQ(corner_apexes(ring).size(), 3u);
    auto open_end = cut_path(2, "OUTSIDE", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});  // closed flag, open ring
    // The ends (0, 0) and (0, 1) do not meet, so neither becomes a corner despite the flag.
    EXPECT_EQ(corner_apexes(open_end), (Points{{1, 0}, {1, 1}}));
    torvex::toolpaths::ToolpathPlan plan{{}, 0.0};
    EXPECT_EQ(count_sharp_corners(plan), 0u);
    plan.paths = {cut_path(1, "OUTSIDE", {{{0, 0}, {1.23456, 0}, {1.23456, 0.5}, {0, 0.5}, {0, 0}}}), open_end};
    EXPECT_EQ(count_sharp_corners(plan), 6u);
}

}  // namespace
