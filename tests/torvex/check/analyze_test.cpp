// The survivability analysis of whole jobs: parts and islands, the order of
// findings, open paths, counters, and runs side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/check/analyze.h"
#include "../job_fixtures.h"

namespace torvex::check {
namespace {

using test::kinds;
using test::rect_corners_ring;
using Strings = std::vector<std::string>;

TEST(Analyze, LooseIslandFallsOutAndIsNamed) {
    const Analysis a = analyze(test::plate_hole_island());
    EXPECT_EQ(a.verdict(), "RED");
    EXPECT_EQ(kinds(a), Strings{"ISLAND"});
    const intake::Finding& f = a.findings[0];
    EXPECT_EQ(f.message,
              "Island will FALL OUT: 2.00\" x 2.00\" at (5.00, 5.00) - not connected to part 1. Needs a bridge.");
    EXPECT_EQ(f.contour_ids, std::vector<std::size_t>{2});
    ASSERT_EQ(a.parts.size(), 1u);
    ASSERT_EQ(a.islands.size(), 1u);
    EXPECT_DOUBLE_EQ(a.islands[0].poly.area(), 4.0);
    EXPECT_EQ(a.islands[0].part, 0u);
    EXPECT_DOUBLE_EQ(a.material.area(), 100.0 - 16.0 + 4.0);
}

TEST(Analyze, BridgeStripTiesTheIslandAndStopsAtTheOuterEdge) {
    // The strip crosses the gap on both sides and runs far beyond the plate:
    // only what lies within the outer outline becomes steel.
    const geos::Geometry strip = geos::box(4.875, -20, 5.125, 7.25);
    std::vector<geos::Geometry> bridges;
    bridges.push_back(strip.clone());
    const Analysis a = analyze(test::plate_hole_island(), {}, rules::CutRules(), bridges);
    EXPECT_EQ(a.verdict(), "GREEN");
    EXPECT_EQ(kinds(a), Strings{"PART_OK"});
    EXPECT_EQ(a.findings[0].message, "Part 1 is plasma safe: 10.00\" x 10.00\" at (5.00, 5.00)");
    EXPECT_TRUE(a.islands.empty());
    EXPECT_EQ((*a.stats)["bridges"], 1);
    EXPECT_NEAR(a.material.area(), 88.0 + 0.25 * 2.0, 1e-9);  // the two 1-inch gaps, 0.25 wide
    EXPECT_EQ(a.material.bounds().y0, 0.0);
}

TEST(Analyze, IslandInsideAnIslandNamesTheOuterPart) {
    // A disc in the hole of a ring that lies loose in the hole of a plate.
    const Analysis a = analyze(
        test::ranked({rect_corners_ring(0, 0, 10, 10), rect_corners_ring(1, 1, 9, 9), rect_corners_ring(2, 2, 8, 8),
                      rect_corners_ring(3, 3, 7, 7), rect_corners_ring(4, 4, 6, 6)}));
    EXPECT_EQ(kinds(a), (Strings{"ISLAND", "ISLAND"}));
    ASSERT_EQ(a.islands.size(), 2u);
    for (const Island& island : a.islands) EXPECT_EQ(island.part, 0u);
    for (const intake::Finding& f : a.findings)
        EXPECT_NE(f.message.find("not connected to part 1."), std::string::npos);
}

TEST(Analyze, SeparatePlatesAreCheckedAsPartsOfTheirOwn) {
    const Analysis a = analyze(test::ranked({rect_corners_ring(0, 0, 2, 0.1), rect_corners_ring(0, 1, 3, 1.1)}));
    EXPECT_EQ(a.parts.size(), 2u);
    Strings messages;
    for (const intake::Finding& f : a.findings) messages.push_back(f.words().substr(0, 13));
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, (Strings{"Entire part 1", "Entire part 2"}));
}

TEST(Analyze, OpenPathsByLayerPrefix) {
    struct Case {
        std::string layer;
        std::string status;
        std::string message;
    };
    const intake::Points closed_up = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
    const std::vector<Case> cases = {
        {"etch_lines", "GREEN",
         "On-line cut on layer etch_lines: 3.41\" long (cut along the line, not a closed shape)."},
        {"centerlines", "GREEN",
         "On-line cut on layer centerlines: 3.41\" long (cut along the line, not a closed shape)."},
        {"my_etch", "YELLOW",
         "Open path on layer my_etch: 3.41\" long, ends at (0.00, 0.00) and (0.00, 0.00) with a gap "
         "of 0.000\". Cannot be cut as a closed profile: it is cut on the line."},
        // An outline on an on-line layer that nearly closes was meant to close.
        {"ONLINE", "YELLOW",
         "Open outline on layer ONLINE: 3.41\" long, ends at (0.00, 0.00) and (0.00, 0.00) with a gap of "
         "0.000\". It does not close, so it is cut on the line (no kerf, no lead) and shapes inside it are not cut "
         "as its holes."},
    };
    for (const Case& c : cases) {
        const Analysis a = analyze(test::ranked({}), {{closed_up, c.layer}});
        ASSERT_EQ(a.findings.size(), 1u) << c.layer;
        EXPECT_EQ(a.findings[0].status, c.status);
        EXPECT_EQ(a.findings[0].words(), c.message);
        // The band around the path is at least 0.02 either side.
        EXPECT_NEAR(a.findings[0].place().bounds().x1, 1.0 + std::max(0.02, a.rules.min_web / 4), 1e-9);
    }
    const Analysis gap = analyze(test::ranked({}), {{{{0, 0}, {3, 0}, {3, 4}}, "CUT"}});
    EXPECT_NE(gap.findings[0].message.find("ends at (0.00, 0.00) and (3.00, 4.00) with a gap of 5.000\""),
              std::string::npos);
    // Open on purpose: its ends lie far apart for its length.
    EXPECT_EQ(analyze(test::ranked({}), {{{{0, 0}, {3, 0}, {3, 4}}, "ONLINE"}}).findings[0].status, "GREEN");
}

TEST(Analyze, EveryOpenPathKeepsItsOwnBandAndTheFirstBadPathStops) {
    // Paths of growing length side by side: each finding, in path order,
    // carries the band around its own path.
    std::vector<intake::OpenPath> paths;
    for (int k = 0; k < 12; ++k) paths.push_back({{{0, 2.0 * k}, {1.0 + k, 2.0 * k}}, "CUT"});
    const Analysis a = analyze(test::ranked({}), paths);
    ASSERT_EQ(a.findings.size(), paths.size());
    for (std::size_t k = 0; k < paths.size(); ++k) {
        const base::Box b = a.findings[k].place().bounds();
        EXPECT_NEAR((b.y0 + b.y1) / 2, 2.0 * k, 1e-9) << k;
        EXPECT_NEAR(b.x1 - b.x0, 1.0 + k + 2 * std::max(0.02, a.rules.min_web / 4), 1e-9) << k;
    }
    // The first path that cannot be one is named, whatever comes after it.
    paths.insert(paths.begin() + 5, {{{1, 1}}, "FIRST"});
    paths.push_back({{}, "SECOND"});
    try {
        analyze(test::ranked({}), paths);
        ADD_FAILURE() << "no error";
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "Open path on layer FIRST has 1 point(s); a path needs two.");
    }
}

TEST(Analyze, TheBandOfALongHatchIsTheBufferOfItsLine) {
    // A zigzag hatch whose strokes lie closer than its band is wide, so that
    // the bands of its strokes overlap, and a short path beside it: cut on
    // their lines as open paths (YELLOW) or marked (GREEN, all clear).
    std::vector<base::Pt> hatch;
    for (int k = 0; k < 301; ++k) hatch.push_back({k % 2 == 0 ? 0.0 : 4.0, 0.01 * k + (k % 4 == 1 ? 0.003 : 0.0)});
    struct Case {
        std::string layer;
        std::string status;
        geos::GeomType long_path_holds;  // an all-clear finding holds its line, grown when its place is asked
    };
    for (const Case& c : {Case{"CUT", "YELLOW", geos::GeomType::Polygon},
                          Case{"ETCH", "GREEN", geos::GeomType::LineString}}) {
        const std::vector<intake::OpenPath> paths{{hatch, c.layer}, {{{6, 0}, {6.5, 0.2}, {7, 0}}, c.layer}};
        const Analysis a = analyze(test::ranked({}), paths);
        ASSERT_EQ(a.findings.size(), paths.size()) << c.layer;
        const double width = std::max(0.02, a.rules.min_web / 4);
        for (std::size_t k = 0; k < paths.size(); ++k) {
            const geos::Geometry whole = geos::buffer(geos::line_string(paths[k].pts), width);
            const intake::Finding& found = a.findings[k];
            EXPECT_EQ(found.status, c.status) << c.layer;
            const geos::Geometry place = found.place();
            EXPECT_EQ(place.type(), geos::GeomType::Polygon) << c.layer << k;
            // The runs meet with round caps where the line turns with a round join: a
            // hair of difference along the arcs, far below a stroke's area.
            EXPECT_LT(geos::sym_difference(place, whole).area(), 1e-6 * whole.area()) << c.layer << k;
            const nlohmann::ordered_json got = found.to_dict();
            const nlohmann::ordered_json expected = intake::Finding{"", "", "", whole.clone(), {}}.to_dict();
            EXPECT_EQ(got["bbox"], expected["bbox"]) << c.layer << k;
            EXPECT_EQ(got["area_sq_in"], expected["area_sq_in"]) << c.layer << k;
        }
        // The short path's finding holds only its line.
        EXPECT_EQ(a.findings[1].geometry().type(), geos::GeomType::LineString) << c.layer;
        EXPECT_EQ(a.findings[0].geometry().type(), c.long_path_holds) << c.layer;
    }
    // A band grown from the line is the band the check would have held.
    const double width = 0.05;
    const intake::Finding kept{"GREEN", "ON_LINE", "", geos::line_string(hatch), {}, width};
    EXPECT_EQ(geos::sym_difference(kept.place(), intake::line_band(hatch, width)).area(), 0.0);
}

TEST(Analyze, AllClearOnlyWhenNothingElseWasFound) {
    EXPECT_EQ(kinds(analyze(test::ranked({rect_corners_ring(0, 0, 4, 4)}))), Strings{"PART_OK"});
    // Even a GREEN finding beside it means no all-clear.
    EXPECT_EQ(kinds(analyze(test::ranked({rect_corners_ring(0, 0, 4, 4)}), {{{{1, 1}, {2, 2}}, "ETCH"}})),
              Strings{"ON_LINE"});
}

TEST(Analyze, FindingsComeInAFixedOrder) {
    // An island, a slot too narrow for the kerf, an open path, a repaired
    // contour and two outlines that cross.
    auto contours = test::ranked({rect_corners_ring(0, 0, 10, 10), rect_corners_ring(3, 3, 7, 7),
                                  rect_corners_ring(4, 4, 6, 6), rect_corners_ring(1, 1, 2, 1.05),
                                  rect_corners_ring(7.5, 8.5, 9.5, 9.0), rect_corners_ring(9.0, 7.0, 9.4, 8.8)});
    (*contours)[0].notes.push_back("self-intersecting contour (repaired)");
    const Analysis a = analyze(contours, {{{{0.5, 9.5}, {2, 9.5}}, "CUT"}});
    EXPECT_EQ(kinds(a), (Strings{"ISLAND", "NARROW_HOLE", "OPEN_PATH", "INVALID_GEOMETRY", "CROSSING"}));
    EXPECT_EQ(a.findings[3].message, "Contour 0: self-intersecting contour (repaired)");
    EXPECT_EQ(a.findings[3].contour_ids, std::vector<std::size_t>{0});
}

TEST(Analyze, ManyPartsAreReportedInPartOrderWhateverThreadCheckedThem) {
    // Plates of growing size in a row, each with a web narrower than the kerf
    // along its top and a slot narrower than the kerf.
    std::vector<std::vector<base::Pt>> rings;
    constexpr int PLATES = 24;
    for (int k = 0; k < PLATES; ++k) {
        const double x = 20.0 * k, w = 2.0 + 0.5 * k;
        rings.push_back(rect_corners_ring(x, 0, x + w, 4));
        rings.push_back(rect_corners_ring(x + 0.5, 1, x + w - 0.5, 3.95));
        rings.push_back(rect_corners_ring(x + 0.2, 0.2, x + 1.2, 0.24));
    }
    const Analysis a = analyze(test::ranked(rings));
    std::map<std::string, Strings> parts_by_kind;
    for (const intake::Finding& f : a.findings) {
        const std::size_t at = f.message.find("part ");
        ASSERT_NE(at, std::string::npos) << f.message;
        parts_by_kind[f.kind].push_back(f.message.substr(at, f.message.find_first_of(" :", at + 5) - at));
    }
    Strings in_order;
    for (int k = 1; k <= PLATES; ++k) in_order.push_back("part " + std::to_string(k));
    EXPECT_EQ(kinds(a).front(), "LOST_WEB");
    EXPECT_EQ(parts_by_kind["LOST_WEB"], in_order);
    EXPECT_EQ(parts_by_kind["NARROW_HOLE"], in_order);
}

TEST(Analyze, CountersAndWarningsKeepWhatWasGivenApart) {
    nlohmann::ordered_json stats = {{"duplicates_removed", 3}, {"joined_segments", 0}};
    const Analysis a = analyze(test::plate_hole_island(), {}, rules::CutRules(), {}, stats, {"from the intake"});
    EXPECT_EQ(a.warnings, (Strings{"from the intake", "3 duplicate (stacked) contours removed."}));
    // "bridges" is there, and 0, when none were given.
    EXPECT_EQ(a.stats->dump(), R"({"duplicates_removed":3,"joined_segments":0,"bridges":0,"parts":1,"islands":1})");
    EXPECT_EQ(a.given_stats, stats);
    EXPECT_EQ(a.given_warnings, Strings{"from the intake"});

    // No contours: bridges add no steel, but are counted.
    std::vector<geos::Geometry> bridges;
    bridges.push_back(geos::box(0, 0, 1, 1));
    const Analysis empty = analyze(nullptr, {}, rules::CutRules(), bridges);
    EXPECT_TRUE(empty.material.is_empty());
    EXPECT_TRUE(empty.findings.empty());
    EXPECT_EQ(empty.stats->dump(), R"({"bridges":1,"parts":0,"islands":0})");
}

TEST(Analyze, RefusesInputItCannotTrust) {
    for (const intake::Points& pts : {intake::Points{}, intake::Points{{1, 1}}})
        EXPECT_THROW(analyze(test::ranked({}), {{pts, "CUT"}}), base::ValueError) << pts.size();
    auto shuffled = test::ranked({rect_corners_ring(0, 0, 1, 1), rect_corners_ring(2, 2, 3, 3)});
    std::swap((*shuffled)[0], (*shuffled)[1]);
    EXPECT_THROW(analyze(shuffled), base::ValueError);
    auto without_polygon = std::make_shared<std::vector<intake::Contour>>(1);
    EXPECT_THROW(analyze(without_polygon), base::ValueError);
}

TEST(Analyze, RunsSideBySideInThreadsAlike) {
    // Each run keeps its lookups to itself: jobs on several threads at once
    // give what each gives alone.
    const auto run = [](int k) {
        const double s = 1.0 + k;
        const ContourList job =
            test::ranked({rect_corners_ring(0, 0, 10 * s, 10 * s), rect_corners_ring(1, 1, 2, 1.05),
                          rect_corners_ring(3 * s, 3 * s, 7 * s, 7 * s), rect_corners_ring(4 * s, 4 * s, 6 * s, 6 * s),
                          rect_corners_ring(5, 0.5, 5.5, 0.6)});
        return analyze(job).to_dict().dump();
    };
    Strings alone;
    for (int k = 0; k < 4; ++k) alone.push_back(run(k));
    Strings together(4);
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k) threads.emplace_back([&, k] { together[k] = run(k); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(together, alone);
}

}  // namespace
}  // namespace torvex::check
