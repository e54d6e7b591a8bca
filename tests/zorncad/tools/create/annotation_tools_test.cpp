/*
 * Plays picks into the measuring and dimension tools and compares the prompt, the last message and
 * the document after them. Measuring answers with a message and leaves the drawing empty, while a
 * dimension is stored as one entity once its last pick places the line or label. The tests share
 * the fixture's document and canvas, so the order of picks matters: each pick moves the tool to
 * its next step, and the prompts are checked between picks to show which step it is on.
 */
#include <cmath>
#include <nlohmann/json.hpp>

#include "../tools_fixture.h"
#include "zorncad/annotate/dim.h"
#include "zorncad/generators/common/shapes.h"
#include "zorncad/tools/create/dim_tool.h"

namespace zorncad::tools::testing {
namespace {

// Coordinates are inches whatever the display unit, and the unit affects just the report. In the
// mm case (1, 1) to (4, 5) is 3 by 4, so 5 inches, shown as 5 × 25.4 = 127.000. Inches print four
// decimals and millimetres three. Coinciding points report angle 0, and a point straight to the
// left reports +180, not -180.
TEST_F(ToolTest, MeasureReportsInTheDisplayUnitAndStaysActive) {
    struct Case {
        std::string units;
        Pt a, b;
        std::string report;
    };
    const Case cases[] = {
        {"in", {0, 0}, {3, 4}, "Distance = 5.0000   ΔX = 3.0000   ΔY = 4.0000   Angle = 53.130°"},
        {"mm", {1, 1}, {4, 5}, "Distance = 127.000   ΔX = 76.200   ΔY = 101.600   Angle = 53.130°"},
        {"in", {2, 2}, {2, 2}, "Distance = 0.0000   ΔX = 0.0000   ΔY = 0.0000   Angle = 0.000°"},
        {"in", {0, 0}, {0, -1}, "Distance = 1.0000   ΔX = 0.0000   ΔY = -1.0000   Angle = -90.000°"},
        {"in", {0, 0}, {-1, 0}, "Distance = 1.0000   ΔX = -1.0000   ΔY = 0.0000   Angle = 180.000°"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        doc.units = c.units;
        start("Measure");
        EXPECT_EQ(prompt(), "Measure: Specify first point");
        pick(c.a);
        EXPECT_EQ(prompt(), "Measure: Specify second point");
        pick(c.b);
        EXPECT_EQ(last_message(), c.report);
        EXPECT_TRUE(running());
        EXPECT_EQ(prompt(), "Measure: Specify first point");
        // Measure has gone back to its first step and is still active, so it is cancelled before
        // the next case starts it again.
        canvas->cancel();
    }
    EXPECT_TRUE(doc.entities.empty());
}

TEST_F(ToolTest, LinearDimensionsGoOnTheDimsLayerOneAfterAnother) {
    doc.current_layer = "CUT";
    auto tool = start<DimTool>("Dimension");
    tool->set_opt("mode", "Aligned");
    EXPECT_EQ(prompt(), "Dimension: Click first point");
    pick({0, 0});
    EXPECT_EQ(prompt(), "Dimension: Click second point");
    expect_near(*tool->anchor(), {0, 0});
    hover({3, 4});
    EXPECT_GT(painted_pixels(), 0) << "the rubber band";
    pick({3, 4});
    EXPECT_EQ(prompt(), "Dimension: Click where the dimension line goes");
    // With both points picked there is no anchor any more: the third pick sets the position of the
    // line and is not measured from the second point.
    EXPECT_FALSE(tool->anchor());
    pick({0, 5});
    EXPECT_TRUE(running());
    EXPECT_EQ(prompt(), "Dimension: Click first point");
    auto dim = only<annotate::Dim>();
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->dkind, "aligned");
    EXPECT_EQ(dim->layer, "DIMS");
    EXPECT_EQ(dim->cut, "online");
    expect_near(dim->pos, {0, 5});
    // Three picks make a single undo step, because the entity is added at the last one.
    EXPECT_EQ(doc.undo_stack.size(), 1u);
    enter();
    EXPECT_FALSE(running());
}

TEST_F(ToolTest, RadialDimensionsPickCirclesArcsAndPolylineArcs) {
    // At 100 pixels per unit the offsets of 0.01 and 0.02 used below are a pixel or two away from
    // the curves.
    view(100);
    add<geom::Circle>(Pt{0, 0}, 1.0);
    doc.add({generators::common::rect_poly({5, 0}, {7, 2}, 0.5)});
    add<geom::Line>(Pt{0, 5}, Pt{3, 5});
    const std::size_t before = doc.entities.size();
    auto tool = start<DimTool>("Dimension");
    tool->set_opt("mode", "Radius");
    EXPECT_EQ(prompt(), "Dimension: Click a circle or arc");

    pick({1.5, 5.02});  // on the line: no arc there
    EXPECT_EQ(last_message(), "Click on a circle or an arc.");
    EXPECT_EQ(prompt(), "Dimension: Click a circle or arc");
    pick({9, 9});  // on nothing
    EXPECT_FALSE(tool->circ);

    // The rounded corner has radius 0.5, so its arc touches the bottom edge at x = 5.5. The pick
    // at 5.55 is just past that, on the straight part, and still takes the corner's centre and
    // radius.
    pick({5.55, 0.01});  // bottom edge near the lower-left rounded corner
    ASSERT_TRUE(tool->circ);
    expect_near(tool->circ->first, {5.5, 0.5});
    EXPECT_EQ(tool->circ->second, 0.5);
    // Dropping the chosen circle makes the next pick choose again; otherwise it would be taken as
    // the label position.
    tool->circ.reset();

    pick({1.0, 0.02});
    EXPECT_EQ(prompt(), "Dimension: Click where the label goes");
    EXPECT_FALSE(tool->anchor());
    pick({2, 0});
    ASSERT_EQ(doc.entities.size(), before + 1);
    auto dim = std::dynamic_pointer_cast<const annotate::Dim>(doc.entities.back());
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->dkind, "radius");
    expect_near(dim->p0, {0, 0});
    // p1 is the point of the circle on the way from the centre to the label: a label at (2, 0) on
    // a circle of radius 1 gives (1, 0).
    expect_near(dim->p1, {1, 0});
    expect_near(dim->pos, {2, 0});
    EXPECT_EQ(dim->text([this](double v) { return canvas->fmt(v); }), "R1.0000");
    EXPECT_FALSE(tool->circ) << "ready for the next pick";

    tool->set_opt("mode", "Diameter");
    pick({0, 1.01});
    ASSERT_TRUE(tool->circ);
    // A label point on the centre gives a dimension of coinciding points.
    auto at_centre = std::dynamic_pointer_cast<const annotate::Dim>(tool->make({0, 0}));
    ASSERT_TRUE(at_centre);
    expect_near(at_centre->p1, {0, 0});
    pick({0, -3});
    auto diameter = std::dynamic_pointer_cast<const annotate::Dim>(doc.entities.back());
    ASSERT_TRUE(diameter);
    EXPECT_EQ(diameter->dkind, "diameter");
    expect_near(diameter->p1, {0, -1});
}

// The picked point survives a visit to Radius mode, where it is neither prompted for nor offered
// as an anchor. Back in Linear mode the tool goes on from the second point.
TEST_F(ToolTest, DimensionModeSwitchKeepsPickedPoints) {
    auto tool = start<DimTool>("Dimension");
    pick({1, 1});
    tool->set_opt("mode", "Radius");
    EXPECT_EQ(prompt(), "Dimension: Click a circle or arc");
    EXPECT_FALSE(tool->anchor());
    tool->set_opt("mode", "Linear");
    EXPECT_EQ(prompt(), "Dimension: Click second point");
    expect_near(*tool->anchor(), {1, 1});
}

}  // namespace
}  // namespace zorncad::tools::testing
