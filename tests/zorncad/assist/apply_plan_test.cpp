// Applying a fix plan: each fix on the drawing as the fixes before left it,
// all of it one undo step, and no step when nothing changed.
#include <gtest/gtest.h>

#include <algorithm>

#include "assist_fixture.h"
#include "geom/entities/drill.h"
#include "zorncad/assist/apply_plan.h"
#include "zorncad/assist/fix_plan.h"

namespace zorncad::assist {
namespace {

using namespace test;

FixPlan only(std::initializer_list<const char*> on) {
    FixPlan plan = FixPlan::object();
    for (const char* key : on) plan[key] = true;
    return plan;
}

TEST(ApplyPlan, NothingToDoLeavesNoUndoStep) {
    document::Document doc = drawing({rect_corners(0, 0, 5, 5)});
    EXPECT_TRUE(apply_plan(doc, FixPlan::object()).empty());
    EXPECT_TRUE(
        apply_plan(doc, only({"delete_tiny", "delete_duplicates", "join", "weld", "drill_small_holes", "bridge"}))
            .empty());
    EXPECT_TRUE(doc.undo_stack.empty());
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(doc.entities.size(), 1u);
}

TEST(ApplyPlan, AllFixesInOneUndoStep) {
    const auto speck = line({50, 50}, {50.01, 50});
    const auto plate = rect_corners(0, 0, 10, 10);
    const auto copy = rect_corners(0, 0, 10, 10);
    const auto small = circle_diameter({2, 2}, 0.1);
    // Two open halves of a square that the join closes (their ends too far
    // apart to close a loop as drawn); the closed square then overlaps the
    // other square, and the weld sees it in the same call.
    const auto half_a = std::make_shared<geom::Poly>(std::vector<Pt>{{20, 0}, {22, 0}, {22, 2}});
    const auto half_b = std::make_shared<geom::Poly>(std::vector<Pt>{{22, 2.008}, {20, 2}, {20, 0.008}});
    const auto crossing = rect_corners(21, 1, 23, 3);
    document::Document doc = drawing({speck, plate, copy, small, half_a, half_b, crossing});
    const std::vector<EntityPtr> before = doc.entities;
    const std::vector<std::string> done =
        apply_plan(doc, only({"delete_tiny", "delete_duplicates", "join", "weld", "drill_small_holes"}));
    EXPECT_EQ(done, (std::vector<std::string>{
                        "deleted 1 tiny speck(s)", "deleted 1 duplicate(s)", "joined 2 open piece(s) into 1 (1 closed)",
                        "welded 2 overlapping shape(s) into 1", "1 small hole(s) -> drill marks"}));
    int drills = 0;
    for (const EntityPtr& e : doc.entities) drills += geom::is_drill(*e) ? 1 : 0;
    EXPECT_EQ(drills, 1);
    EXPECT_EQ(doc.undo_stack.size(), 1u);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(ids(doc.entities), ids(before));
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(doc.entities.size(), 3u);  // plate, drill mark, welded outline
}

EntityPtr set(EntityPtr e, const std::string& cut, std::optional<geom::Record> lead = {}) {
    geom::MutableEntityPtr copy = e->copy();
    copy->id = e->id;
    copy->cut = cut;
    copy->lead = std::move(lead);
    return copy;
}

TEST(ApplyPlan, WeldStaysWithinALayerAndKeepsWhatItsPiecesAgreeOn) {
    const geom::Record lead{{"mode", "straight"}, {"lin", 0.2}, {"source", "manual"}};
    // Two outside squares with one lead on A, a square on B across them both,
    // and two squares on C whose cut sides differ.
    const EntityPtr a1 = set(rect_corners(0, 0, 2, 2, "A"), "outside", lead),
                    a2 = set(rect_corners(1, 1, 3, 3, "A"), "outside", lead);
    const EntityPtr b = rect_corners(1.5, -1, 2.5, 4, "B");
    const EntityPtr c1 = set(rect_corners(10, 0, 12, 2, "C"), "inside"), c2 = rect_corners(11, 1, 13, 3, "C");
    document::Document doc = drawing({a1, b, a2, c1, c2});
    EXPECT_EQ(apply_plan(doc, only({"weld"})), std::vector<std::string>{"welded 4 overlapping shape(s) into 2"});
    ASSERT_EQ(doc.entities.size(), 3u);
    EXPECT_EQ(doc.entities[0], b);  // alone on its layer: nothing to weld it with
    const EntityPtr& welded_a = doc.entities[1];
    EXPECT_EQ(welded_a->layer, "A");
    EXPECT_EQ(welded_a->cut, "outside");
    EXPECT_EQ(welded_a->lead, lead);
    const EntityPtr& welded_c = doc.entities[2];
    EXPECT_EQ(welded_c->layer, "C");
    EXPECT_EQ(welded_c->cut, "auto");
    EXPECT_FALSE(welded_c->lead);

    // Four bars set to outside weld into a frame: its outline keeps the side,
    // the hole it encloses is left to the rule, which makes it a hole.
    document::Document frame =
        drawing({set(rect_corners(0, 0, 6, 1), "outside"), set(rect_corners(0, 5, 6, 6), "outside"),
                 set(rect_corners(0, 0, 1, 6), "outside"), set(rect_corners(5, 0, 6, 6), "outside")});
    EXPECT_EQ(apply_plan(frame, only({"weld"})), std::vector<std::string>{"welded 4 overlapping shape(s) into 2"});
    ASSERT_EQ(frame.entities.size(), 2u);
    std::vector<std::string> cuts;
    for (const EntityPtr& e : frame.entities)
        cuts.push_back(e->bbox().x0 == 0.0 ? "outline " + e->cut : "hole " + e->cut);
    std::sort(cuts.begin(), cuts.end());
    EXPECT_EQ(cuts, (std::vector<std::string>{"hole auto", "outline outside"}));
}

TEST(ApplyPlan, BridgesPlatesAlwaysAndStencilsOnlyWhenAsked) {
    FixPlan plan = only({"bridge"});
    plan["bridge_width"] = 0.1875;
    plan["bridge_direction"] = "horizontal";
    document::Document plate =
        drawing({rect_corners(0, 0, 10, 10), circle_diameter({5, 5}, 4), circle_diameter({5, 5}, 2)});
    const auto done = apply_plan(plate, plan);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].starts_with("added ")) << done[0];
    EXPECT_TRUE(done[0].ends_with(" bridge(s) 0.1875 in wide, horizontal")) << done[0];

    document::Document ring = drawing({rect_corners(0, 0, 10, 10), circle_diameter({5, 5}, 4)});
    EXPECT_TRUE(apply_plan(ring, plan).empty());
    EXPECT_TRUE(ring.undo_stack.empty());
    plan["stencil"] = true;
    EXPECT_EQ(apply_plan(ring, plan).size(), 1u);

    document::Document bad_width =
        drawing({rect_corners(0, 0, 10, 10), circle_diameter({5, 5}, 4), circle_diameter({5, 5}, 2)});
    plan["bridge_width"] = "wide";
    EXPECT_TRUE(apply_plan(bad_width, plan).empty());
}

TEST(ApplyPlan, RoundHoleTestDecidesWhichSmallShapesBecomeDrills) {
    const auto round = round_poly(0, 0, 0.05);
    document::Document doc = drawing({round, rect_corners(5, 5, 5.1, 5.1)});
    EXPECT_EQ(apply_plan(doc, only({"drill_small_holes"})), std::vector<std::string>{"1 small hole(s) -> drill marks"});
    ASSERT_EQ(doc.entities.size(), 2u);
    EXPECT_FALSE(geom::is_drill(*doc.entities[0]));
    EXPECT_TRUE(geom::is_drill(*doc.entities[1]));
}

// A portrait's dots or a movement's shaft hole are cut to the size their
// maker stated: the drill fix leaves them, also beside holes it converts.
TEST(ApplyPlan, HolesCutToSizeNeverBecomeDrillMarks) {
    const auto plain = circle_diameter({1, 1}, 0.1);
    const auto dot = circle_diameter({3, 1}, 0.09);
    dot->cut = "inside";
    document::Document doc = drawing({rect_corners(0, 0, 10, 10), plain, dot});
    const IssueRecord found = find_issues(doc);
    EXPECT_EQ(ids(found.small_sized), ids(std::vector<EntityPtr>{dot}));
    EXPECT_EQ(apply_plan(doc, default_plan(found)), std::vector<std::string>{"1 small hole(s) -> drill marks"});
    EXPECT_TRUE(std::any_of(doc.entities.begin(), doc.entities.end(), [&](const EntityPtr& e) { return e == dot; }));

    document::Document dots_only = drawing({rect_corners(0, 0, 10, 10), dot});
    EXPECT_FALSE(default_plan(find_issues(dots_only))["drill_small_holes"]);
    EXPECT_TRUE(apply_plan(dots_only, only({"drill_small_holes"})).empty());
    EXPECT_EQ(dots_only.entities.size(), 2u);
}

}  // namespace
}  // namespace zorncad::assist
