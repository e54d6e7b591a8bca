// LinuxCNC's standalone interpreter reads our files: no error, the torch
// (spindle) on only while feeding, and the feed moves on the plan's points.
#include <cmath>

#include <gtest/gtest.h>

#include "gcode_fixtures.h"
#include "support/rs274.h"
#include "torvex/gcode/plan_gcode.h"
#include "torvex/gcode/trace.h"

namespace {

using namespace torvex::gcode;
using namespace torvex::test;
using namespace std::string_literals;
using Plan = torvex::toolpaths::ToolpathPlan;
using zorncad::test_support::Interpreted;
using zorncad::test_support::along;
using zorncad::test_support::clearance_from;
using zorncad::test_support::cuts_along;
using zorncad::test_support::interpret;
using zorncad::test_support::signed_area;
using zorncad::test_support::steel_left_near;

// A bridged outer cut with a lead-in and lead-out, a marking pass, a spot.
Plan job() {
    CutPath cut = cut_path(3, "OUTSIDE", {{{1, 0}, {4, 0}, {4, 2}}, {{4, 3}, {1, 3}, {1.25, 0.5}}}, false);
    cut.bridged = true;
    cut.feed_factor = 0.6;
    cut.lead_in = {{0.5, -0.5}, {1, 0}};
    cut.lead_out = {{1.25, 0.5}, {1.5, 0.75}};
    return Plan{{mark_path(1, {{2, 1}, {3, 1}}, "ETCH"), drill_spot(2, {2.5, 2.5}, 0.25), cut}, 0.0};
}

std::vector<Pt> scaled(std::vector<Pt> pts, double k) {
    for (Pt& p : pts) p = {p.x * k, p.y * k};
    return pts;
}

void expect_points(const std::vector<Pt>& got, const std::vector<Pt>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 5e-5) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 5e-5) << i;
    }
}

const std::vector<Pt> TORCH_ON_POINTS{{2, 1}, {3, 1}, {2.5, 2.5}, {0.5, -0.5}, {1, 0},     {4, 0},
                                      {4, 2}, {4, 3}, {1, 3},     {1.25, 0.5}, {1.5, 0.75}};

TEST(Rs274, ReadsTheProfilesItsDialectCovers) {
    for (const char* name : {"grblHAL", "LinuxCNC", "Generic"}) {
        for (const auto& [units, k] : {std::pair{"in"s, 1.0}, {"mm"s, 25.4}}) {
            SCOPED_TRACE(name + " "s + units);
            const GCodeOptions o = options_for_profile(name, {{"units", units}, {"corner_dwell", 0.05}});
            const Interpreted run = interpret(plan_to_gcode(job(), o, "Plate (A)\n(M3"));
            expect_points(run.feeds, scaled(TORCH_ON_POINTS, k));
            EXPECT_EQ(run.starts, 4);  // mark, spot, two pieces between the bridges
        }
    }
}

// The other controllers use their own codes, which LinuxCNC does not know:
// the probe word G31, the MyPlasm height-control M667/M666, CNC12's M61/M62
// torch (whose material profile also sets the feed: the stand-in sets F100),
// M64/M65 spot cycle and G10 P523 mode line. These are swapped for
// LinuxCNC's equivalents (or dropped), so the check covers everything else:
// comment forms, numbers, dwells, moves and the torch sequence.
std::string as_linuxcnc(std::string text) {
    const std::vector<std::pair<std::regex, std::string>> swaps{
        {std::regex("^G31 ", std::regex::multiline), "G38.2 "},
        {std::regex("^M66[67] I$", std::regex::multiline), ""},
        {std::regex("^M61$", std::regex::multiline), "M3 F100"},
        {std::regex("^M62$", std::regex::multiline), "M5"},
        {std::regex("^M64$", std::regex::multiline), "M3\nM5"},
        {std::regex("^M65$", std::regex::multiline), ""},
        {std::regex("^G10 P523 .*$", std::regex::multiline), ""},
    };
    for (const auto& [from, to] : swaps) text = std::regex_replace(text, from, to);
    return text;
}

TEST(Rs274, ReadsTheControllerDialectsOnceTheirOwnCodesAreSwapped) {
    for (const char* name : {"Mach3 / Mach4", "MyPlasm CNC", "Centroid CNC12", "Centroid CNC12 Plasma (M61/M62)"}) {
        SCOPED_TRACE(name);
        const GCodeOptions o = options_for_profile(name, {{"thc_mode", "smartsense"s}, {"corner_dwell", 0.05}});
        const Interpreted run = interpret(as_linuxcnc(plan_to_gcode(job(), o, "Plate (A)")));
        expect_points(run.feeds, TORCH_ON_POINTS);
        EXPECT_EQ(run.starts, 4);
    }
}

TEST(Rs274, TracesNeverStartTheTorch) {
    for (const char* name : {"grblHAL", "Centroid CNC12 Plasma (M61/M62)"}) {
        for (const char* mode : {"box", "outline"}) {
            SCOPED_TRACE(name + " "s + mode);
            Plan plan = job();
            plan.paths.back().role = "OUTSIDE";
            const Interpreted run =
                interpret(trace_gcode(plan, options_for_profile(name), {mode, 0.25, 150.0, 0.5, "Job (1)"}));
            EXPECT_EQ(run.starts, 0);
            EXPECT_TRUE(run.feeds.empty());
            ASSERT_FALSE(run.traverse.empty());
            EXPECT_EQ(run.traverse.back(), (Pt{0, 0}));
        }
    }
}

// The geometry the export tests read back: arcs followed with their centre
// and direction, the side of a drawn contour a cut runs on, and the steel
// two cuts leave between them.
TEST(Rs274, ArcsAndTheGeometryOfTheCuts) {
    // A 1-inch square hole cut counter-clockwise half a kerf (0.03) inside
    // its line, entered by a quarter-circle lead (G3); then a 0.5 disc cut
    // outside, clockwise (G2), in two halves on the kerf circle of radius
    // 0.53 with a pierce each, the second starting 0.3 short of where the
    // first stopped, to leave a bridge.
    const std::string text =
        "G20 G90\nG0 X0.74 Y0.27\nM3 S1\nG1 F50\nG3 X0.97 Y0.5 I0 J0.23\nG1 X0.97 Y0.97\nG1 X0.03 Y0.97\n"
        "G1 X0.03 Y0.03\nG1 X0.97 Y0.03\nG1 X0.97 Y0.5\nM5\n"
        "G0 X2.47 Y0.5\nM3 S1\nG2 X3.53 Y0.5 I0.53 J0\nM5\n"
        "G0 X3.4451 Y0.2123\nM3 S1\nG2 X2.47 Y0.5 I-0.4451 J0.2877\nM5\nM2\n";
    const Interpreted run = interpret(text);
    ASSERT_EQ(run.cuts.size(), 3u);
    const auto& lead = run.cuts[0].moves[0];
    ASSERT_TRUE(lead.centre);
    EXPECT_NEAR(lead.centre->x, 0.74, 1e-4);
    EXPECT_NEAR(lead.centre->y, 0.5, 1e-4);
    EXPECT_EQ(lead.rotation, 1);
    EXPECT_EQ(run.cuts[1].moves[0].rotation, -1);
    const std::vector<Pt> hole = run.cuts[0].polyline();
    EXPECT_NEAR(signed_area(hole), 0.94 * 0.94, 0.06);  // counter-clockwise, the lead adds a sliver
    EXPECT_LT(signed_area(run.cuts[1].polyline()), 0.0);

    const geos::Geometry square = geos::box(0, 0, 1, 1);
    const geos::Geometry disc = geos::buffer(geos::point({3, 0.5}), 0.5, {64});
    const auto square_side = along(run.cuts[0], square, 0.06);
    EXPECT_EQ(square_side.side(), "inside");
    EXPECT_NEAR(square_side.total(), 4 * 0.94, 0.1);
    EXPECT_EQ(along(run.cuts[1], disc, 0.06).side(), "outside");
    EXPECT_EQ(along(run.cuts[1], square, 0.06).side(), "");
    EXPECT_EQ(cuts_along(run, disc, 0.06, 0.5).size(), 2u);

    // Between the stop of the first half and the pierce of the second: 0.3
    // apart on the kerf line, so 0.24 of steel between their kerfs.
    const std::optional<double> left = steel_left_near(run, {3.4876, 0.3562}, 0.2, 0.06);
    ASSERT_TRUE(left);
    EXPECT_NEAR(*left, 0.24, 1e-3);
    EXPECT_NEAR(clearance_from(run.cuts[2].pierce, disc), 0.03, 1e-3);
    EXPECT_EQ(clearance_from({3, 0.5}, disc), 0.0);
}

}  // namespace
