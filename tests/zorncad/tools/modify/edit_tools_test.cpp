// Trim, Extend, Break, Fillet and Chamfer: the tools that edit the clicked entity.
#include <cmath>
#include <numbers>
#include <nlohmann/json.hpp>

#include "modify_fixture.h"
#include "zorncad/annotate/dim.h"
#include "zorncad/annotate/underlay.h"
#include "zorncad/tools/tool_options.h"

namespace zorncad::tools::testing {
namespace {

// Compared as a whole record below, so a tool that builds a new entity without copying the lead is
// caught.
const geom::Record LEAD = {{"kind", "arc"}, {"len", 0.2}};

// A line with a cut side and a lead override of its own.
std::shared_ptr<geom::Line> marked_line(Pt a, Pt b, std::string cut = "inside") {
    auto line = std::make_shared<geom::Line>(a, b);
    line->cut = std::move(cut);
    line->lead = LEAD;
    return line;
}

TEST_F(ModifyTest, TrimAcrossACirclesSeamRemovesThePieceAroundIt) {
    // The circle's seam lies at angle 0, between the two crossings at ±30°.
    const double x = std::cos(std::numbers::pi / 6);
    // The line crosses the circle at (0.866, 0.5) and (0.866, -0.5), and the pick at (1, 0) falls
    // on the 60° piece between them.
    add<geom::Line>(Pt{x, -2}, Pt{x, 2});
    add<geom::Circle>(Pt{0, 0}, 1.0);
    start("Trim");
    hover({1, 0});
    EXPECT_GT(painted_pixels(), 0) << "the circle under the cursor is highlighted";
    pick({1, 0});
    ASSERT_EQ(doc.entities.size(), 2u);
    // This is a reference into doc.entities, so it is read only before the undo changes that list.
    const geom::EntityPtr& kept = doc.entities.back();
    // Taking away 60° leaves 300° of the unit circle, a length of about 5.236.
    EXPECT_NEAR(kept->length(), 2 * std::numbers::pi * 300 / 360, 1e-9);
    const geom::Box box = kept->bbox();
    EXPECT_NEAR(box.x0, -1, 1e-9);
    EXPECT_NEAR(box.x1, x, 1e-9) << "the piece through the seam is gone";
    EXPECT_TRUE(running());
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.entities.back()->is<geom::Circle>());
}

TEST_F(ModifyTest, TrimExtendAndBreakLeaveDimensionsAndUnderlaysAlone) {
    const std::vector<geom::EntityPtr> annotations = {
        std::make_shared<annotate::Dim>("aligned", Pt{0, 0}, Pt{2, 0}, Pt{1, 0}),
        std::make_shared<annotate::Underlay>("plate.png", 0, 0, 2, 1),
    };
    for (const std::string tool : {"Trim", "Extend", "Break"}) {
        for (const geom::EntityPtr& note : annotations) {
            SCOPED_TRACE(tool + " on a " + std::string(note->kind()));
            doc.entities.clear();
            // The line at x = 1 crosses the annotation, so there is an edge to trim, extend or
            // break against, and the refusal can't come from a lack of one.
            doc.add({note, std::make_shared<geom::Line>(Pt{1, -1}, Pt{1, 3})});
            // Counted after the add, so that only a step made by the tool itself would show.
            const std::size_t steps = doc.undo_stack.size();
            start(tool);
            pick({0.5, 0});
            // Compares pointers: the very same object must remain, not an equal copy.
            EXPECT_EQ(doc.entities.front(), note);
            EXPECT_EQ(doc.undo_stack.size(), steps);
            EXPECT_EQ(last_message(), tool + " leaves dimensions and image underlays as they are.");
            canvas->cancel();
        }
    }
}

TEST_F(ModifyTest, BreakKeepsCutSideAndLeadOnEveryPiece) {
    doc.add({marked_line({0, 0}, {4, 0})});
    start("Break");
    pick({1, 0});
    EXPECT_EQ(last_message(), "Broke into 2 piece(s).");
    ASSERT_EQ(doc.entities.size(), 2u);
    for (const geom::EntityPtr& piece : doc.entities) {
        EXPECT_EQ(piece->cut, "inside");
        EXPECT_EQ(piece->lead, LEAD);
    }
    // The tool is still running, so a second pick needs no new start. It lands on the longer
    // piece, from 1 to 4, and splits that one only.
    pick({3, 0});
    EXPECT_EQ(doc.entities.size(), 3u);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.entities.size(), 2u) << "each break is one step";
}

TEST_F(ModifyTest, FilletAndChamferOfTwoLinesKeepTheirIds) {
    struct Case {
        std::string tool;
        geom::EntityType joint;
    };
    // The two tools share all expectations except the type of the joint. On a right angle a fillet
    // radius of 0.25 and a chamfer distance of 0.25 shorten both lines by the same 0.25.
    for (const Case& c : {Case{"Fillet", geom::EntityType::Arc}, Case{"Chamfer", geom::EntityType::Line}}) {
        SCOPED_TRACE(c.tool);
        doc.entities.clear();
        const auto across = marked_line({0, 0}, {2, 0});
        // The second line differs from the first in cut side and layer, so attributes swapped or
        // shared between the two would show.
        const auto up = marked_line({2, 0}, {2, 2}, "outside");
        up->layer = "ETCH";
        doc.add({across, up});
        const std::size_t steps = doc.undo_stack.size();
        start(c.tool);
        pick({1, 0});
        EXPECT_EQ(prompt(), c.tool + ": Select second line");
        pick({2, 1});
        ASSERT_EQ(doc.entities.size(), 3u);
        EXPECT_EQ(doc.undo_stack.size(), steps + 1);
        // The lines are looked up by id because the edit may put new objects in the drawing, while
        // across and up still point to those made here.
        const geom::EntityPtr a = by_id(across->id), b = by_id(up->id);
        ASSERT_TRUE(a && b);
        EXPECT_NEAR(a->bbox().x1, 1.75, 1e-12) << "the kept parts end 0.25 short of the corner";
        EXPECT_NEAR(b->bbox().y0, 0.25, 1e-12);
        EXPECT_EQ(a->cut, "inside");
        EXPECT_EQ(b->cut, "outside");
        EXPECT_EQ(b->layer, "ETCH");
        EXPECT_EQ(a->lead, LEAD);
        EXPECT_EQ(b->lead, LEAD);
        // The joint is added after the two lines, so it is the last entity.
        EXPECT_EQ(doc.entities.back()->type(), c.joint);
        EXPECT_EQ(doc.entities.back()->layer, "CUT") << "the joint takes the first line's layer";
        canvas->cancel();
    }
}

TEST_F(ModifyTest, AllCornersOfAPolylineKeepItsIdCutSideAndLead) {
    for (const std::string tool : {"Fillet", "Chamfer"}) {
        SCOPED_TRACE(tool);
        doc.entities.clear();
        auto plate = std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {2, 0}, {2, 1}, {0, 1}}, std::nullopt, true);
        plate->cut = "outside";
        plate->lead = LEAD;
        doc.add({plate});
        start(tool);
        // One pick on any side treats the whole closed polyline, unlike the two picks needed for
        // separate lines.
        pick({1, 0});
        const geom::EntityPtr& done = doc.entities.front();
        // Each of the 4 corners is replaced by the two points where its joint starts and ends.
        EXPECT_EQ(vertices_of(done).size(), 8u);
        EXPECT_EQ(done->id, plate->id);
        EXPECT_EQ(done->cut, "outside");
        EXPECT_EQ(done->lead, LEAD);
        ASSERT_TRUE(doc.undo());
        // Undo brings back the original object itself, so the pointers match.
        EXPECT_EQ(doc.entities.front(), plate);
        canvas->cancel();
    }
}

TEST_F(ModifyTest, ParallelLinesAreRefusedAndTheTypedSizeIsInTheDisplayUnit) {
    doc.units = "mm";
    add<geom::Line>(Pt{0, 0}, Pt{2, 0});
    add<geom::Line>(Pt{0, 1}, Pt{2, 1});
    auto tool = start("Chamfer");
    pick({1, 0});
    // Typed between the two picks, the number sets the distance and leaves the first line chosen.
    EXPECT_TRUE(type("5"));
    // The option is held in inches whatever the display unit: 5 mm is stored as about 0.19685.
    EXPECT_NEAR(opt_num(*tool, "dist"), 5 / 25.4, 1e-15);
    // The host has to be told, or an options panel would go on showing the old distance.
    EXPECT_GT(modify_host.option_refreshes, 0);
    pick({1, 1});
    EXPECT_EQ(last_message(), "Can't chamfer those lines with that distance.");
    EXPECT_EQ(doc.entities.size(), 2u);
    // A result of 0 from rfind with start 0 means that the prompt begins with this text. The
    // stored inches are shown as millimetres again.
    EXPECT_EQ(tool->prompt().rfind("Distance 5.000", 0), 0u) << tool->prompt();
}

TEST_F(ModifyTest, ExtendMovesTheNearerEndToTheBoundaryKeepingIdentity) {
    const auto line = marked_line({0, 0}, {1, 0});
    doc.add({line});
    add<geom::Line>(Pt{3, -1}, Pt{3, 1});
    start("Extend");
    // The pick is 0.9 from the start and 0.1 from the end, so p1 is the end that moves, from x = 1
    // to the boundary at x = 3.
    pick({0.9, 0});
    const geom::EntityPtr grown = by_id(line->id);
    ASSERT_TRUE(grown);
    expect_near(grown->as<geom::Line>()->p1, {3, 0}, 1e-12);
    EXPECT_EQ(grown->cut, "inside");
    EXPECT_EQ(grown->lead, LEAD);
}

}  // namespace
}  // namespace zorncad::tools::testing
