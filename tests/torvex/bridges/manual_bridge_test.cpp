// One editable bridge: its axis, its area fitted or as set, and its report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/bridges/manual_bridge.h"
#include "torvex/check/steel.h"

namespace torvex::bridges {
namespace {

// The defaults give an upright span bridge with no length set. Fields not assigned here keep
// ManualBridge's own initial values, which the report test relies on for source and enabled.
ManualBridge bridge(double cx, double cy, double width, double angle = 90.0, double length = 0.0,
                    std::string mode = "span") {
    ManualBridge b;
    b.id = 1;
    b.cx = cx;
    b.cy = cy;
    b.width = width;
    b.angle = angle;
    b.length = length;
    b.mode = std::move(mode);
    return b;
}

// Angles half a turn apart share an axis, so 270 and -90 count as 90. The limit itself is outside:
// 9.99e-7 is still horizontal, 1e-6 is angled.
TEST(ManualBridge, AxisFromTheAngleWithinAMillionthOfADegree) {
    struct Case {
        double angle;
        const char* axis;
    };
    const std::vector<Case> cases = {
        {270, "vertical"},       {-90, "vertical"},     {90.0000005, "vertical"}, {89.9999991, "vertical"},
        {180, "horizontal"},     {360, "horizontal"},   {0, "horizontal"},        {-0.0, "horizontal"},
        {9.99e-7, "horizontal"}, {90.000002, "angled"}, {45, "angled"},           {1e-6, "angled"},
        {179.9999999, "angled"},  // a hair below a half turn is not horizontal
    };
    for (const Case& c : cases) EXPECT_EQ(bridge(0, 0, 0.1, c.angle).axis(), c.axis) << c.angle;
}

TEST(ManualBridge, SpanFitsAcrossTheGapElseTheRectangleAsSet) {
    const geos::Geometry island = geos::box(4, 4, 6, 6);
    // The window from 3 to 7 around the island from 4 to 6 leaves a gap of 1 on each side. A
    // fitted strip 0.125 wide therefore runs from 3 - 0.125 = 2.875 to 7.125.
    const geos::Geometry steel = geos::difference(geos::box(0, 0, 10, 10), geos::box(3, 3, 7, 7));
    const geos::Geometry outline = geos::box(0, 0, 10, 10);
    struct Case {
        const char* what;
        ManualBridge b;
        bool with_island;
        base::Box bounds;
    };
    // At 45 degrees the half length 0.5 and half width 0.0625 both project onto each axis by 1 /
    // sqrt(2), which gives about 0.398.
    const double d = (0.5 + 0.0625) / std::sqrt(2.0);  // half the box of a 1 by 0.125 strip at 45 degrees
    // With no length set and no fit, the strip is 1 long or as long as it is wide, whichever is
    // more: width 1.5 gives 5 - 0.75 = 4.25 to 5.75. The clipped strip would run from 8.8 to 10.8
    // but ends at the outline's edge, 10.
    const std::vector<Case> cases = {
        {"fitted, reaching width into the steel", bridge(5, 5, 0.125), true, {4.9375, 2.875, 5.0625, 7.125}},
        {"fitted as a row", bridge(5, 5, 0.125, 0), true, {2.875, 4.9375, 7.125, 5.0625}},
        {"no fit beside the island: 1 inch long", bridge(6.5, 5, 0.125), true, {6.4375, 4.5, 6.5625, 5.5}},
        {"no island", bridge(5, 5, 0.125, 0), false, {4.5, 4.9375, 5.5, 5.0625}},
        {"wider than long: a square", bridge(6.5, 5, 1.5), false, {5.75, 4.25, 7.25, 5.75}},
        {"turned off the axes", bridge(5, 5, 0.125, 45), true, {5 - d, 5 - d, 5 + d, 5 + d}},
        {"fixed length", bridge(5, 5, 0.25, 90, 2.0, "fixed"), true, {4.875, 4.0, 5.125, 6.0}},
        {"clipped to the outline", bridge(9.8, 5, 0.25, 0, 2.0, "fixed"), true, {8.8, 4.875, 10.0, 5.125}},
    };
    for (const Case& c : cases) {
        // A default GeomRef stands for having no island, which rules out a fit even where the
        // strip would cross the gap.
        const geos::Geometry area =
            c.b.polygon(outline, steel, c.with_island ? geos::GeomRef(island) : geos::GeomRef());
        // Only the bounding box is compared, so for the turned strip this checks its extent and
        // not its shape.
        const base::Box b = area.bounds();
        EXPECT_NEAR(b.x0, c.bounds.x0, 1e-12) << c.what;
        EXPECT_NEAR(b.y0, c.bounds.y0, 1e-12) << c.what;
        EXPECT_NEAR(b.x1, c.bounds.x1, 1e-12) << c.what;
        EXPECT_NEAR(b.y1, c.bounds.y1, 1e-12) << c.what;
    }
    // Without an outline nothing clips; wholly outside one, nothing is left.
    const ManualBridge far = bridge(50, 50, 0.25, 0, 2.0, "fixed");
    EXPECT_DOUBLE_EQ(far.polygon(geos::empty_polygon(), steel, island).area(), 0.5);
    EXPECT_TRUE(check::detail::_polys(far.polygon(outline, steel, island)).empty());
}

TEST(ManualBridge, ReportRoundsTheNumbers) {
    ManualBridge b = bridge(1.23456, 2.0, 0.125);
    b.id = 3;
    EXPECT_EQ(b.to_dict().dump(), R"({"id":3,"at":[1.235,2.0],"width":0.125,"angle":90.0,"length":0.0,)"
                                  R"("mode":"span","source":"manual","enabled":true})");
    // 45.25 and 0.0625 are exact in binary, so they are true ties at one and three decimals. They
    // go to the even digit, 45.2 and 0.062, where rounding half up would give 45.3 and 0.063. The
    // length keeps four decimals.
    b.angle = 45.25;
    b.cx = 0.0625;
    b.length = 0.12345;
    const nlohmann::ordered_json d = b.to_dict();
    EXPECT_EQ(d["angle"], 45.2);
    EXPECT_EQ(d["at"][0], 0.062);
    EXPECT_EQ(d["length"], 0.1235);
}

}  // namespace
}  // namespace torvex::bridges
