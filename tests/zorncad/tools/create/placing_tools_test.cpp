/*
 * Covers the tools that place something at a point (holes, drill marks and text) together with the
 * spline, down to the pixels of their previews. Hole and Drill Mark stay active after each
 * placement and take a typed size as well as a point; Text ends at its first pick, and Spline
 * gathers points until Enter or C. The hole radius comes from exact_hole, which is checked first
 * on its own and then through the tool. The kerf is read from persistent settings, so the fixture
 * clears it around each test.
 */
#include <QSettings>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "../tools_fixture.h"
#include "zorncad/tools/create/hole_tool.h"

namespace zorncad::tools::testing {
namespace {

// Mode 0 draws the finished size plus correction and cuts inside the line. Mode 1 takes the kerf
// off first and cuts on the line: (0.5 + 0.01 - 0.06) / 2 = 0.225. When the kerf uses up the whole
// hole, as for 0.05 and 0.06, the radius stops at 0.001. An unknown mode such as 7 behaves like
// mode 0.
TEST(ExactHole, RadiusAndCutSideByModeKerfAndCorrection) {
    struct Case {
        double finished, correction;
        int mode;
        double radius;
        std::string cut;
    };
    const Case cases[] = {
        {0.5, 0.0, 0, 0.25, "inside"},   {0.5, 0.0, 1, 0.22, "online"},   {0.5, 0.01, 0, 0.255, "inside"},
        {0.5, 0.01, 1, 0.225, "online"}, {0.05, 0.0, 1, 0.001, "online"}, {0.06, 0.0, 1, 0.001, "online"},
        {0.5, 0.0, 7, 0.25, "inside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.finished << " + " << c.correction << " mode " << c.mode);
        const auto hole = exact_hole({1, 2}, c.finished, c.mode, 0.06, c.correction, "PARTS");
        EXPECT_NEAR(hole->r, c.radius, 1e-12);
        EXPECT_EQ(hole->cut, c.cut);
        EXPECT_EQ(hole->layer, "PARTS");
        expect_near(hole->c, {1, 2});
    }
    // Size and correction must add up to more than 0. The second call has a valid size, but 0.25 -
    // 0.25 leaves nothing, so it throws as well.
    EXPECT_THROW(exact_hole({0, 0}, 0.0, 0, 0.06, 0.0, "CUT"), base::ValueError);
    EXPECT_THROW(exact_hole({0, 0}, 0.25, 1, 0.06, -0.25, "CUT"), base::ValueError);
}

// QSettings outlives the process, so a kerf left by an earlier run or test would change the radii
// here. It is removed before the test for a known start and afterwards so that nothing is left
// behind.
class PlacingTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        QSettings("Halvane", "Mendrel").remove("kerf");
    }
    void TearDown() override {
        QSettings("Halvane", "Mendrel").remove("kerf");
        ToolTest::TearDown();
    }
};

TEST_F(PlacingTest, HolesUseTheKerfSettingAndStayActive) {
    doc.current_layer = "PARTS";
    auto tool = start("Hole");
    EXPECT_EQ(prompt(), "Hole: Hole 0.5000 (1/2\") — type a size (1/2, 3/8, 0.25) or click to place");
    EXPECT_FALSE(tool->anchor());
    pick({1, 1});
    EXPECT_EQ(last_message(), "Hole 0.5000 placed — finished size, cut inside the line");
    tool->set_opt("mode", HOLE_MODES[1]);
    // The kerf is changed while the tool is running and the next pick already uses it: (0.5 - 0.1)
    // / 2 = 0.2.
    QSettings("Halvane", "Mendrel").setValue("kerf", 0.1);
    pick({2, 1});
    EXPECT_EQ(last_message(), "Hole 0.5000 placed — finished size, cut on the kerf-built-in line");
    EXPECT_TRUE(running());
    ASSERT_EQ(doc.entities.size(), 2u);
    EXPECT_EQ(doc.undo_stack.size(), 2u);
    auto first = std::dynamic_pointer_cast<const geom::Circle>(doc.entities[0]);
    auto second = std::dynamic_pointer_cast<const geom::Circle>(doc.entities[1]);
    EXPECT_EQ(first->r, 0.25);
    EXPECT_EQ(first->cut, "inside");
    EXPECT_NEAR(second->r, 0.2, 1e-12);
    EXPECT_EQ(second->cut, "online");
    EXPECT_EQ(second->layer, "PARTS");
    // A mode text that matches no known mode falls back to cutting inside the line.
    tool->set_opt("mode", "something else");
    pick({3, 1});
    EXPECT_EQ(std::dynamic_pointer_cast<const geom::Circle>(doc.entities.back())->cut, "inside");
}

// A kerf that does not read as a number is not replaced by the default: a
// kerf-built-in hole of the wrong size would be cut without a word.
TEST_F(PlacingTest, AKerfSettingThatIsNoNumberPlacesNoHole) {
    auto tool = start("Hole");
    tool->set_opt("mode", HOLE_MODES[1]);
    QSettings("Halvane", "Mendrel").setValue("kerf", "0,1");
    try {
        pick({1, 1});
        // Reached when the pick does not throw; without it the test would pass over a missing
        // error.
        ADD_FAILURE() << "a hole was placed";
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "Setting 'kerf' is not a number: '0,1'");
    }
    EXPECT_TRUE(doc.entities.empty());
    EXPECT_TRUE(running());
}

// A size is typed in the display unit and stored in inches, so 10 in a millimetre drawing becomes
// 10 / 25.4. The fraction in the prompt appears for inches alone and is rounded: 0.201 × 64 =
// 12.86, shown as 13/64. Zero, negative and unreadable sizes are declined and leave the option as
// it was.
TEST_F(PlacingTest, TypedSizesForHolesAndDrillMarks) {
    struct Case {
        std::string tool, units, typed;
        std::optional<double> stored;  // nothing: declined
        std::string prompt_after;
    };
    const Case cases[] = {
        {"Hole", "in", "3/8", 0.375, "Hole 0.3750 (3/8\") — type a size (1/2, 3/8, 0.25) or click to place"},
        {"Hole", "mm", "10", 10 / 25.4, "Hole 10.000 — type a size (1/2, 3/8, 0.25) or click to place"},
        {"Hole", "in", "0", std::nullopt, ""},
        {"Hole", "in", "-0.25", std::nullopt, ""},
        {"Hole", "in", "abc", std::nullopt, ""},
        {"Drill Mark", "in", "0.201", 0.201,
         "Drill mark 0.2010 (13/64\") - type a drill size (1/4, 3/8, 0.201) or click to place"},
        {"Drill Mark", "mm", "5", 5 / 25.4, "Drill mark 5.000 - type a drill size (1/4, 3/8, 0.201) or click to place"},
        {"Drill Mark", "in", "0", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool + " " + c.typed);
        doc.units = c.units;
        // Options are held by the canvas under the tool's name, so they are cleared to keep one
        // case's size out of the next.
        canvas->opts.clear();
        tools_host.option_refreshes = 0;
        auto tool = start(c.tool);
        const nlohmann::json before = tool->opt("dia");
        EXPECT_TRUE(type(c.typed));
        if (c.stored) {
            EXPECT_DOUBLE_EQ(tool->opt("dia").get<double>(), *c.stored);
            EXPECT_EQ(tools_host.option_refreshes, 1);
            EXPECT_EQ(prompt(), c.tool + ": " + c.prompt_after);
        } else {
            EXPECT_EQ(tool->opt("dia"), before);
            EXPECT_EQ(last_message(), "Invalid input: " + c.typed) << "no anchor: a bare number is no point";
        }
        EXPECT_TRUE(doc.entities.empty());
        canvas->cancel();
    }
}

TEST_F(PlacingTest, HoleOfNoSizeIsRefused) {
    auto tool = start("Hole");
    tool->set_opt("dia", 0.0);
    hover({1, 1});
    EXPECT_NO_THROW(painted_pixels());
    pick({1, 1});
    tool->set_opt("dia", 0.25);
    // The size alone is fine now, but 0.25 - 0.3 is below 0, so the hole is refused on the sum of
    // the two.
    tool->set_opt("corr", -0.3);
    pick({1, 1});
    EXPECT_TRUE(doc.entities.empty());
    EXPECT_EQ(last_message(), "Hole size must be greater than 0: type a size or set it in Tool Options.");
    EXPECT_TRUE(running());
    // The input counts as handled although no hole results, because it was read as a point and
    // refused only afterwards.
    EXPECT_TRUE(type("2,3")) << "a point places a hole";
    EXPECT_TRUE(doc.entities.empty()) << "still refused with the negative correction";
    tool->set_opt("corr", 0.0);
    EXPECT_TRUE(type("2,3"));
    auto hole = only<geom::Circle>();
    ASSERT_TRUE(hole);
    expect_near(hole->c, {2, 3});
}

TEST_F(PlacingTest, DrillMarksGoOnTheDrillLayer) {
    doc.current_layer = "PARTS";
    // The layer is taken away to show that placing a mark creates it again. The current layer,
    // PARTS, is not used for marks.
    doc.layers.erase("DRILL");
    auto tool = start("Drill Mark");
    EXPECT_EQ(prompt(),
              "Drill Mark: Drill mark 0.2500 (1/4\") - type a drill size (1/4, 3/8, 0.201) or click to place");
    pick({1, 1});
    EXPECT_EQ(last_message(),
              "Drill mark 0.2500 (1/4\") placed on the DRILL layer - Torvane spot-marks the centre (M64), you drill "
              "to size");
    auto mark = only<geom::Circle>();
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->r, 0.125);
    EXPECT_EQ(mark->layer, "DRILL");
    EXPECT_EQ(mark->cut, "online");
    EXPECT_TRUE(doc.layers.contains("DRILL"));
    EXPECT_TRUE(running());
    // Where Hole refuses a size of 0, a drill mark is still placed, with a tiny radius of 0.0005.
    tool->set_opt("dia", 0.0);
    pick({2, 2});
    EXPECT_EQ(std::dynamic_pointer_cast<const geom::Circle>(doc.entities.back())->r, 0.0005);

    doc.units = "mm";
    tool->set_opt("dia", 5 / 25.4);
    pick({3, 3});
    EXPECT_EQ(last_message(),
              "Drill mark 5.000 placed on the DRILL layer - Torvane spot-marks the centre (M64), you drill to size");
}

TEST_F(PlacingTest, SplineCurvesThroughThePoints) {
    doc.current_layer = "ETCH";
    start("Spline");
    EXPECT_EQ(prompt(), "Spline: Click first point");
    EXPECT_TRUE(type("u"));
    EXPECT_EQ(last_message(), "Invalid input: u");
    pick({0, 0});
    // Taking back the single point returns the tool to its first step; it does not end it.
    EXPECT_TRUE(type("U"));
    EXPECT_EQ(prompt(), "Spline: Click first point");
    picks({{0, 0}, {2, 0}});
    EXPECT_EQ(prompt(), "Spline: Click points the curve passes through  [C=close, U=undo, Enter=done]");
    EXPECT_TRUE(type("c"));
    EXPECT_EQ(last_message(), "Invalid input: c") << "closing needs three points";
    hover({3, 1});
    EXPECT_GT(painted_pixels(), 0);
    // Neither the declined letter nor the hover has added a point.
    ASSERT_EQ(active()->pts.size(), 2u);
    enter();
    EXPECT_FALSE(running());
    auto line = only<geom::Line>();
    ASSERT_TRUE(line) << "two points give a straight line";
    EXPECT_EQ(line->layer, "ETCH");

    // The document is emptied so that only() finds just the entity of the next run.
    doc.entities.clear();
    start("Spline");
    picks({{0, 0}, {2, 0}, {1, 2}});
    EXPECT_TRUE(type("C"));
    EXPECT_FALSE(running());
    auto closed = only<geom::Poly>();
    ASSERT_TRUE(closed);
    EXPECT_TRUE(closed->closed);

    doc.entities.clear();
    start("Spline");
    pick({0, 0});
    enter();
    EXPECT_FALSE(running());
    EXPECT_TRUE(doc.entities.empty());
}

// The tool creates no entity itself. It passes the point to the host and finishes, which the
// host's point list and the finished count confirm.
TEST_F(PlacingTest, TextEndsOnTheInsertionPointAndHandsItToTheWindow) {
    start("Text");
    EXPECT_EQ(prompt(), "Text: Click insertion point (baseline-left / center depending on alignment)");
    hover({1, 1});
    EXPECT_EQ(painted_pixels(), 0) << "no preview and no label";
    pick({4, 5});
    EXPECT_FALSE(running());
    EXPECT_EQ(events->finished, 1);
    ASSERT_EQ(tools_host.text_points.size(), 1u);
    expect_near(tools_host.text_points[0], {4, 5});
    EXPECT_TRUE(doc.entities.empty());
}

}  // namespace
}  // namespace zorncad::tools::testing

namespace zorncad::tools::testing {
namespace {

TEST_F(PlacingTest, DrillPreviewArmsNeverShrinkBelowEightPixels) {
    struct Case {
        double scale;
        double half_width_px;  // the crosshair arm in pixels
    };
    // An arm is 1.35 times the mark's radius of 0.125. At scale 100 that is 16.875 pixels; at
    // scale 10 it would be about 1.7, so the minimum of 8 applies.
    const Case cases[] = {{100, 1.35 * 0.125 * 100}, {10, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        view(c.scale, 400, 300);
        start("Drill Mark");
        EXPECT_FALSE(preview_bounds().isValid()) << "nothing before the cursor enters";
        hover({0, 0});
        const QRect box = preview_bounds();
        EXPECT_NEAR(box.width() / 2.0, c.half_width_px, 1.5);
        EXPECT_NEAR(box.height() / 2.0, c.half_width_px, 1.5);
        canvas->cancel();
    }
}

TEST_F(PlacingTest, SplinePreviewRunsThroughThePointsAndTheCursor) {
    // World (x, y) falls on pixel (100 + 100x, 500 - 100y), so x = 2 is column 300 and y = 2 is
    // row 300.
    view(100, 100, 500);
    start("Spline");
    pick({0, 0});
    EXPECT_FALSE(preview_bounds().isValid()) << "one point and no cursor";
    hover({2, 0});
    const QRect straight = preview_bounds();
    EXPECT_NEAR(straight.left(), 100, 2);
    EXPECT_NEAR(straight.right(), 300, 2);
    EXPECT_LE(straight.height(), 3) << "two points: a straight curve";
    picks({{2, 0}, {2, 2}});
    // The cursor acts as a fourth point after the three picked ones, turning the path back to the
    // left at y = 2.
    hover({0, 2});
    const QRect bent = preview_bounds();
    EXPECT_LE(bent.top(), 301) << "it reaches the points at y = 2";
    EXPECT_GT(bent.right(), 300) << "the curve swings out past the middle points";
}

}  // namespace
}  // namespace zorncad::tools::testing
