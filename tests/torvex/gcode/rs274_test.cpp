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
using zorncad::test_support::interpret;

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

}  // namespace
