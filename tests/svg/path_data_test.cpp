#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "svg/measure.h"
#include "svg/path_data.h"

namespace svg {
namespace {

constexpr double PI = std::numbers::pi;

double path_length(const Path& p) {
    double total = 0.0;
    for (const Subpath& sp : p.subpaths) total += length(sp, 1e-4);
    return total;
}

std::vector<Pt> ends(const Subpath& sp) {
    std::vector<Pt> out{sp.start};
    for (const Segment& s : sp.segments) out.push_back(s.p1);
    return out;
}

TEST(PathData, CommandsGiveTheExpectedSubpathsAndLengths) {
    struct Case {
        const char* name;
        const char* d;
        std::size_t subpaths;
        double total_length;
    };
    const std::vector<Case> cases = {
        {"absolute lines", "M0,0 L10,0 L10,10", 1, 20.0},
        {"implicit line-tos after move", "M0 0 10 0 10 10", 1, 20.0},
        {"relative implicit repeats", "m0 0 10 0 0 10 -10 0z", 1, 40.0},
        {"horizontal and vertical", "M0 0H10V10h-10v-10", 1, 40.0},
        {"compact numbers", "M0,0L-.5.5", 1, std::hypot(0.5, 0.5)},
        {"exponents", "M0 0L1e1 0l-5E0-0", 1, 15.0},
        {"two subpaths", "M0 0h10 M0 5h20", 2, 30.0},
        {"drawing after Z starts a new subpath at the start", "M0 0h10v10zl0 -10", 2,
         10 + 10 + std::hypot(10, 10) + 10},
        {"semicircle arc", "M0 0A10 10 0 0 1 20 0", 1, 10 * PI},
        {"arc flags without separators", "M0 0a10 10 0 0120 0", 1, 10 * PI},
        {"three quarter arc", "M0 0A10 10 0 1 0 10 10", 1, 15 * PI},
        {"radius corrected to reach the end", "M0 0a1 1 0 0010 0", 1, 5 * PI},
        {"zero radius arc is a line", "M0 0A0 5 0 0 1 10 0", 1, 10.0},
        {"arc to its own start is omitted", "M3 3A5 5 0 0 1 3 3", 1, 0.0},
        {"quadratic straight", "M0 0Q5 0 10 0T20 0", 1, 20.0},
        {"empty data", "", 0, 0.0},
        {"white space after every command letter", "M 30 40 L 100 150", 1, std::hypot(70, 110)},
        {"one command a line, indented", "\n\tm 10,10\r\n\th 20\n\tv 20\n\th -20\n\tz\n", 1, 80.0},
        {"commas between all numbers", "M0,0,10,0,10,10", 1, 20.0},
        {"white space around commas", "M 0 , 0 L 10 , 0", 1, 10.0},
        {"repeated point with a decimal", "M0 0L1.5.5", 1, std::hypot(1.5, 0.5)},
        {"exponent followed by a sign", "M0 0l3e1-4e1", 1, 50.0},
        {"arc flags packed against the end point", "M0 0 a 10 10 0 0120,0", 1, 10 * PI},
        {"arc with every separator a comma", "M0,0a10,10,0,0,1,20,0", 1, 10 * PI},
        {"implicit repeated arcs", "M0 0 a5 5 0 0 1 10 0 5 5 0 0 1 10 0", 1, 10 * PI},
        {"implicit repeated cubics", "M0 0 c 0 0 10 0 10 0 0 0 10 0 10 0", 1, 20.0},
        {"relative move after close", "M0 0 h10 v10 z m 0 20 h 5", 2, 10 + 10 + std::hypot(10, 10) + 5},
    };
    for (const Case& c : cases) {
        const Path p = parse_path_data(c.d);
        EXPECT_TRUE(p.error.empty()) << c.name << ": " << p.error;
        EXPECT_EQ(p.subpaths.size(), c.subpaths) << c.name;
        EXPECT_NEAR(path_length(p), c.total_length, 1e-3) << c.name;
    }
}

TEST(PathData, RelativeCommandsAndSmoothCurvesEndWhereExpected) {
    const Path p = parse_path_data("M10 10 c0 10 10 10 10 0 s10 -10 10 0 q5 5 10 0 t10 0 l-40 0z");
    ASSERT_TRUE(p.error.empty()) << p.error;
    ASSERT_EQ(p.subpaths.size(), 1u);
    const std::vector<Pt> expected = {{10, 10}, {20, 10}, {30, 10}, {40, 10}, {50, 10}, {10, 10}, {10, 10}};
    EXPECT_EQ(ends(p.subpaths[0]), expected);
    EXPECT_TRUE(p.subpaths[0].closed());
    // The S reflects the previous control point (20,20) about (20,10) to (20,0).
    EXPECT_EQ(p.subpaths[0].segments[1].c1, (Pt{20, 0}));
    // T reflects the control point (35,15) about (40,10) to (45,5).
    EXPECT_EQ(p.subpaths[0].segments[3].c1, (Pt{45, 5}));
}

TEST(PathData, ErrorsKeepEverythingDrawnBeforeThem) {
    struct Case {
        const char* d;
        std::vector<std::size_t> kept;
    };
    // Segments of each subpath kept: everything before the command in error, as renderers draw it.
    const std::vector<Case> cases = {
        {"L10 10", {}},                           // no move-to first
        {"M0 0 L10", {0}},                        // missing coordinate
        {"M0 0h10 M5 5h1 M7 7 L8 x", {1, 1, 0}},  // third subpath breaks at its first line
        {"M0 0h96v96h-96 L x", {3}},              // an open outline up to the error
        {"M0 0 A1 1 0 2 0 5 5", {0}},             // flag must be 0 or 1
        {"M0 0 L1 1 Z 5 5", {2}},                 // numbers after Z
        {"M0 0 L1 1 L1e999 0", {1}},              // not a finite number
        {"M,0 0 L10 10", {}},                     // a comma after a command letter
        {"M0 0 L10 0, L10 10", {1}},              // a comma before a command letter
        {"M0 0 L10 0 ,", {1}},                    // a trailing comma
    };
    for (const Case& c : cases) {
        const Path p = parse_path_data(c.d);
        EXPECT_FALSE(p.error.empty()) << c.d;
        std::vector<std::size_t> kept;
        for (const Subpath& sp : p.subpaths) kept.push_back(sp.segments.size());
        EXPECT_EQ(kept, c.kept) << c.d;
    }
}

TEST(PathData, HugePathDataStopsAtTheSegmentLimit) {
    std::string d = "M0 0";
    for (std::size_t i = 0; i < MAX_PATH_SEGMENTS + 10; ++i) d += "h1";
    const Path p = parse_path_data(d);
    EXPECT_FALSE(p.error.empty());
    ASSERT_EQ(p.subpaths.size(), 1u);  // drawn up to the limit
    EXPECT_EQ(p.subpaths[0].segments.size(), MAX_PATH_SEGMENTS);
}

TEST(PathData, ArcCentreFollowsTheFlags) {
    // From (0,0) to (20,0) with radius 10: the centre is the midpoint and the sweep
    // flag picks the side (positive angles turn from +x toward +y).
    const Path up = parse_path_data("M0 0A10 10 0 0 1 20 0");
    const Path down = parse_path_data("M0 0A10 10 0 0 0 20 0");
    const Pt mid_up = SubpathMeasure(up.subpaths[0], 1e-4).point_at(0.5);
    const Pt mid_down = SubpathMeasure(down.subpaths[0], 1e-4).point_at(0.5);
    EXPECT_NEAR(mid_up.x, 10.0, 1e-9);
    EXPECT_NEAR(mid_up.y, -10.0, 1e-9);
    EXPECT_NEAR(mid_down.x, 10.0, 1e-9);
    EXPECT_NEAR(mid_down.y, 10.0, 1e-9);

    // A rotated ellipse arc keeps its exact end points.
    const Path rotated = parse_path_data("M0 0A8 3 30 1 1 10 4");
    ASSERT_EQ(rotated.subpaths.size(), 1u);
    const Segment& s = rotated.subpaths[0].segments[0];
    EXPECT_EQ(s.kind, SegKind::Arc);
    const Pt a = s.point(0.0);
    const Pt b = s.point(1.0);
    EXPECT_EQ(a, (Pt{0, 0}));
    EXPECT_EQ(b, (Pt{10, 4}));
    const Pt near_end = s.point(1.0 - 1e-12);
    EXPECT_NEAR(near_end.x, 10.0, 1e-6);
    EXPECT_NEAR(near_end.y, 4.0, 1e-6);
}

TEST(Measure, PointAtSpreadsPositionsByLength) {
    const Path p = parse_path_data("M0 0 L30 0 L30 10");
    const SubpathMeasure m(p.subpaths[0], 1e-3);
    EXPECT_DOUBLE_EQ(m.length(), 40.0);
    EXPECT_EQ(m.point_at(0.0), (Pt{0, 0}));
    EXPECT_EQ(m.point_at(1.0), (Pt{30, 10}));
    EXPECT_NEAR(m.point_at(0.5).x, 20.0, 1e-12);
    EXPECT_NEAR(m.point_at(0.875).y, 5.0, 1e-12);
    EXPECT_EQ(m.segment_end_positions(), (std::vector<double>{0.75, 1.0}));

    // On a cubic, equal steps of t are equal steps of length.
    const Path curve = parse_path_data("M0 0C0 50 100 50 100 0");
    const SubpathMeasure cm(curve.subpaths[0], 1e-4);
    const Pt q1 = cm.point_at(0.25);
    const Pt q2 = cm.point_at(0.5);
    const double first = SubpathMeasure(parse_path_data("M0 0C0 50 100 50 100 0").subpaths[0], 1e-4).length();
    EXPECT_NEAR(q2.x, 50.0, 1e-6);
    // Arc length from the start to q1 is a quarter of the whole.
    double along = 0.0;
    Pt prev{0, 0};
    for (int i = 1; i <= 20000; ++i) {
        const Pt p = curve.subpaths[0].segments[0].point(i / 20000.0);
        if (p.x > q1.x) break;
        along += std::hypot(p.x - prev.x, p.y - prev.y);
        prev = p;
    }
    EXPECT_NEAR(along, first / 4.0, 0.05);
}

}  // namespace
}  // namespace svg
