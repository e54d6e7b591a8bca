// Automatic bridges: one strip per island, ranked, and the job checked again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/bridges/auto_bridge.h"
#include "torvex/check/analyze.h"
#include "torvex/check/entry_points.h"
#include "torvex/toolpaths/plan.h"
#include "../job_fixtures.h"

namespace torvex::bridges {
namespace {

using test::rect_corners_ring;

rules::CutRules quarter_inch_bridges(double kerf = 0.072) {
    return rules::CutRules(0.1345, kerf, {.bridge_width = 0.25});
}

check::Analysis plate_with_island() { return check::analyze(test::plate_hole_island(), {}, quarter_inch_bridges()); }

TEST(SuggestBridges, PlateStripAndItsReport) {
    const check::Analysis a = plate_with_island();
    const std::vector<Bridge> auto_pick = suggest_bridges(a);
    ASSERT_EQ(auto_pick.size(), 1u);
    const Bridge& b = auto_pick[0];
    // Both strips reach steel on two sides and add 0.625; the vertical wins the tie.
    EXPECT_EQ(b.orientation, "vertical");
    EXPECT_EQ(b.poly.bounds(), (base::Box{4.875, 2.75, 5.125, 7.25}));
    EXPECT_EQ(b.island_at, (base::Pt{5.0, 5.0}));
    EXPECT_EQ(b.anchors, 2);
    EXPECT_EQ(b.width, 0.25);
    EXPECT_EQ(b.to_dict().dump(), R"({"at":[5.0,5.0],"orientation":"vertical","anchors":2,"width":0.25,)"
                                  R"("center":[5.0,5.0],"area_sq_in":1.125})");

    const std::vector<Bridge> rows = suggest_bridges(a, std::nullopt, "horizontal");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].poly.bounds(), (base::Box{2.75, 4.875, 7.25, 5.125}));

    // The strip runs two kerfs into the steel when that is more than its width.
    const std::vector<Bridge> wide_kerf = suggest_bridges(a, quarter_inch_bridges(0.2));
    EXPECT_EQ(wide_kerf[0].poly.bounds(), (base::Box{4.875, 2.6, 5.125, 7.4}));
    EXPECT_EQ(wide_kerf[0].width, 0.25);
}

TEST(SuggestBridges, RankByAnchorsThenAddedAreaToTheThousandthThenVertical) {
    // The island (4, 4) to (6, 6) in a hole with gaps gv above and below and gh
    // left and right: the vertical strip adds 0.25 * (2 gv + 0.5), the
    // horizontal one 0.25 * (2 gh + 0.5).
    struct Case {
        double gh;
        const char* winner;
    };
    const std::vector<Case> cases = {
        {0.3492, "vertical"},    // 0.3 against 0.2996: equal to the thousandth
        {0.3488, "horizontal"},  // 0.3 against 0.2994
        {0.36, "vertical"},
    };
    for (const Case& c : cases) {
        const double gv = 0.35;
        const check::Analysis a = check::analyze(
            test::ranked({rect_corners_ring(0, 0, 10, 10), rect_corners_ring(4 - c.gh, 4 - gv, 6 + c.gh, 6 + gv),
                          rect_corners_ring(4, 4, 6, 6)}),
            {}, quarter_inch_bridges());
        const std::vector<Bridge> b = suggest_bridges(a);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0].orientation, c.winner) << c.gh;
    }

    // On a stepped plate the column through the middle of an L-shaped island
    // finds no steel above it: a row reaching steel on both sides wins,
    // however much more steel it adds.
    const intake::Points stepped = {{0, 0}, {10, 0}, {10, 5}, {3, 5}, {3, 10}, {0, 10}};
    const intake::Points l_hole = {{1, 1}, {9, 1}, {9, 4}, {2, 4}, {2, 9}, {1, 9}};
    const intake::Points l_island = {{1.2, 1.2}, {8.8, 1.2}, {8.8, 3.8}, {1.8, 3.8}, {1.8, 8.8}, {1.2, 8.8}};
    const check::Analysis l = check::analyze(test::ranked({stepped, l_hole, l_island}), {}, quarter_inch_bridges());
    ASSERT_EQ(l.islands.size(), 1u);
    const std::vector<Bridge> b = suggest_bridges(l);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].orientation, "horizontal");
    EXPECT_EQ(b[0].anchors, 2);
    EXPECT_EQ(suggest_bridges(l, std::nullopt, "vertical")[0].anchors, 1);
}

// An outline in a window whose side is set inside is cut as a hole: it is
// no island, and what it holds drops out as scrap, so no tie holds that
// either (a strip across it would leave the hole uncut), and the plan cuts
// it inside, whole.
TEST(SuggestBridges, NoTieForAnOutlineCutAsAHole) {
    auto contours = test::ranked({rect_corners_ring(0, 0, 10, 10), rect_corners_ring(2, 2, 8, 8),
                                  rect_corners_ring(3, 3, 7, 7), rect_corners_ring(4, 4, 6, 6),
                                  rect_corners_ring(4.5, 4.5, 5.5, 5.5)});
    (*contours)[2].kerf_override = "inside";
    const check::Analysis a = check::analyze(contours, {}, quarter_inch_bridges());
    ASSERT_EQ(a.islands.size(), 1u) << "only the island standing in the outline cut as a hole";
    EXPECT_TRUE(geos::equals(a.islands[0].poly, geos::box(4.5, 4.5, 5.5, 5.5)));
    EXPECT_TRUE(suggest_bridges(a).empty());

    const auto [bridged, strips] = auto_bridge(a);
    const toolpaths::ToolpathPlan plan = toolpaths::plan_toolpaths(bridged, {});
    const auto hole = std::find_if(plan.paths.begin(), plan.paths.end(),
                                   [](const toolpaths::CutPath& p) { return p.contour_id == 2; });
    ASSERT_NE(hole, plan.paths.end());
    EXPECT_EQ(hole->kerf_side, "inside");
    EXPECT_TRUE(hole->closed);
    EXPECT_FALSE(hole->bridged);
}

TEST(SuggestBridges, OrientationWordsAreExact) {
    const check::Analysis a = plate_with_island();
    for (const char* word : {"diagonal", "Vertical", ""})
        EXPECT_THROW(suggest_bridges(a, std::nullopt, word), base::KeyError);
    EXPECT_TRUE(suggest_bridges(check::analyze(test::ranked({rect_corners_ring(0, 0, 4, 4)}))).empty());
}

TEST(AutoBridge, RechecksTheJobWithItsBridges) {
    check::Analysis a = check::analyze(test::plate_hole_island(), {}, quarter_inch_bridges(), {},
                                       {{"duplicates_removed", 2}}, {"read with care"});
    a.drill_marks.push_back({1, 1, 0.25, "DRILL"});
    const std::string before = a.to_dict().dump();

    const auto [result, bridges] = auto_bridge(a);
    EXPECT_EQ(a.verdict(), "RED");
    EXPECT_EQ(result.verdict(), "GREEN");
    ASSERT_EQ(bridges->size(), 1u);
    EXPECT_EQ(result.auto_bridges, bridges);
    EXPECT_EQ((*result.stats)["auto_bridges"], nlohmann::ordered_json::array({(*bridges)[0].to_dict()}));
    EXPECT_EQ((*result.stats)["bridges"], 1);
    EXPECT_EQ(result.drill_marks, a.drill_marks);
    // What the first check added is not said twice.
    EXPECT_EQ(result.warnings, (std::vector<std::string>{"read with care", "2 duplicate (stacked) contours removed."}));
    EXPECT_EQ(a.to_dict().dump(), before);
    EXPECT_FALSE(a.auto_bridges);
}

TEST(AutoBridge, DrawingFromAFileTurnsGreenAndSaysEachWarningOnce) {
    const check::Analysis a = check::analyze_dxf(std::string(MENDREL_FIXTURES) + "/torvex/plate_with_island.dxf");
    const auto [result, bridges] = auto_bridge(a);
    EXPECT_EQ(a.verdict(), "RED");
    EXPECT_EQ(result.verdict(), "GREEN");
    EXPECT_EQ(test::kinds(result), std::vector<std::string>{"PART_OK"});
    // The counter lines once, and the drill point in the gap still off the steel.
    EXPECT_EQ(result.warnings, a.warnings);
    EXPECT_EQ(result.warnings.size(), 3u);
    EXPECT_EQ(result.drill_marks, a.drill_marks);
}

}  // namespace
}  // namespace torvex::bridges
