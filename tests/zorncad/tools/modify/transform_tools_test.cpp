/*
 * Drives the tools that transform a selection through the canvas and checks the resulting
 * geometry, ids, selection and undo steps. A test adds entities to the document, selects them,
 * starts a tool by its registered name and feeds it picks, cursor moves or typed text. Rotate and
 * Scale take a typed angle or factor only once the base point is picked. The preview tests draw
 * the tool into an off-screen image and look at which pixels were painted. The text tests install
 * an outline builder of their own and put an empty one back before they return.
 */
#include "geom/entities/entity_text.h"
#include <nlohmann/json.hpp>

#include "modify_fixture.h"
#include "zorncad/tools/modify/rotate_tool.h"
#include "zorncad/tools/modify/xform_tool.h"

namespace zorncad::tools::testing {
namespace {

TEST_F(ModifyTest, FourQuickQuarterTurnsBringTheCornersBackExactly) {
    // The centre (1.5, 0.5) is no whole number: a sine-and-cosine turn would
    // leave residue in the last bits after four turns.
    const auto r = rect(0, 0, 3, 1);
    select({r});
    auto tool = start<RotateTool>("Rotate");
    for (int i = 0; i < 4; ++i) tool->quick("90\u00b0");
    // The corners are compared without a tolerance, so residue in the last bit fails. Their order
    // counts too: the corner that started first has to come back first.
    EXPECT_EQ(vertices_of(doc.entities.front()), (std::vector<Pt>{{0, 0}, {3, 0}, {3, 1}, {0, 1}}));
    EXPECT_EQ(doc.entities.front()->id, r->id);
    EXPECT_EQ(doc.undo_stack.size(), 5u) << "the rectangle's add and one step per turn";
    EXPECT_TRUE(running()) << "quick turns leave the tool running";

    // One turn is already exact: the corners land on (2, -1) .. (1, 2).
    tool->quick("90\u00b0");
    // About (1.5, 0.5) a counterclockwise quarter turn sends (x, y) to (2 - y, x - 1), so (0, 0)
    // goes to (2, -1) and (3, 0) to (2, 2).
    EXPECT_EQ(vertices_of(doc.entities.front()), (std::vector<Pt>{{2, -1}, {2, 2}, {1, 2}, {1, -1}}));
    EXPECT_EQ(logged().back(), QStringLiteral("Rotated 1 object(s) 90\u00b0 CCW."));
}

TEST_F(ModifyTest, QuickTurnsClockwiseCustomAndWithoutSelection) {
    struct Case {
        const char* name;
        std::string button;
        double custom;
        bool cw;
        std::string label, log;
        Pt corner;  // where (3, 0) of the 3 by 1 rectangle goes
    };
    // The label keeps the sign of the angle, while the log gives its size and a direction: -270 is
    // logged as 270 CW. The corner (3, 0) lies (1.5, -0.5) from the centre; clockwise by 90 that
    // offset becomes (-0.5, -1.5), which puts the corner on (1, -1).
    const Case cases[] = {
        {"clockwise quarter", "90\u00b0", 45, true, "Rotate -90\u00b0", "Rotated 1 object(s) 90\u00b0 CW.", {1, -1}},
        {"custom -270 is a table turn",
         "Custom",
         -270,
         false,
         "Rotate -270\u00b0",
         "Rotated 1 object(s) 270\u00b0 CW.",
         {2, 2}},
        {"full turn is the identity",
         "360\u00b0",
         45,
         false,
         "Rotate 360\u00b0",
         "Rotated 1 object(s) 360\u00b0 CCW.",
         {3, 0}},
        {"half turn", "180\u00b0", 45, false, "Rotate 180\u00b0", "Rotated 1 object(s) 180\u00b0 CCW.", {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With one rectangle in the drawing at a time, front() is the one just turned.
        doc.entities.clear();
        select({rect(0, 0, 3, 1)});
        auto tool = start<RotateTool>("Rotate");
        // Set in every case, though only the Custom button uses it: the 45 given to the others
        // must not change where the corner lands.
        tool->set_opt("custom", c.custom);
        tool->set_opt("cw", c.cw);
        tool->quick(c.button);
        EXPECT_EQ(modify_host.transforms.back().second, QString::fromStdString(c.label));
        EXPECT_EQ(logged().back(), QString::fromStdString(c.log));
        EXPECT_EQ(vertices_of(doc.entities.front())[1], c.corner);
        tool->set_opt("cw", false);
        // A quick turn does not end the tool, so it is cancelled before the next case replaces the
        // drawing.
        canvas->cancel();
    }

    canvas->clear_selection();
    // The stack already holds the steps of the cases above, so the refused turn is measured
    // against its present size and not against zero.
    const std::size_t steps = doc.undo_stack.size();
    start<RotateTool>("Rotate")->quick("90\u00b0");
    EXPECT_EQ(logged().back(), QStringLiteral("Rotate: select something first."));
    EXPECT_EQ(doc.undo_stack.size(), steps);
}

TEST_F(ModifyTest, RotateByTypedAngleOrClickAboutTheBasePoint) {
    const auto line = add<geom::Line>(Pt{1, 0}, Pt{2, 0});
    select({line});
    start("Rotate");
    EXPECT_FALSE(tool_takes("30")) << "no base point yet: a bare number is no angle";
    pick({0, 0});
    EXPECT_EQ(prompt(), "Rotate: Specify rotation angle (degrees, CCW +) or click");
    EXPECT_TRUE(tool_takes("90"));
    EXPECT_FALSE(running());
    const auto* l = doc.entities.front()->as<geom::Line>();
    expect_near(l->p0, {0, 1}, 1e-12);
    expect_near(l->p1, {0, 2}, 1e-12);

    start("Rotate");
    picks({{0, 0}, {-5, 0}});  // the click's direction is the angle: a half turn
    // The selection outlives the first rotation, so no new select is needed. This turn starts from
    // the line as already rotated, and takes its end from (0, 2) to (0, -2).
    expect_near(doc.entities.front()->as<geom::Line>()->p1, {0, -2}, 1e-12);
}

TEST_F(ModifyTest, MoveCopyAndThePreviewCap) {
    // 600 short lines one pixel apart; the preview shows the first 500 only.
    std::vector<geom::EntityPtr> lines;
    view(100, 100, 500);
    for (int i = 0; i < 600; ++i) lines.push_back(std::make_shared<geom::Line>(Pt{i * 0.01, 0.0}, Pt{i * 0.01, 0.5}));
    doc.add(lines);
    select(doc.entities);
    start("Move");
    pick({0, 0});
    EXPECT_EQ(prompt(), "Move: Specify destination (or @dx,dy)");
    hover({0, 1});
    const QRect shown = preview_bounds();
    // At 100 pixels per unit, line i is drawn at pixel 100 + i. Index 499 gives 599, while without
    // the cap the box would reach about 699. The 2 pixels of slack leave room for the pen's width.
    EXPECT_NEAR(shown.right(), 100 + 499, 2) << "the 500th line is the last one previewed";
    pick({0, 1});
    EXPECT_FALSE(running());
    EXPECT_EQ(doc.entities.size(), 600u);
    EXPECT_EQ(doc.entities.back()->as<geom::Line>()->p0, (Pt{599 * 0.01, 1.0})) << "the move takes all 600";
    // Order and ids survive the move, and the selection is a list of ids, so it still covers all
    // the lines afterwards.
    EXPECT_EQ(doc.entities.back()->id, lines.back()->id);
    EXPECT_EQ(canvas->sel.size(), 600u);
}

TEST_F(ModifyTest, ATextIsPreviewedAsItsOutlineUnderTheTransform) {
    // One square letter from (1, 0) to (2, 1).
    geom::set_text_builder([](const geom::Record&) { return geom::Rings{{{1, 0}, {2, 0}, {2, 1}, {1, 1}}}; });
    view(100, 300, 300);
    select({add<geom::Text>(nullptr)});
    start("Rotate");
    pick({0, 0});
    hover({0, 5});  // a quarter turn: the letter goes to (-1, 1) .. (0, 2)
    // Only the world preview is drawn here. It paints in world coordinates, so the canvas
    // transform has to be set on the painter first.
    const QImage image = screen_image([&](QPainter& qp) {
        qp.setTransform(canvas->world_transform());
        canvas->tool->paint(qp);
    });
    geom::set_text_builder({});
    // Pixels a little inside and outside the turned letter's left and top edges.
    const auto inked = [&](QPoint at) {
        // Searches the 3 by 3 pixels around the point, since a thin outline may be drawn a pixel
        // to either side of its computed place.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (qAlpha(image.pixel(at + QPoint(dx, dy))) != 0) return true;
        return false;
    };
    // World (x, y) is pixel (300 + 100x, 300 - 100y) in this view. The middle of the left edge,
    // (-1, 1.5), is therefore (200, 150), and the middle of the top edge, (-0.5, 2), is (250,
    // 100).
    EXPECT_TRUE(inked({200, 150})) << "left edge, x = -1";
    EXPECT_TRUE(inked({250, 100})) << "top edge, y = 2";
    EXPECT_FALSE(inked({350, 350})) << "where the letter stood";
    EXPECT_FALSE(inked({350, 450})) << "a turn the other way";
}

TEST_F(ModifyTest, ATextsGhostFollowsZoomAndSelectionChanges) {
    // One square letter, placed at (1, 0) and at (4, 0).
    geom::set_text_builder([](const geom::Record&) { return geom::Rings{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}; });
    const auto left = add<geom::Text>(nullptr, geom::Affine::translate(1, 0));
    const auto right = add<geom::Text>(nullptr, geom::Affine::translate(4, 0));
    // The preview's pixel box for the text at (x, y) moved up by one from the
    // base (0, 0): the moved letter and the rubber line from the base.
    const auto expected = [&](double x, double y) {
        // World y goes up and screen y down, so the letter's upper left corner is (x, y + 2). For
        // the text at (1, 0) the two boxes together span world (0, 0) to (2, 2). The view is read
        // at each call, so the result follows a zoom.
        return QRect(canvas->w2s({x, y + 2}).toPoint(), canvas->w2s({x + 1, y + 1}).toPoint()) |
               QRect(canvas->w2s({0, 1}).toPoint(), canvas->w2s({0, 0}).toPoint());
    };
    const auto near = [](const QRect& shown, const QRect& want) {
        return std::abs(shown.left() - want.left()) <= 2 && std::abs(shown.right() - want.right()) <= 2 &&
               std::abs(shown.top() - want.top()) <= 2 && std::abs(shown.bottom() - want.bottom()) <= 2;
    };
    view(40, 100, 500);
    select({left});
    start("Move");
    pick({0, 0});
    hover({0, 1});
    EXPECT_TRUE(near(preview_bounds(), expected(1, 0))) << "first view";
    // The tool keeps running with its base point while the scale doubles from 40 to 80. A ghost
    // kept in the pixels of the first view would come out at half size.
    view(80, 20, 600);
    hover({0, 1});
    EXPECT_TRUE(near(preview_bounds(), expected(1, 0))) << "after a zoom and pan";
    // The selection is swapped under the running tool, with no new start or pick. A ghost still
    // showing the left text would end at x = 2 instead of 5.
    select({right});
    hover({0, 1});
    EXPECT_TRUE(near(preview_bounds(), expected(4, 0))) << "after the selection changed";
    geom::set_text_builder({});
}

TEST_F(ModifyTest, CopyRepeatsFromOneBaseAndEachCopyIsOneStep) {
    auto part = std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {1, 0}, {1, 1}}, std::nullopt, true, "PARTS");
    part->cut = "inside";
    doc.add({part});
    select({part});
    start("Copy");
    pick({0, 0});
    EXPECT_EQ(prompt(), "Copy: Specify destination (repeat, Enter to finish)");
    // The offset counts from the base point and not from the last copy; otherwise the second copy
    // would start at (4, 0).
    type("@2,0");
    type("@2,0");
    EXPECT_TRUE(running());
    enter();
    EXPECT_FALSE(running());
    // Stops the test here on a wrong count, since the lines below index entities 1 and 2.
    ASSERT_EQ(doc.entities.size(), 3u);
    for (std::size_t i : {1u, 2u}) {
        const geom::EntityPtr& copy = doc.entities[i];
        EXPECT_EQ(vertices_of(copy), (std::vector<Pt>{{2, 0}, {3, 0}, {3, 1}})) << "both measured from one base";
        // A copy gets an id of its own but carries over the cut setting and the layer.
        EXPECT_NE(copy->id, part->id);
        EXPECT_EQ(copy->cut, "inside");
        EXPECT_EQ(copy->layer, "PARTS");
    }
    EXPECT_NE(doc.entities[1]->id, doc.entities[2]->id);
    EXPECT_EQ(canvas->sel, std::vector<std::string>{part->id}) << "the source stays selected";
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.entities.size(), 2u) << "one undo removes only the last copy";
}

TEST_F(ModifyTest, ScaleByClickedDistanceInTheDisplayUnitOrTypedFactor) {
    doc.units = "mm";
    const auto line = add<geom::Line>(Pt{0, 0}, Pt{1, 0});
    select({line});
    start("Scale");
    EXPECT_FALSE(tool_takes("2")) << "no base point yet";
    pick({0, 0});
    hover({1, 0});
    // The expected label is drawn by the running tool itself, so this comparison has to come
    // before the pick that ends it.
    EXPECT_EQ(screen_overlay(), label_image("x 25.4000"));
    pick({1, 0});  // one inch from the base: 25.4 display units
    EXPECT_NEAR(doc.entities.front()->as<geom::Line>()->p1.x, 25.4, 1e-12);

    start("Scale")->set_opt("copy", true);
    pick({0, 0});
    // A refused factor neither ends the tool nor loses the base point, so the 0.5 typed next is
    // still taken: 25.4 * 0.5 = 12.7.
    EXPECT_FALSE(tool_takes("0"));
    EXPECT_FALSE(tool_takes("-2"));
    EXPECT_TRUE(tool_takes("0.5"));
    ASSERT_EQ(doc.entities.size(), 2u) << "Keep original adds a scaled copy";
    EXPECT_NEAR(doc.entities.back()->as<geom::Line>()->p1.x, 12.7, 1e-12);
    EXPECT_NEAR(doc.entities.front()->as<geom::Line>()->p1.x, 25.4, 1e-12);
}

TEST_F(ModifyTest, MirrorKeepsTheOriginalByDefault) {
    const auto line = add<geom::Line>(Pt{2, 3}, Pt{2, 4});
    select({line});
    start("Mirror");
    picks({{0, 0}, {0, 5}});
    EXPECT_FALSE(running());
    ASSERT_EQ(doc.entities.size(), 2u);
    // The pointers are compared, not just the geometry: the original stays the very same object.
    EXPECT_EQ(doc.entities.front(), line);
    expect_near(doc.entities.back()->as<geom::Line>()->p0, {-2, 3}, 1e-12);

    start("Mirror")->set_opt("copy", false);
    picks({{0, 0}, {1, 1}});
    // Mirroring in the line y = x swaps the coordinates, so (2, 3) goes to (3, 2). Without a copy,
    // the result takes the original's place and id.
    expect_near(doc.entities.front()->as<geom::Line>()->p0, {3, 2}, 1e-12);
    EXPECT_EQ(doc.entities.front()->id, line->id);

    const std::size_t steps = doc.undo_stack.size();
    start("Mirror");
    picks({{1, 1}, {1, 1}});
    EXPECT_FALSE(running());
    EXPECT_EQ(doc.undo_stack.size(), steps) << "a line of no length mirrors nothing";
}

TEST_F(ModifyTest, ScaleToSizeAndAlignEdge) {
    doc.units = "mm";
    const auto line = add<geom::Line>(Pt{0, 0}, Pt{1, 0});
    select({line});
    start("Scale to Size");
    EXPECT_FALSE(tool_takes("50.8")) << "not before the second end";
    // The third pick, at (7, 7), must change nothing: with both ends known, the tool waits for a
    // typed length.
    picks({{0, 0}, {1, 0}, {7, 7}});
    EXPECT_EQ(prompt(), "Scale to Size: Type what that distance should really be, Enter");
    // 50.8 mm is 2 inches and the measured distance is 1, so the factor is 2.
    EXPECT_TRUE(tool_takes("50.8"));
    EXPECT_FALSE(running());
    EXPECT_NEAR(doc.entities.front()->as<geom::Line>()->p1.x, 2.0, 1e-12);
    EXPECT_EQ(last_message(), "Scaled x2.00000");

    const std::size_t steps = doc.undo_stack.size();
    start("Scale to Size");
    picks({{0, 0}, {1, 0}});
    type("-3");
    EXPECT_EQ(doc.undo_stack.size(), steps) << "a length below 0 scales nothing";

    struct Case {
        std::string target;
        Pt end, lands;
    };
    // The edge turns about its first point and keeps its length: (2, 1) is sqrt(5) = 2.236 long
    // and is laid along the x axis. An edge lying flat is equally far from up and down; it turns
    // clockwise, to (0, -1).
    const Case cases[] = {{"Horizontal", {2, 1}, {2.2360679774997898, 0}},
                          {"Vertical", {0.2, 2}, {0, 2.0099751242241779}},
                          {"Vertical", {1, 0}, {0, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        doc.entities.clear();
        select({add<geom::Line>(Pt{0, 0}, c.end)});
        start("Align Edge")->set_opt("angle", c.target);
        picks({{0, 0}, c.end});
        expect_near(doc.entities.front()->as<geom::Line>()->p1, c.lands, 1e-12);
    }
}

TEST_F(ModifyTest, LockedEntitiesStayWhileTheOthersMove) {
    lock("KEEP");
    const auto free_line = add<geom::Line>(Pt{0, 0}, Pt{1, 0});
    const auto held = add<geom::Line>(Pt{0, 1}, Pt{1, 1}, "KEEP");
    select({free_line, held});
    start("Move");
    picks({{0, 0}, {0, 2}});
    // The locked line is still the same object at its old index, and it stays in the selection
    // although the move passed it over.
    EXPECT_EQ(doc.entities[1], held);
    EXPECT_EQ(doc.entities[0]->as<geom::Line>()->p0, (Pt{0, 2}));
    EXPECT_EQ(canvas->sel.size(), 2u);
}

}  // namespace
}  // namespace zorncad::tools::testing
