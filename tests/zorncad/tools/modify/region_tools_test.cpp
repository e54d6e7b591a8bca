// Offset, Bridge, Subtract and Notch: the tools that rebuild shapes from areas.
#include <QCoreApplication>
#include <QThreadPool>
#include <nlohmann/json.hpp>

#include "geom/regions/regions.h"
#include "modify_fixture.h"
#include "zorncad/tools/modify/notch_tool.h"
#include "zorncad/tools/modify/offset_tool.h"

namespace zorncad::tools::testing {
namespace {

// A lead that can be told from the default, to see whether it survives a rebuild.
const geom::Record LEAD = {{"kind", "line"}, {"len", 0.3}};

double area_of(const geom::EntityPtr& e) {
    // An entity that encloses nothing yields no region and counts as area 0, so a wrong result
    // fails the comparison instead of reading an empty optional.
    const std::optional<geom::Region> region = geom::region_of({e});
    return region ? region->area() : 0.0;
}

TEST_F(ModifyTest, OffsetSideFromContainmentOfAClosedShape) {
    struct Case {
        const char* name;
        Pt side;
        geom::Box want;
    };
    // The offset distance is 0.25. On the 2 by 2 square, a click inside moves every side in,
    // giving 0.25 to 1.75, and a click outside gives -0.25 to 2.25.
    const Case cases[] = {
        {"inside shrinks", {1, 1}, {0.25, 0.25, 1.75, 1.75}},
        {"outside grows", {3, 1}, {-0.25, -0.25, 2.25, 2.25}},
        {"on the edge counts as outside", {2, 1}, {-0.25, -0.25, 2.25, 2.25}},
    };
    // The offsets are made by workers, so the preview shows once they end.
    const auto preview_pixels_when_ready = [this] {
        // The order matters: first the workers finish, then the event loop handles what they
        // posted to this thread, and only then is the canvas painted. Painting earlier could miss
        // the preview.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        return painted_pixels();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.entities.clear();
        // A layer other than the default, so that the offset copy is seen to take its layer from
        // the picked shape.
        const auto square = rect(0, 0, 2, 2, "PARTS");
        start("Offset");
        pick({0, 1});
        EXPECT_EQ(prompt(), "Offset: Click side to offset");
        hover(c.side);
        EXPECT_GT(preview_pixels_when_ready(), 0);
        pick(c.side);
        ASSERT_EQ(doc.entities.size(), 2u);
        EXPECT_EQ(doc.entities.front(), square) << "the picked shape stays";
        const geom::EntityPtr& made = doc.entities.back();
        const geom::Box box = made->bbox();
        EXPECT_NEAR(box.x0, c.want.x0, 1e-9);
        EXPECT_NEAR(box.x1, c.want.x1, 1e-9);
        EXPECT_NEAR(box.y1, c.want.y1, 1e-9);
        EXPECT_EQ(made->layer, "PARTS");
        // The original stays in the drawing, so the copy needs an id of its own.
        EXPECT_NE(made->id, square->id);
        EXPECT_TRUE(prompt().starts_with("Offset: Distance 0.2500")) << "back to picking";
        canvas->cancel();
    }
}

TEST_F(ModifyTest, OffsetSideOfAnOpenPathFromItsLocalDirection) {
    // The same click above a path lands on the same side whichever way the path runs.
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "right to left" : "left to right");
        doc.entities.clear();
        // An L-shaped path: along the bottom to (2, 0), then up. The click at (1, 0.5) is on the
        // left of the bottom run as listed, but on its right once the points are reversed.
        std::vector<Pt> pts = {{0, 0}, {2, 0}, {2, 2}};
        if (reversed) std::reverse(pts.begin(), pts.end());
        add<geom::Poly>(pts);
        start("Offset");
        pick({1, 0});
        pick({1, 0.5});
        ASSERT_EQ(doc.entities.size(), 2u);
        // Both runs move towards the click, so their new corner is at (1.75, 0.25) in either
        // direction.
        const geom::Box box = doc.entities.back()->bbox();
        EXPECT_NEAR(box.y0, 0.25, 1e-9) << "above the bottom run";
        EXPECT_NEAR(box.x1, 1.75, 1e-9) << "left of the rising run";
        canvas->cancel();
    }
}

TEST_F(ModifyTest, BridgeActsOnlyOnTheShapesItsStripMeets) {
    // A plate with a round hole and a round island in it; a small tag sits in
    // the hole beside the bridge, inside the box of the two clicks.
    auto plate = rect(0, 0, 10, 10);
    // The circle of radius 2 is the hole and the one of radius 1 the island, which leaves a
    // ring-shaped gap between them.
    add<geom::Circle>(Pt{5, 5}, 2.0);
    add<geom::Circle>(Pt{5, 5}, 1.0);
    // The tag lies in the ring, but its nearest corner (6.3, 5.3) is still about 0.7 from the
    // diagonal along which the bridge runs.
    auto tag = std::make_shared<geom::Poly>(std::vector<Pt>{{6.3, 5.05}, {6.6, 5.05}, {6.6, 5.3}, {6.3, 5.3}},
                                            std::nullopt, true);
    tag->cut = "inside";
    tag->lead = LEAD;
    doc.add({tag});
    const std::size_t steps = doc.undo_stack.size();
    start("Bridge");
    pick({5, 5});
    EXPECT_EQ(prompt(), "Bridge: Click end of bridge (across the cut)");
    hover({6.8, 6.8});
    EXPECT_GT(painted_pixels(), 0);
    // The end point is about 2.55 from the centre, so the strip crosses both circles and ends in
    // the plate.
    pick({6.8, 6.8});
    EXPECT_EQ(last_message(), "Bridge added.");
    EXPECT_EQ(doc.undo_stack.size(), steps + 1);
    EXPECT_EQ(by_id(tag->id), tag) << "a shape the strip does not meet stays as it was";
    // A shape that the bridge rebuilds comes back under a new id, so the old one is no longer
    // found.
    EXPECT_EQ(by_id(plate->id), nullptr);
    EXPECT_EQ(doc.entities.size(), 3u) << "the tag, the plate's outline and the gap around the bridged island";
    EXPECT_EQ(prompt(), "Bridge: Click start of bridge (inside the island)");
}

TEST_F(ModifyTest, BridgeThatCrossesNoCutIsRefused) {
    struct Case {
        const char* name;
        Pt a, b;
        std::string message;
    };
    // The first strip runs at x = 1.1, which is 0.1 clear of the unit square, so it meets no shape
    // at all. The second meets the square but never reaches its outline. The two refusals have
    // different messages.
    const Case cases[] = {
        {"beside a shape, inside its grown box", {1.1, 0}, {1.1, 2}, "Bridge doesn't cross any closed shape."},
        {"wholly inside one shape",
         {0.2, 0.2},
         {0.8, 0.8},
         "Bridge doesn't cross a cut: start it inside the island and end it across the cut."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.entities.clear();
        auto part = std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, std::nullopt, true);
        part->cut = "outside";
        part->lead = LEAD;
        doc.add({part});
        const std::size_t steps = doc.undo_stack.size();
        start("Bridge");
        picks({c.a, c.b});
        EXPECT_EQ(last_message(), c.message);
        // The list must hold the same object, not a rebuilt copy with the same outline.
        EXPECT_EQ(doc.entities, std::vector<geom::EntityPtr>{part});
        EXPECT_EQ(doc.undo_stack.size(), steps);
        canvas->cancel();
    }
}

// A plate with a plain hole: no island, so a bridge either way would only notch it.
TEST_F(ModifyTest, BridgeThatTiesNoIslandChangesNothing) {
    const auto plate = rect(0, 0, 10, 10);
    const auto hole = add<geom::Circle>(Pt{5, 5}, 2.0);
    // A copy of the list, against which both the objects and their order are compared after each
    // attempt.
    const std::vector<geom::EntityPtr> drawing = doc.entities;
    const std::size_t steps = doc.undo_stack.size();
    // The strip crosses the hole's edge at y = 7 in both directions, so crossing a cut is not
    // enough for a bridge: it must also tie an island.
    for (const auto& [a, b] : {std::pair<Pt, Pt>{{5, 5}, {5, 8}}, std::pair<Pt, Pt>{{5, 8}, {5, 5}}}) {
        start("Bridge");
        picks({a, b});
        EXPECT_EQ(last_message(), "Bridge ties no island: nothing there would fall out, so nothing was changed.");
        EXPECT_EQ(doc.entities, drawing);
        EXPECT_EQ(doc.undo_stack.size(), steps);
        EXPECT_EQ(prompt(), "Bridge: Click start of bridge (inside the island)");
        canvas->cancel();
    }
}

TEST_F(ModifyTest, SubtractCutsTheAreaAndLeavesShapesWithoutAreaAlone) {
    const auto plate = rect(0, 0, 4, 2);
    const auto hole = add<geom::Circle>(Pt{2, 1}, 0.5);
    const auto scribe = add<geom::Line>(Pt{0, 3}, Pt{4, 3});
    // The shapes to keep are taken from the selection when the tool starts, which is why the first
    // prompt already asks for the cutters.
    select({plate});
    start("Subtract");
    EXPECT_EQ(prompt(), "Subtract: Select the shapes to CUT AWAY, then Enter");

    // Only a line to cut with: nothing is cut, nothing removed, and the user hears why.
    const std::size_t steps = doc.undo_stack.size();
    // This replaces the selection, so at Enter the cutters are the line alone.
    select({scribe});
    enter();
    EXPECT_FALSE(running());
    EXPECT_EQ(doc.undo_stack.size(), steps);
    EXPECT_EQ(doc.entities.size(), 3u);
    EXPECT_EQ(last_message(), "Nothing subtracted: the shapes to cut away have no area (open lines or drill marks).");

    // A circle and the line: the circle cuts, the line stays where it was.
    select({plate});
    // The refused run has ended the tool, so the plate is selected and the tool started afresh.
    start("Subtract");
    select({hole, scribe});
    enter();
    EXPECT_EQ(doc.undo_stack.size(), steps + 1);
    EXPECT_EQ(by_id(scribe->id), scribe);
    EXPECT_EQ(by_id(plate->id), nullptr);
    EXPECT_EQ(by_id(hole->id), nullptr);
    // The plate's outline, the hole cut in it and the untouched line.
    ASSERT_EQ(doc.entities.size(), 3u);
    EXPECT_EQ(canvas->sel.size(), 2u) << "the outline and the hole are selected";
    EXPECT_EQ(last_message(), "1 selected object(s) without area cut nothing and stay.");
    ASSERT_TRUE(doc.undo());
    // One undo restores the same objects in their old order.
    EXPECT_EQ(doc.entities, (std::vector<geom::EntityPtr>{plate, hole, scribe}));
}

TEST_F(ModifyTest, NotchGoesIntoThePartOrOutOfAHoleByTheCutSides) {
    auto plate = std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, std::nullopt, true);
    plate->lead = LEAD;
    doc.add({plate});
    const auto hole = rect(1, 1, 3, 3);
    start("Notch");
    hover({2, 0});
    EXPECT_GT(painted_pixels(), 0) << "the notch outline is previewed";
    pick({2, 0});
    EXPECT_EQ(last_message(), "Square notch 0.5000 x 0.5000");
    // Held by value, so the outline stays valid while later notches change the list.
    const geom::EntityPtr outline = doc.entities.back();
    // The notch of 0.5 by 0.5 takes 0.25 from the area 16, leaving 15.75.
    EXPECT_NEAR(area_of(outline), 16 - 0.25, 1e-9) << "an outline is notched into the part";
    EXPECT_EQ(outline->lead, LEAD);
    // The side is worked out for the notch but not written back: the shape stays on "auto".
    EXPECT_EQ(outline->cut, "auto");

    pick({2, 1});
    // Cutting into the metal makes the hole larger, from 4 to 4.25, where the same notch made the
    // outline smaller.
    EXPECT_NEAR(area_of(doc.entities.back()), 4 + 0.25, 1e-9) << "a hole is notched out into the metal";
    EXPECT_EQ(by_id(hole->id), nullptr);
    // The notched shape takes the place of the old one, so the count stays at two.
    EXPECT_EQ(doc.entities.size(), 2u);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(by_id(hole->id), hole) << "one undo step per notch";

    hover({0, 2});
    EXPECT_GT(painted_pixels(), 0);
    // The entities are passed as a copy, so the list being emptied is not the one being read.
    doc.remove(std::vector<geom::EntityPtr>(doc.entities));
    EXPECT_EQ(painted_pixels(), 0) << "a shape gone from under a still cursor shows no notch";
}

TEST_F(ModifyTest, NotchPreviewFollowsLayerSwitchesUnderAStillCursor) {
    // The layers panel flips a layer's flags in place, without a document change.
    rect(0, 0, 4, 4);
    start("Notch");
    hover({2, 0});
    ASSERT_GT(painted_pixels(), 0);
    // A reference to the document's own layer, so a flag flipped through it is seen by the tool at
    // once, with no signal sent.
    document::Layer& cut = *doc.layers.find("CUT");
    // A pointer to member lets one loop body flip either flag. Each flag is flipped back before
    // the next, so only one of them blocks the notch at a time.
    for (bool document::Layer::*flag : {&document::Layer::visible, &document::Layer::locked}) {
        cut.*flag = !(cut.*flag);
        // There is no hover before this, so the preview has to check the layer on each paint
        // rather than on mouse moves.
        EXPECT_EQ(painted_pixels(), 0) << "no notch on a hidden or locked shape";
        cut.*flag = !(cut.*flag);
        EXPECT_GT(painted_pixels(), 0) << "the notch comes back with the layer";
    }
}

TEST_F(ModifyTest, NotchSideFollowsTheLayersThatTakePart) {
    rect(0, 0, 4, 4, "PARTS");
    const auto hole = rect(1, 1, 3, 3);
    // Started as its concrete type, because side() is asked directly here, without a pick.
    const auto notch = start<NotchTool>("Notch");
    // The square from 1 to 3 lies within the plate from 0 to 4, so it counts as a hole.
    EXPECT_EQ(notch->side(*hole), "inside");
    doc.layers.find("PARTS")->exported = false;  // in place, as the layers panel does
    // The shape itself has not changed, so its side can't be remembered from the earlier call: it
    // depends on which other layers are exported.
    EXPECT_EQ(notch->side(*hole), "outside") << "without the plate the hole is a part of its own";
}

}  // namespace
}  // namespace zorncad::tools::testing
