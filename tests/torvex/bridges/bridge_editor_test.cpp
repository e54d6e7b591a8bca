// The bridge editor: seeding, ids, geometries, re-checks and editing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/bridges/bridge_editor.h"
#include "torvex/check/analyze.h"
#include "../job_fixtures.h"

namespace torvex::bridges {
namespace {

using test::rect_corners_ring;
using Job = std::shared_ptr<const check::Analysis>;

Job analysed(std::vector<intake::Points> rings, nlohmann::ordered_json stats = nlohmann::ordered_json::object()) {
    return std::make_shared<const check::Analysis>(
        check::analyze(test::ranked(std::move(rings)), {}, rules::CutRules(), {}, stats));
}

// A plate with one hole holding two islands: a 3 by 2 one and a 2 by 2 one.
Job two_islands() {
    return analysed({rect_corners_ring(0, 0, 20, 20), rect_corners_ring(2, 2, 18, 18), rect_corners_ring(4, 4, 7, 6),
                     rect_corners_ring(10, 4, 12, 6)});
}

std::size_t island_at(const check::Analysis& a, base::Pt p) {
    for (std::size_t k = 0; k < a.islands.size(); ++k)
        if (geos::covers(a.islands[k].poly, geos::point(p))) return k;
    ADD_FAILURE() << "no island at " << p.x << ", " << p.y;
    return 0;
}

TEST(BridgeEditor, SeedsRechecksAndReports) {
    const Job job =
        analysed({rect_corners_ring(0, 0, 10, 10), rect_corners_ring(3, 3, 7, 7), rect_corners_ring(4, 4, 6, 6)},
                 {{"joined_segments", 4}});
    BridgeEditor editor = BridgeEditor::from_auto(job);
    ASSERT_EQ(editor.bridges().size(), 1u);
    const ManualBridge& b = editor.bridges()[0];
    EXPECT_EQ(b.to_dict().dump(), R"({"id":1,"at":[5.0,5.0],"width":0.2018,"angle":90.0,"length":0.0,)"
                                  R"("mode":"span","source":"auto","enabled":true})");
    EXPECT_EQ(editor.report()["summary"]["verdict"], "RED");  // the base, before any re-check

    const std::vector<geos::Geometry> geoms = editor.geometries();
    ASSERT_EQ(geoms.size(), 1u);
    EXPECT_NEAR(geoms[0].bounds().y0, 3 - 0.2018, 1e-12);
    const std::shared_ptr<const check::Analysis> first = editor.recheck();
    EXPECT_EQ(first->verdict(), "GREEN");
    EXPECT_EQ(first->bridge_editor, &editor);
    EXPECT_EQ((*first->stats)["manual_bridges"], editor.report()["bridges"]);
    EXPECT_EQ(editor.report()["summary"]["verdict"], "GREEN");
    // The counter line the first check wrote stands once, however often the job is re-checked.
    EXPECT_EQ(first->warnings, job->warnings);
    const std::shared_ptr<const check::Analysis> second = editor.recheck();
    EXPECT_EQ(second->to_dict(), first->to_dict());
    EXPECT_EQ((*job->stats)["bridges"], 0);
    EXPECT_EQ(job->warnings, std::vector<std::string>{"4 loose segments were joined into closed contours."});

    // With every bridge switched off nothing is built, but all are listed.
    editor.set_enabled(1, false);
    EXPECT_TRUE(editor.geometries().empty());
    EXPECT_EQ(editor.recheck()->verdict(), "RED");
    EXPECT_EQ(editor.report()["bridges"][0]["enabled"], false);
}

TEST(BridgeEditor, JobWithoutIslandsOrContours) {
    BridgeEditor editor = BridgeEditor::from_auto(analysed({rect_corners_ring(0, 0, 4, 4)}));
    EXPECT_TRUE(editor.bridges().empty());
    EXPECT_TRUE(editor.geometries().empty());
    EXPECT_EQ((*editor.recheck()->stats)["manual_bridges"], nlohmann::ordered_json::array());

    // No contours: an empty outline, so rectangles come back unclipped.
    BridgeEditor bare(analysed({}));
    bare.add(50, 50, "horizontal", 0.25, 2.0, std::nullopt, "fixed");
    ASSERT_EQ(bare.geometries().size(), 1u);
    EXPECT_DOUBLE_EQ(bare.geometries()[0].area(), 0.5);
    EXPECT_FALSE(bare.island_near(1, 1));
    EXPECT_DOUBLE_EQ(bare.span_length(bare.get(1)), 1.0);
}

TEST(BridgeEditor, IdsAreNeverHandedOutAgain) {
    BridgeEditor editor = BridgeEditor::from_auto(
        analysed({rect_corners_ring(0, 0, 30, 10), rect_corners_ring(1, 1, 9, 9), rect_corners_ring(4, 4, 6, 6),
                  rect_corners_ring(11, 1, 19, 9), rect_corners_ring(14, 4, 16, 6), rect_corners_ring(21, 1, 29, 9),
                  rect_corners_ring(24, 4, 26, 6)}));
    ASSERT_EQ(editor.bridges().size(), 3u);
    EXPECT_EQ(editor.add(1, 1).id, 4);
    editor.remove(4);
    EXPECT_EQ(editor.add(1, 1).id, 5);
    editor.remove(2);
    editor.remove(99);  // not in the set: nothing happens
    EXPECT_EQ(editor.bridges().size(), 3u);
    try {
        editor.get(2);
        ADD_FAILURE() << "bridge 2 is gone";
    } catch (const base::KeyError& e) {
        EXPECT_STREQ(e.what(), "no bridge 2");
    }
    EXPECT_THROW(editor.move(2, 1, 1), base::KeyError);
    EXPECT_THROW(editor.set_enabled(2, true), base::KeyError);
}

TEST(BridgeEditor, IslandAtOrNearestAPoint) {
    const Job job = two_islands();
    const BridgeEditor editor(job);
    const std::size_t wide = island_at(*job, {5, 5}), square = island_at(*job, {11, 5});
    EXPECT_EQ(editor.island_near(4, 5), wide);  // on its edge
    EXPECT_EQ(editor.island_near(9.5, 5), square);
    EXPECT_EQ(editor.island_near(8.5, 5), 0u);        // as near to both: the first
    EXPECT_EQ(editor.island_near(100, 100), square);  // however far
}

TEST(BridgeEditor, AddingBridges) {
    const Job job = two_islands();
    BridgeEditor editor(job);
    const ManualBridge& plain = editor.add(2, 3);
    EXPECT_EQ(plain.to_dict().dump(), R"({"id":1,"at":[2.0,3.0],"width":0.2018,"angle":90.0,"length":0.0,)"
                                      R"("mode":"span","source":"manual","enabled":true})");
    EXPECT_EQ(editor.add(2, 3, "horizontal").angle, 0.0);
    EXPECT_EQ(editor.add(2, 3, "auto").angle, 0.0);
    EXPECT_EQ(editor.add(2, 3, "horizontal", std::nullopt, 0.0, 45.0).angle, 45.0);
    EXPECT_EQ(editor.add(2, 3, "vertical", 0.0).width, 0.2018);
    EXPECT_EQ(editor.add(2, 3, "vertical", 0.3).width, 0.3);

    // A click on an island centres the bridge on the island's centroid.
    const ManualBridge& clicked = editor.add_at(4.2, 4.2);
    EXPECT_EQ(clicked.cx, 5.5);
    EXPECT_EQ(clicked.cy, 5.0);
    EXPECT_EQ(clicked.source, "manual");
    const ManualBridge& between = editor.add_at(9.5, 5, "horizontal");
    EXPECT_EQ(between.cx, 11.0);
    EXPECT_EQ(between.angle, 0.0);
}

TEST(BridgeEditor, MovingResizingAndTurning) {
    BridgeEditor editor(two_islands());
    const int id = editor.add(5.5, 5).id;  // over the 3 by 2 island
    const ManualBridge& b = editor.get(id);

    editor.move(id, 9, 9, std::pair{3.0, 4.0});
    EXPECT_EQ(b.cx, 3.0);
    EXPECT_EQ(b.cy, 4.0);
    editor.move(id, 0.5);
    EXPECT_EQ(b.cx, 3.5);
    EXPECT_EQ(b.cy, 4.0);
    editor.move(id, 0, 0, std::pair{5.5, 5.0});

    editor.rotate(id, 90);  // to another axis: still fitted
    EXPECT_EQ(b.angle, 0.0);
    EXPECT_EQ(b.axis(), "horizontal");
    EXPECT_EQ(b.mode, "span");
    EXPECT_EQ(b.length, 0.0);
    editor.rotate(id, -30);  // off the axes: a fixed strip the island's width and four widths long
    EXPECT_EQ(b.angle, 150.0);
    EXPECT_EQ(b.mode, "fixed");
    EXPECT_DOUBLE_EQ(b.length, 3.0 + 4 * 0.2018);
    editor.rotate(id, 15);  // a fixed bridge only turns
    EXPECT_EQ(b.angle, 165.0);
    EXPECT_DOUBLE_EQ(b.length, 3.0 + 4 * 0.2018);
    editor.set_orientation(id, "horizontal");
    EXPECT_EQ(b.angle, 0.0);
    EXPECT_EQ(b.mode, "fixed");

    const int vertical = editor.add(5.5, 5, "vertical", std::nullopt, 1.5).id;
    editor.rotate(vertical, 45);
    EXPECT_EQ(editor.get(vertical).angle, 135.0);
    EXPECT_EQ(editor.get(vertical).length, 1.5);  // a length already set stays
    EXPECT_EQ(editor.get(vertical).mode, "fixed");

    const int r = editor.add(5.5, 5).id;
    const nlohmann::ordered_json unchanged = editor.get(r).to_dict();
    editor.resize(r);
    EXPECT_EQ(editor.get(r).to_dict(), unchanged);
    editor.resize(r, 0.0);
    EXPECT_EQ(editor.get(r).width, 0.001);
    EXPECT_EQ(editor.get(r).mode, "span");  // a width alone leaves the mode
    editor.resize(r, std::nullopt, 2.0);
    EXPECT_EQ(editor.get(r).length, 2.0);
    EXPECT_EQ(editor.get(r).mode, "fixed");
    editor.resize(r, std::nullopt, -1.0);
    EXPECT_EQ(editor.get(r).length, 0.001);
}

TEST(BridgeEditor, SpanLengthEstimate) {
    BridgeEditor editor(two_islands());
    const ManualBridge& v = editor.add(5.5, 5, "vertical", 0.125);
    EXPECT_DOUBLE_EQ(editor.span_length(v), 2.0 + 0.5);
    const ManualBridge& a = editor.add(5.5, 5, "vertical", 0.125, 0.0, 30.0);
    EXPECT_DOUBLE_EQ(editor.span_length(a), 3.0 + 0.5);
}

// A C-shaped island open to the right, whose centroid lies in its mouth,
// and a small island in that mouth nearer the centroid than the C itself.
// The column through the centroid crosses the C's arms but misses the small
// island.
Job c_shaped_island() {
    const intake::Points c = {{4, 4}, {14, 4}, {14, 6}, {6, 6}, {6, 12}, {14, 12}, {14, 14}, {4, 14}};
    return analysed(
        {rect_corners_ring(0, 0, 20, 20), rect_corners_ring(2, 2, 18, 18), c, rect_corners_ring(8.4, 8.5, 9.4, 9.5)});
}

TEST(BridgeEditor, ABridgeKeepsTheIslandItWasMadeFor) {
    const Job job = c_shaped_island();
    ASSERT_EQ(job->islands.size(), 2u);
    const std::size_t c_island = island_at(*job, {5, 9}), small = island_at(*job, {9, 9});
    BridgeEditor editor = BridgeEditor::from_auto(job);
    ASSERT_EQ(editor.bridges().size(), 2u);
    for (const ManualBridge& b : editor.bridges())
        if (b.island == small) editor.set_enabled(b.id, false);

    // The C's bridge is fitted across the C, from its centroid in the mouth.
    const std::shared_ptr<const check::Analysis> rechecked = editor.recheck();
    ASSERT_EQ(rechecked->islands.size(), 1u);
    EXPECT_TRUE(geos::covers(rechecked->islands[0].poly, geos::point({9, 9})));

    // Turned off the axes, it takes the C's size.
    const int c_bridge = editor.bridges()[0].island == c_island ? editor.bridges()[0].id : editor.bridges()[1].id;
    editor.rotate(c_bridge, 45);
    EXPECT_DOUBLE_EQ(editor.get(c_bridge).length, 10.0 + 4 * 0.2018);

    // A point on the C switches off the C's automatic bridge.
    editor.set_enabled(c_bridge, true);
    editor.disable_auto_on(5, 9);
    EXPECT_FALSE(editor.get(c_bridge).enabled);

    // A click on the C places a bridge at its centroid that serves the C.
    BridgeEditor clicked(job);
    clicked.add_at(5, 9);
    const std::shared_ptr<const check::Analysis> tied = clicked.recheck();
    ASSERT_EQ(tied->islands.size(), 1u);
    EXPECT_TRUE(geos::covers(tied->islands[0].poly, geos::point({9, 9})));
}

}  // namespace
}  // namespace torvex::bridges
