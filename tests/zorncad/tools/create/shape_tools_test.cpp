/*
 * Drives the drawing tools for rectangles, polygons, stars and slots as a user would, by picks,
 * typed text and options, and checks the shape left in the document. The table tests empty
 * doc.entities before each case, so the shape fetched through only<>() belongs to that case alone.
 * Options are set before the step that uses them, since a tool reads them when it previews or
 * builds. Other tests cover input that must add nothing: bad text, a zero radius, a zero width.
 */
#include <cmath>
#include <nlohmann/json.hpp>

#include "../tools_fixture.h"

namespace zorncad::tools::testing {
namespace {

geom::Box box_of(const geom::Entity& e) { return e.bbox(); }

// The wanted box is given as least x, least y, greatest x, greatest y. The tolerance of 1e-9
// absorbs rounding in computed corners.
void expect_box(const geom::Entity& e, geom::Box want) {
    const geom::Box b = box_of(e);
    EXPECT_NEAR(b.x0, want.x0, 1e-9);
    EXPECT_NEAR(b.y0, want.y0, 1e-9);
    EXPECT_NEAR(b.x1, want.x1, 1e-9);
    EXPECT_NEAR(b.y1, want.y1, 1e-9);
}

TEST_F(ToolTest, RectangleFromPickedOrTypedCorners) {
    struct Case {
        const char* name;
        std::string mode;
        Pt anchor;
        std::string second;  // typed text, or "" to pick `pick_at`
        Pt pick_at;
        geom::Box want;
    };
    // A typed W,H is the full size, so "4,2" centred on (1, 1) reaches 2 and 1 each way: (-1, 0)
    // to (3, 2). The relative "@4,2" names the corner (5, 3) instead, so the half sizes are 4 and
    // 2 and the box doubles.
    const Case cases[] = {
        {"corners either order", "Corner", {5, 5}, "", {2, 3}, {2, 3, 5, 5}},
        {"centre and corner", "Center", {5, 5}, "", {6, 4.5}, {4, 4.5, 6, 5.5}},
        {"typed W,H", "Corner", {1, 1}, "4,2", {}, {1, 1, 5, 3}},
        {"typed with blanks", "Corner", {1, 1}, "4, 2", {}, {1, 1, 5, 3}},
        {"typed negative", "Corner", {1, 1}, "-4,2", {}, {-3, 1, 1, 3}},
        {"typed W,H centred", "Center", {1, 1}, "4,2", {}, {-1, 0, 3, 2}},
        {"relative point is a corner", "Center", {1, 1}, "@4,2", {}, {-3, -1, 5, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.entities.clear();
        start("Rectangle")->set_opt("mode", c.mode);
        EXPECT_EQ(prompt(), c.mode == "Center" ? "Rectangle: Specify center" : "Rectangle: Specify first corner");
        pick(c.anchor);
        EXPECT_EQ(prompt(), "Rectangle: Specify other corner (or type W,H)");
        if (c.second.empty()) pick(c.pick_at);
        else EXPECT_TRUE(type(c.second));
        // The second corner completes the command, with no Enter needed.
        EXPECT_FALSE(running());
        auto rect = only<geom::Poly>();
        ASSERT_TRUE(rect);
        EXPECT_TRUE(rect->closed);
        EXPECT_EQ(rect->pts.size(), 4u);
        expect_box(*rect, c.want);
    }
}

TEST_F(ToolTest, RectangleDeclinesTextThatIsNoSize) {
    start("Rectangle");
    EXPECT_TRUE(type("4,2"));  // before the anchor: an absolute first corner
    EXPECT_EQ(active()->pts.at(0).x, 4.0);
    // A slash, a third number and a value beyond the range of a double are all refused. type()
    // still returns true, because the tool takes the text and answers with a message, and the
    // first corner stays in place for another try.
    for (const char* text : {"1/2,3", "3,2,1", "1e999,2"}) {
        EXPECT_TRUE(type(text));
        EXPECT_EQ(last_message(), std::string("Invalid input: ") + text);
    }
    EXPECT_TRUE(running());
    EXPECT_TRUE(doc.entities.empty());
    enter();
    EXPECT_FALSE(running());
    EXPECT_TRUE(doc.entities.empty());
}

TEST_F(ToolTest, RectangleRadiusAndSizeLabel) {
    auto tool = start("Rectangle");
    // The rectangle is 2 by 1, so a radius of 5 can only become 0.5.
    tool->set_opt("radius", 5.0);
    tool->set_opt("mode", "Center");
    pick({0, 0});
    hover({1, -0.5});
    EXPECT_GT(painted_pixels(), 0);
    pick({1, -0.5});
    auto rect = only<geom::Poly>();
    ASSERT_TRUE(rect);
    expect_box(*rect, {-1, -0.5, 1, 0.5});
    // Radius clipped to half the shorter side: the short sides are half circles.
    int arcs = 0;
    // A nonzero bulge marks an arc and zero a straight segment. Each rounded corner gives one
    // quarter arc, and on a short side of length 1 two of them use up the whole side.
    for (double b : rect->bulges)
        if (b != 0.0) ++arcs;
    EXPECT_EQ(arcs, 4);
}

TEST_F(ToolTest, PolygonFromVertexOrSideAndTypedRadius) {
    struct Case {
        const char* name;
        std::string mode;
        int sides;
        std::string second;  // typed, or "" to pick (1, 0) from the centre
        Pt first_vertex;
        double circumradius;
    };
    // A pick at distance 1 marks the middle of a side, so the vertices lie further out, at 1 /
    // cos(180° / sides): about 1.1547 for a hexagon and the square root of 2 for a square.
    const double flat6 = 1 / std::cos(M_PI / 6);
    const Case cases[] = {
        {"hexagon to vertex", "Vertex", 6, "", {1, 0}, 1.0},
        {"hexagon to side", "Flat (inscribed)", 6, "", {flat6 * std::cos(M_PI / 6), flat6 * 0.5}, flat6},
        {"square to side", "Flat (inscribed)", 4, "", {1, 1}, std::sqrt(2.0)},
        {"typed radius points up", "Vertex", 5, "3", {0, 3}, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.entities.clear();
        auto tool = start("Polygon");
        tool->set_opt("mode", c.mode);
        tool->set_opt("sides", c.sides);
        pick({0, 0});
        EXPECT_EQ(prompt(), "Polygon: Specify radius / vertex");
        if (c.second.empty()) pick({1, 0});
        else EXPECT_TRUE(type(c.second));
        auto poly = only<geom::Poly>();
        ASSERT_TRUE(poly);
        // The assertion ends the test on a wrong count, so pts[0] is not read from an empty list.
        ASSERT_EQ(poly->pts.size(), static_cast<std::size_t>(c.sides));
        expect_near(poly->pts[0], c.first_vertex, 1e-9);
        for (Pt v : poly->pts) EXPECT_NEAR(std::hypot(v.x, v.y), c.circumradius, 1e-9);
    }
}

TEST_F(ToolTest, PolygonAndStarOnTheCentreAddNothing) {
    for (const char* name : {"Polygon", "Star"}) {
        SCOPED_TRACE(name);
        start(name);
        EXPECT_TRUE(type("3")) << "before the centre a number is no point";
        EXPECT_EQ(last_message(), "Invalid input: 3");
        pick({2, 2});
        // Picking the centre again gives a radius of zero. The command ends without a shape and
        // without an undo step that would undo nothing.
        pick({2, 2});
        EXPECT_FALSE(running());
        EXPECT_TRUE(doc.entities.empty());
        EXPECT_TRUE(doc.undo_stack.empty());
    }
}

TEST_F(ToolTest, StarTipsFollowThePickOrTypedRadius) {
    struct Case {
        const char* name;
        std::string second;
        Pt first_tip;
    };
    // A typed radius has no direction of its own, so the first tip points up, and a minus sign
    // turns it down.
    const Case cases[] = {{"picked above", "", {0, 2}}, {"typed 2", "2", {0, 2}}, {"typed -2", "-2", {0, -2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.entities.clear();
        start("Star");
        pick({0, 0});
        EXPECT_EQ(prompt(), "Star: Specify outer radius");
        if (c.second.empty()) pick({0, 2});
        else EXPECT_TRUE(type(c.second));
        auto star = only<geom::Poly>();
        ASSERT_TRUE(star);
        // Five tips alternate with five inner points. The inner point pts[1] lies at 0.9, which is
        // 0.45 of the outer radius 2, whatever the sign typed.
        ASSERT_EQ(star->pts.size(), 10u);
        expect_near(star->pts[0], c.first_tip, 1e-9);
        EXPECT_NEAR(std::hypot(star->pts[1].x, star->pts[1].y), 0.9, 1e-9);
    }
}

TEST_F(ToolTest, SlotAlongAnyLineAndAsACircleOnOneCentre) {
    start("Slot");
    EXPECT_EQ(prompt(), "Slot: Specify first center");
    pick({0, 0});
    // Both coordinates are the square root of 2, which puts the centres exactly 2 apart on a
    // diagonal.
    const double d = 2 / std::sqrt(2.0);
    pick({d, d});
    auto slot = only<geom::Poly>();
    ASSERT_TRUE(slot);
    // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle: the two ends
    // of the slot.
    EXPECT_EQ(slot->bulges, (std::vector<double>{0, 1, 0, 1}));
    double length = 0;
    for (const geom::Seg& s : slot->segs()) length += geom::length(s);
    // Two straight sides of 2 and two half circles of radius 0.25, which together make one full
    // circle of length 0.5 pi.
    EXPECT_NEAR(length, 2 * 2 + M_PI * 0.5, 1e-9);

    doc.entities.clear();
    start("Slot");
    picks({{3, 3}, {3, 3}});
    auto circle = only<geom::Circle>();
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->r, 0.25);
}

TEST_F(ToolTest, SlotOfNoWidthIsRefused) {
    auto tool = start("Slot");
    tool->set_opt("width", 0.0);
    pick({0, 0});
    hover({2, 0});
    EXPECT_EQ(painted_pixels(), 0) << "no preview without a width";
    pick({2, 0});
    EXPECT_TRUE(running()) << "the width can still be set";
    EXPECT_TRUE(doc.entities.empty());
    EXPECT_EQ(last_message(), "Slot width must be greater than 0; set it in Tool Options.");
    tool->set_opt("width", 0.25);
    // The refused pick kept the first centre, so repeating only the second pick finishes the slot.
    pick({2, 0});
    EXPECT_FALSE(running());
    EXPECT_TRUE(only<geom::Poly>());
}

TEST_F(ToolTest, OptionsCarryOverToTheNextUseAndReshapeThePreview) {
    auto first = start("Polygon");
    first->set_opt("sides", 8);
    // Cancelling draws nothing, yet the 8 sides set here must still reach the next start.
    canvas->cancel();
    auto second = start("Polygon");
    EXPECT_EQ(second->opt("sides"), 8);
    pick({0, 0});
    // The change comes after the centre is picked, so the shape must use the option's value at the
    // last pick.
    second->set_opt("sides", 5);
    pick({1, 0});
    auto poly = only<geom::Poly>();
    ASSERT_TRUE(poly);
    EXPECT_EQ(poly->pts.size(), 5u);
}

}  // namespace
}  // namespace zorncad::tools::testing
