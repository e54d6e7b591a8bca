// The check from a DXF file or a load to the analysis: counters, warnings and
// drill marks off the steel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/check/entry_points.h"
#include "../job_fixtures.h"

namespace torvex::check {
namespace {

using Strings = std::vector<std::string>;

const std::string PLATE_WITH_ISLAND = std::string(MENDREL_FIXTURES) + "/torvex/plate_with_island.dxf";

TEST(AnalyzeDxf, PlateWithIslandFromAFile) {
    const Analysis a = analyze_dxf(PLATE_WITH_ISLAND);
    EXPECT_EQ(a.rules, rules::CutRules());
    EXPECT_EQ(a.verdict(), "RED");
    EXPECT_EQ(test::kinds(a), Strings{"ISLAND"});
    EXPECT_EQ(a.findings[0].message,
              "Island will FALL OUT: 2.00\" x 2.00\" at (5.00, 5.00) - not connected to part 1. Needs a bridge.");
    std::vector<std::string> keys;
    for (const auto& [key, value] : a.stats->items()) keys.push_back(key);
    EXPECT_EQ(keys, (Strings{"entities", "skipped", "annotation_skipped", "tiny_segments", "degenerate_removed",
                             "duplicates_removed", "self_intersections_repaired", "joined_segments", "units",
                             "drill_marks", "bridges", "parts", "islands"}));
    EXPECT_EQ((*a.stats)["units"], "inches");
    EXPECT_EQ((*a.stats)["drill_marks"], 2);
    EXPECT_EQ((*a.stats)["bridges"], 0);
    EXPECT_EQ(a.warnings,
              (Strings{"1 duplicate (stacked) contours removed.", "4 loose segments were joined into closed contours.",
                       "1 drill mark(s) are not on metal (e.g. at X3.500 Y5.000) - they would spot-mark "
                       "scrap or fall in a hole."}));
    ASSERT_EQ(a.drill_marks.size(), 2u);
    EXPECT_NEAR(a.drill_marks[0].dia, 0.25, 1e-9);
}

intake::LoadResult plate_load(std::vector<intake::DrillPoint> drills) {
    intake::LoadResult load;
    load.polylines.push_back({test::rect_corners_ring(0, 0, 10, 10), true, "CUT"});
    load.polylines.push_back({test::rect_corners_ring(3, 3, 7, 7), true, "CUT"});
    load.drill_points = std::move(drills);
    return load;
}

TEST(AnalyzeLoad, DrillMarksOffTheSteelWarnOnce) {
    struct Case {
        const char* what;
        std::vector<intake::DrillPoint> drills;
        Strings warnings;
    };
    const std::vector<Case> cases = {
        {"no drill marks", {}, {}},
        {"on the steel, and a hair beyond its edge", {{1, 1, "DRILL"}, {10.00005, 5, "DRILL"}}, {}},
        {"in the hole and just off the edge",
         {{1, 1, "DRILL"}, {5, 5, "DRILL"}, {10.001, 7, "DRILL"}},
         {"2 drill mark(s) are not on metal (e.g. at X5.000 Y5.000) - they would spot-mark scrap or fall in a hole."}},
    };
    for (const Case& c : cases) {
        intake::LoadResult load = plate_load(c.drills);
        const Analysis a = analyze_load(load, rules::CutRules());
        EXPECT_EQ(a.warnings, c.warnings) << c.what;
        EXPECT_EQ((*a.stats)["drill_marks"], c.drills.size()) << c.what;
        EXPECT_EQ(a.drill_marks.size(), c.drills.size()) << c.what;
        EXPECT_EQ(a.verdict(), "GREEN") << c.what;  // warnings never change the verdict
    }
    // Without steel there is nothing to be off.
    intake::LoadResult bare;
    bare.drill_points = {{5, 5, "DRILL"}};
    EXPECT_TRUE(analyze_load(bare, rules::CutRules()).warnings.empty());
}

TEST(AnalyzeLoad, AFillClosedAcrossAGapTellsOfItsGap) {
    // A plate, and a stroke over its outline that stops 0.014 short of its
    // first corner, its end 0.008 inside: closed, it fills the plate edge to
    // edge and is left out as a fill, and the gap it was closed across is
    // still told, as the open line it was drawn as is cut nowhere.
    intake::LoadResult load;
    load.polylines.push_back({test::rect_corners_ring(0, 0, 4, 3), true, "CUT"});
    load.polylines.push_back({{{0, 3}, {0, 0}, {4, 0}, {4, 3}, {0.012, 2.992}}, false, "CUT"});
    const Analysis a = analyze_load(load, rules::CutRules());
    EXPECT_EQ(a.contours->size(), 1u);
    EXPECT_EQ((*a.stats)["duplicates_removed"], 1);
    EXPECT_EQ(test::kinds(a), Strings{"OPEN_OUTLINE"});
    EXPECT_EQ(a.findings[0].message, "Open outline on layer CUT closed across a gap of 0.014\" at (0.01, 3.00).");
}

TEST(AnalyzeLoad, BridgeLayerShapesAndExtraBridgesBothTie) {
    intake::LoadResult load = plate_load({});
    load.polylines.push_back({test::rect_corners_ring(4, 4, 6, 6), true, "CUT"});
    load.polylines.push_back({test::rect_corners_ring(9, 1, 9.5, 1.5), true, "DRILL"});  // a drill ring, not a cut
    load.bridges.push_back(geos::box(4.9, 2.5, 5.1, 4.5));
    std::vector<geos::Geometry> extra;
    extra.push_back(geos::box(5.5, 5.5, 5.7, 7.5));
    const Analysis a = analyze_load(load, rules::CutRules(), extra);
    EXPECT_EQ((*a.stats)["bridges"], 2);
    EXPECT_TRUE(a.islands.empty());
    EXPECT_EQ(load.polylines.size(), 3u);  // the drill ring has left the load
    EXPECT_EQ(a.contours->size(), 3u);
}

// A 2 x 2 flame whose outline crosses itself at its tip, and a rim drawn as
// one outline: run round the flame, tip and all, then back 0.02 in inside it,
// the two runs joined where they cross 0.001 in from the edge. Each crosses
// itself, so neither copies the other, though the rim's band traces the
// flame's pieces: the rim is one outline, a band narrower than the kerf.
// In a job the drawing wrote with the rim cut inside, the rim is left out
// and named, as the drawing leaves it uncut: cut ring by ring, its inner
// square would be cut outside, through the band into the flame.
TEST(AnalyzeLoad, AnOutlineCrossingItselfIsComparedAndLeftOutWhole) {
    const intake::Points flame = {{0, 0}, {2, 0}, {2, 2}, {1.03, 2}, {0.97, 2.06}, {1.03, 2.06}, {0.97, 2}, {0, 2}};
    intake::Points rim = {{0, 0.998}};
    rim.insert(rim.end(), flame.begin(), flame.end());
    rim.insert(rim.end(), {{0, 1.002}, {0.02, 0.96}, {0.02, 0.02}, {1.98, 0.02}, {1.98, 1.98}, {0.02, 1.98},
                           {0.02, 1.04}});
    for (const bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "a job the drawing wrote" : "a job from elsewhere");
        const auto load_of = [&] {
            intake::LoadResult load;
            load.polylines = {{flame, true, "OUTSIDE"}, {rim, true, "INSIDE"}};
            load.sides_in_layers = drawn;
            return load;
        };
        intake::LoadResult load = load_of();
        const Analysis a = analyze_load(load, rules::CutRules());
        EXPECT_EQ((*a.stats)["duplicates_removed"], 0);
        std::size_t rim_rings = 0;
        for (const intake::Contour& c : *a.contours) rim_rings += c.outline == 1 ? 1 : 0;
        EXPECT_EQ(rim_rings, drawn ? 0u : 3u) << "the band's outline, the tip and the square the band holds";
        ASSERT_EQ(a.too_narrow.size(), drawn ? 1u : 0u);
        if (!drawn) continue;
        EXPECT_NEAR(geos::intersection(a.material, geos::box(0, 0, 2, 2)).area(), 4.0, 1e-9) << "the flame stays whole";
        const std::string named = "Hole/slot in part 1 2.00\" x 2.06\" at (1.00, 1.03) is narrower than the kerf "
                                  "0.072\" - cannot be cut, will be lost.";
        EXPECT_EQ(std::count_if(a.findings.begin(), a.findings.end(),
                                [&](const intake::Finding& f) { return f.words() == named; }),
                  1);
        EXPECT_EQ(reanalyze(a, rules::CutRules(), {}).findings.back().words(), named);
        const JobFindings found = findings_of_intake(intake_of(load_of(), rules::CutRules()), rules::CutRules());
        EXPECT_EQ(found.findings.back().words(), named);
    }
}

// A finding as the user reads it: its status, kind, words, contours and where it is.
std::string told(const intake::Finding& f) { return f.to_dict().dump(); }

TEST(FindingsOfIntake, TellWhatTheWholeCheckTellsAndNothingAllClear) {
    struct Case {
        const char* what;
        std::vector<intake::Polyline> shapes;  // beside the plate with its hole
        std::vector<intake::DrillPoint> drills;
    };
    const std::vector<Case> cases = {
        {"a clean plate, each part all clear", {}, {}},
        {"an island, a loose line, a line cut on its line and a drill mark off the steel",
         {{test::rect_corners_ring(4, 4, 6, 6), true, "CUT"},
          {{{0.5, 0.5}, {2, 0.5}, {2, 2}}, false, "CUT"},
          {{{8, 1}, {9, 1}}, false, "ONLINE"}},
         {{3.5, 5, "DRILL"}}},
        {"outlines crossing, one crossing itself, a speck too small to cut",
         {{test::rect_corners_ring(8, 8, 12, 12), true, "CUT"},
          {{{0.5, 8}, {2, 9.5}, {2, 8}, {0.5, 9.5}}, true, "CUT"},
          {test::rect_corners_ring(1, 1, 1.0005, 1.0005), true, "CUT"}},
         {}},
    };
    const auto load_of = [](const Case& c) {
        intake::LoadResult load = plate_load(c.drills);
        load.polylines.insert(load.polylines.end(), c.shapes.begin(), c.shapes.end());
        return load;
    };
    std::string kinds_made;
    for (const Case& c : cases) {
        intake::LoadResult load = load_of(c);
        const Analysis whole = analyze_load(load, rules::CutRules());
        const JobFindings found = findings_of_intake(intake_of(load_of(c), rules::CutRules()), rules::CutRules());
        Strings expected, got;
        for (const intake::Finding& f : whole.findings) {
            kinds_made += f.kind + " ";
            if (f.status != "GREEN") expected.push_back(told(f));
        }
        for (const intake::Finding& f : found.findings) got.push_back(told(f));
        EXPECT_EQ(got, expected) << c.what;
        EXPECT_EQ(found.warnings, whole.warnings) << c.what;
    }
    // Each kind above was made, so that the comparison meant something.
    for (const char* kind : {"PART_OK", "ISLAND", "OPEN_PATH", "ON_LINE", "CROSSING", "INVALID_GEOMETRY", "TOO_SMALL"})
        EXPECT_NE(kinds_made.find(kind), std::string::npos) << kind;
}

}  // namespace
}  // namespace torvex::check
