/*
 * Exercises the Circle, Arc and Ellipse tools by picks, typed values and real mouse and key
 * events. A last pick that gives no circle or three-point arc ends the tool with nothing added,
 * whereas a zero arc radius or ellipse axis is refused with a message and the step stays open.
 * Typed lengths are in the display unit, while the stored geometry is in inches. Options live on
 * the canvas and points in the tool, so a mode can change between picks.
 */
#include <cmath>

#include <QKeyEvent>
#include <nlohmann/json.hpp>

#include "../tools_fixture.h"
#include "zorncad/tools/create/circle_tool.h"

namespace zorncad::tools::testing {
namespace {

// In both centre modes the circle passes through the second pick, so (3, 4) gives radius 5 for the
// diameter mode too. Two points are the ends of a diameter, which puts the centre for (0, 0) and
// (4, 0) at (2, 0). Points on one line or on top of each other give no circle, and the tool ends
// all the same.
TEST_F(ToolTest, CircleInEveryMode) {
    struct Case {
        std::string mode;
        std::vector<Pt> picks;
        std::vector<std::string> prompts;  // before each pick
        std::optional<std::pair<Pt, double>> want;
    };
    const Case cases[] = {
        {"Center-Radius", {{0, 0}, {3, 4}}, {"Specify center", "Specify radius"}, {{{0, 0}, 5.0}}},
        {"Center-Diameter", {{0, 0}, {3, 4}}, {"Specify center", "Specify diameter"}, {{{0, 0}, 5.0}}},
        {"2 Point", {{0, 0}, {4, 0}}, {"Specify point 1 on circle", "Specify point 2 on circle"}, {{{2, 0}, 2.0}}},
        {"3 Point",
         {{0, 0}, {1, 1}, {2, 0}},
         {"Specify point 1 on circle", "Specify point 2 on circle", "Specify point 3 on circle"},
         {{{1, 0}, 1.0}}},
        {"3 Point", {{0, 0}, {1, 1}, {2, 2}}, {"", "", ""}, std::nullopt},
        {"Center-Radius", {{1, 1}, {1, 1}}, {"", ""}, std::nullopt},
        {"2 Point", {{1, 1}, {1, 1}}, {"", ""}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        doc.entities.clear();
        start("Circle")->set_opt("mode", c.mode);
        for (std::size_t i = 0; i < c.picks.size(); ++i) {
            // An empty prompt marks a step whose wording is already checked in another row.
            if (!c.prompts[i].empty()) {
                EXPECT_EQ(prompt(), "Circle: " + c.prompts[i]);
            }
            pick(c.picks[i]);
        }
        EXPECT_FALSE(running());
        if (!c.want) {
            EXPECT_TRUE(doc.entities.empty());
            continue;
        }
        auto circle = only<geom::Circle>();
        ASSERT_TRUE(circle);
        expect_near(circle->c, c.want->first);
        EXPECT_NEAR(circle->r, c.want->second, 1e-12);
    }
}

// A typed number, unlike a pick, does depend on the mode: 2 is a radius of 2 or a diameter with
// radius 1. The word Dia switches to diameter mode in the middle of the run, so the 3 after it
// gives 1.5. Zero, negative and overflowing numbers leave the tool waiting with its centre kept;
// 1e999 is too large for a double.
TEST_F(ToolTest, CircleTypedRadiusDiameterAndLetters) {
    struct Case {
        const char* name;
        std::string units, mode;
        std::vector<std::string> typed;  // after the centre at (1, 1)
        std::optional<double> radius;    // nothing: still running, nothing added
        std::string mode_after;
    };
    const Case cases[] = {
        {"radius", "in", "Center-Radius", {"2"}, 2.0, "Center-Radius"},
        {"diameter", "in", "Center-Diameter", {"2"}, 1.0, "Center-Diameter"},
        {"millimetres", "mm", "Center-Radius", {"10"}, 10 / 25.4, "Center-Radius"},
        {"D then a diameter", "in", "Center-Radius", {" Dia ", "3"}, 1.5, "Center-Diameter"},
        {"zero is ignored", "in", "Center-Radius", {"0", "-1"}, std::nullopt, "Center-Radius"},
        {"no infinite circle", "in", "Center-Radius", {"1e999"}, std::nullopt, "Center-Radius"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.entities.clear();
        doc.units = c.units;
        canvas->opts.clear();
        start("Circle")->set_opt("mode", c.mode);
        pick({1, 1});
        for (const std::string& t : c.typed) EXPECT_TRUE(type(t));
        // The mode is read from the canvas because the tool may have ended by now.
        EXPECT_EQ((*canvas->opts["Circle"])["mode"], c.mode_after);
        if (!c.radius) {
            EXPECT_TRUE(running());
            EXPECT_EQ(prompt(), "Circle: Specify radius");
            EXPECT_TRUE(doc.entities.empty());
            continue;
        }
        EXPECT_FALSE(running());
        auto circle = only<geom::Circle>();
        ASSERT_TRUE(circle);
        EXPECT_DOUBLE_EQ(circle->r, *c.radius);
    }
}

// The letter needs no centre, but a number does. In 3 Point mode D has no meaning, so it is
// declined and the mode stays.
TEST_F(ToolTest, CircleLettersAndNumbersOutsideTheCentreModes) {
    auto tool = start("Circle");
    EXPECT_TRUE(type("d"));  // switches before the centre too
    EXPECT_EQ(tool->opt("mode"), "Center-Diameter");
    EXPECT_TRUE(type("2"));
    EXPECT_EQ(last_message(), "Invalid input: 2") << "no centre yet";
    tool->set_opt("mode", "3 Point");
    EXPECT_TRUE(type("D"));
    EXPECT_EQ(last_message(), "Invalid input: D");
    EXPECT_EQ(tool->opt("mode"), "3 Point");
}

TEST_F(ToolTest, CirclePreviewAndLabelFollowTheCursor) {
    start("Circle");
    pick({0, 0});
    hover({1.25, 0});
    EXPECT_GT(painted_pixels(), 0);
    // make builds the circle for a given cursor position, which lets its radius be checked without
    // a second pick.
    const auto circle = std::dynamic_pointer_cast<const geom::Circle>(
        std::dynamic_pointer_cast<CircleTool>(canvas->tool)->make({1.25, 0}));
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->r, 1.25);
}

// Arcs run counter-clockwise from a0 to a1, so a clockwise pick has its ends swapped. Picking (-1,
// 0), (0, 1), (1, 0) is stored from angle 0 to π, the same as the reverse order.
TEST_F(ToolTest, ThreePointArcPickedClockwiseIsStoredCounterClockwise) {
    struct Case {
        const char* name;
        Pt p1, p2, p3;
        double a0, a1;
    };
    const Case cases[] = {
        {"counter-clockwise pick", {1, 0}, {0, 1}, {-1, 0}, 0.0, M_PI},
        {"clockwise pick", {-1, 0}, {0, 1}, {1, 0}, 0.0, M_PI},
        {"clockwise through the bottom", {0, 1}, {1, 0}, {0, -1}, -M_PI / 2, M_PI / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.entities.clear();
        start("Arc");
        EXPECT_EQ(prompt(), "Arc: Specify start point");
        pick(c.p1);
        EXPECT_EQ(prompt(), "Arc: Specify second point");
        pick(c.p2);
        EXPECT_EQ(prompt(), "Arc: Specify end point");
        pick(c.p3);
        EXPECT_FALSE(running());
        auto arc = only<geom::Arc>();
        ASSERT_TRUE(arc);
        expect_near(arc->c, {0, 0});
        EXPECT_NEAR(arc->r, 1.0, 1e-12);
        EXPECT_NEAR(arc->a0, c.a0, 1e-12);
        EXPECT_NEAR(arc->a1, c.a1, 1e-12);
        // The stored arc still passes through the middle pick.
        EXPECT_LT(geom::norm_ang(geom::ang_of(arc->c, c.p2) - arc->a0), geom::norm_ang(arc->a1 - arc->a0));
    }
}

TEST_F(ToolTest, ArcFromCentreRunsCounterClockwiseAndRefusesRadiusZero) {
    auto tool = start("Arc");
    tool->set_opt("mode", "Center-Start-End");
    EXPECT_EQ(prompt(), "Arc: Specify center");
    pick({0, 0});
    // A start point on the centre is refused but the centre is kept, so the tool asks for the
    // start point again.
    pick({0, 0});
    EXPECT_EQ(last_message(), "Arc radius must be greater than 0: pick the start point away from the center.");
    EXPECT_EQ(prompt(), "Arc: Specify start point");
    pick({0, 2});
    EXPECT_EQ(prompt(), "Arc: Specify end point (counter-clockwise)");
    // The end pick gives just a direction: the radius stays 2 from the start point although this
    // pick is 5 away. The arc runs from 90 degrees counter-clockwise to 0, three quarters of a
    // turn, so a1 may be smaller than a0.
    pick({5, 0});
    auto arc = only<geom::Arc>();
    ASSERT_TRUE(arc);
    EXPECT_EQ(arc->r, 2.0);
    EXPECT_NEAR(arc->a0, M_PI / 2, 1e-15);
    EXPECT_EQ(arc->a1, 0.0);
}

TEST_F(ToolTest, ArcThroughCollinearPointsAddsNothing) {
    start("Arc");
    picks({{0, 0}, {1, 1}});
    hover({2, 2});
    EXPECT_GT(painted_pixels(), 0) << "the rubber band instead of an arc";
    pick({2, 2});
    EXPECT_FALSE(running());
    EXPECT_TRUE(doc.entities.empty());
}

// The third step counts the distance from the line of the first axis and not from the centre. With
// the centre at (1, 0), the pick (3, 2) gives a second semi-axis of 2, not the 2.83 between the
// points. The first semi-axis is 3, so the box reaches from x = -2 to 4.
TEST_F(ToolTest, EllipseFromPicksOrTypedAxis) {
    struct Case {
        const char* name;
        std::string units;
        std::string typed;  // the third step, or "" to pick (3, 2)
        double ry;
    };
    const Case cases[] = {
        {"picked", "in", "", 2.0},
        {"typed inches", "in", "1.5", 1.5},
        {"typed millimetres", "mm", "10", 10 / 25.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.entities.clear();
        doc.units = c.units;
        start("Ellipse");
        EXPECT_EQ(prompt(), "Ellipse: Specify center");
        EXPECT_FALSE(canvas->tool->anchor());
        pick({1, 0});
        pick({4, 0});  // first semi-axis 3 along +X
        EXPECT_EQ(prompt(), "Ellipse: Specify distance to other axis");
        // Distances are taken from the centre, so it stays the anchor after the axis end has been
        // picked.
        expect_near(*canvas->tool->anchor(), {1, 0});
        if (c.typed.empty()) pick({3, 2});
        else EXPECT_TRUE(type(c.typed));
        EXPECT_FALSE(running());
        auto poly = only<geom::Poly>();
        ASSERT_TRUE(poly);
        EXPECT_TRUE(poly->closed);
        const geom::Box b = poly->bbox();
        EXPECT_NEAR(b.x0, -2, 1e-3);
        EXPECT_NEAR(b.x1, 4, 1e-3);
        EXPECT_NEAR(b.y1, c.ry, 1e-3);
        EXPECT_NEAR(b.y0, -c.ry, 1e-3);
    }
}

TEST_F(ToolTest, EllipseWithAZeroAxisIsRefused) {
    start("Ellipse");
    pick({0, 0});
    EXPECT_TRUE(type("2")) << "a distance toward the cursor gives the axis end";
    pick({0, 0});
    // The pick on the centre is refused as a zero second axis, so the two points are the centre
    // and the typed one.
    EXPECT_EQ(active()->pts.size(), 2u) << "the typed distance was a point";
    EXPECT_TRUE(type("0"));
    EXPECT_EQ(last_message(), "Ellipse axes must be longer than 0: type a non-zero distance.");
    pick({-5, 0});  // on the line of the first axis
    EXPECT_EQ(last_message(), "Ellipse axes must be longer than 0: pick a point away from the first axis.");
    EXPECT_TRUE(running());
    // Fractions, which the Hole tool accepts as sizes, are not read here.
    EXPECT_TRUE(type("1/2"));
    EXPECT_EQ(last_message(), "Invalid input: 1/2");
    EXPECT_TRUE(doc.entities.empty());

    canvas->cancel();
    start("Ellipse");
    picks({{1, 1}, {1, 1}});
    EXPECT_EQ(last_message(), "Ellipse axes must be longer than 0: pick a point away from the center.");
    // Refusing the axis end leaves the centre in place, ready for another pick.
    EXPECT_EQ(active()->pts.size(), 1u);
}

}  // namespace
}  // namespace zorncad::tools::testing

namespace zorncad::tools::testing {
namespace {

TEST_F(ToolTest, MouseAndKeysDriveATool) {
    view(100);  // world (x, y) at pixel (100 + 100x, 500 - 100y)
    auto tool = start("Circle");
    // A press and release at pixel (100, 500) is a click at the world origin, which becomes the
    // centre.
    press({100, 500});
    release({100, 500});
    move_to({250, 500});
    ASSERT_TRUE(tool->cur);
    expect_near(*tool->cur, {1.5, 0});
    canvas->repaint();  // the paint pass calls the preview and the label
    QKeyEvent enter_key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas.get(), &enter_key);
    EXPECT_FALSE(running()) << "Enter ends the circle tool without a circle";
    EXPECT_TRUE(doc.entities.empty());

    start("Line");
    // The three clicks are (0, 0), (1, 0) and (1, 1) in world units; the smaller pixel row is the
    // higher point.
    for (QPointF at : {QPointF(100, 500), QPointF(200, 500), QPointF(200, 400)}) {
        press(at);
        release(at);
    }
    // The right button ends the tool without adding a point, so three clicks leave two segments.
    press({300, 300}, Qt::RightButton);
    EXPECT_FALSE(running());
    ASSERT_EQ(doc.entities.size(), 2u);
    auto second = std::dynamic_pointer_cast<const geom::Line>(doc.entities[1]);
    expect_near(second->p0, {1, 0});
    expect_near(second->p1, {1, 1});
}

}  // namespace
}  // namespace zorncad::tools::testing
