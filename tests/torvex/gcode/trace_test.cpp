// The torch-off perimeter trace and its refusal scan.
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "gcode_fixtures.h"
#include "torvex/gcode/trace.h"

namespace {

using namespace torvex::gcode;
using namespace torvex::test;
using namespace std::string_literals;
using Lines = std::vector<std::string>;
using Plan = torvex::toolpaths::ToolpathPlan;

// Points spanning X 0 to 10 and Y 0 to 5, a lead reaching the low corner.
Plan job() {
    CutPath part = cut_path(1, "OUTSIDE", {{{1, 0}, {10, 0}, {10, 5}, {1, 5}, {1, 0}}});
    part.lead_in = {{0, 1}, {1, 0}};
    return Plan{{part}, 0.0};
}

std::string refusal(const std::string& text) {
    try {
        refuse_torch_words(text);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(Trace, GoldenBoxTraces) {
    const TraceOptions box{"box", 0.25, 150.0, 0.0, "Halvane Torvane"};
    EXPECT_EQ(lines_of(trace_gcode(job(), options_for_profile("grblHAL"), box)),
              (Lines{"; Halvane Torvane - PERIMETER TRACE / DRY RUN - TORCH NEVER FIRES",
                     "; controller=grblHAL  mode=rectangle around job",
                     "; job extents X-0.25 to X10.25  Y-0.25 to Y5.25  size 10.5 x 5.5 in  incl. 0.25 clearance",
                     "; Same origin as the cut file - set X0 Y0 exactly as you will for the cut.", "G20", "G90", "G94",
                     "G0 Z0.75", "", "G0 X-0.25 Y-0.25", "G1 X10.25 Y-0.25 F150", "G1 X10.25 Y5.25", "G1 X-0.25 Y5.25",
                     "G1 X-0.25 Y-0.25", "", "G0 Z0.75", "G0 X0 Y0", "M2"}));
    EXPECT_EQ(lines_of(trace_gcode(job(), options_for_profile("Centroid CNC12 Plasma (M61/M62)"), box)),
              (Lines{"(Halvane Torvane - PERIMETER TRACE / DRY RUN - TORCH NEVER FIRES)",
                     "(controller=Centroid CNC12 Plasma [M61/M62]  mode=rectangle around job)",
                     "(job extents X-0.25 to X10.25  Y-0.25 to Y5.25  size 10.5 x 5.5 in  incl. 0.25 clearance)",
                     "(Same origin as the cut file - set X0 Y0 exactly as you will for the cut.)", "G20", "G90",
                     "(RAISE THE TORCH clear of the plate, then press CYCLE START)", "M0", "", "G0 X-0.25 Y-0.25",
                     "G1 X10.25 Y-0.25 F150", "G1 X10.25 Y5.25", "G1 X-0.25 Y5.25", "G1 X-0.25 Y-0.25", "", "G0 X0 Y0",
                     "M30"}));
    const Lines mm = lines_of(trace_gcode(job(), options_for_profile("grblHAL", {{"units", "mm"s}}), box));
    EXPECT_EQ(mm[2], "; job extents X-6.35 to X260.35  Y-6.35 to Y133.35  size 266.7 x 139.7 mm  incl. 6.35 clearance");
    EXPECT_EQ((Lines{mm[4], mm[7], mm[9], mm[10]}),
              (Lines{"G21", "G0 Z19.05", "G0 X-6.35 Y-6.35", "G1 X260.35 Y-6.35 F3810"}));

    TraceOptions paused = box;
    paused.corner_pause = 1.0;
    const std::string text = trace_gcode(job(), std::nullopt, paused);
    EXPECT_EQ(lines_of(text)[10], "G4 P1");
    const Lines with_pauses = lines_of(text);
    EXPECT_EQ(std::count(with_pauses.begin(), with_pauses.end(), "G4 P1"), 5);
    for (std::size_t i : {12u, 14u, 16u, 18u}) EXPECT_EQ(with_pauses[i], "G4 P1") << i;
    const std::string ms = trace_gcode(job(), options_for_profile("MyPlasm CNC"), paused);
    EXPECT_EQ(lines_of(ms)[10], "G4 P1000");

    const TraceOptions bare{};
    const Lines spot = lines_of(trace_gcode(Plan{{drill_spot(1, {2, 3})}, 0.0}, std::nullopt, bare));
    EXPECT_EQ(spot[2], "; job extents X2 to X2  Y3 to Y3  size 0 x 0 in");
    EXPECT_EQ(spot[11], "G1 X2 Y3");
}

TEST(Trace, OutlinesFollowThePartsInCutOrder) {
    CutPath bridged = cut_path(3, "OUTSIDE", {{{20, 0}, {22, 0}}, {{22, 1}, {20, 1}}}, false);
    bridged.bridged = true;
    CutPath hole = cut_path(2, "INSIDE", {{{5, 1}, {6, 1}, {6, 2}, {5, 1}}});
    Plan plan = job();
    plan.paths.push_back(hole);
    plan.paths.push_back(bridged);
    plan.paths.push_back(mark_path(4, {{0, 0}, {30, 30}}));
    const TraceOptions outline{"outline", 0.5, 100.0, 0.0, "Halvane Torvane"};
    const Lines lines = lines_of(trace_gcode(plan, std::nullopt, outline));
    EXPECT_EQ(lines[1], "; controller=grblHAL  mode=part outlines");
    EXPECT_EQ(lines[2], "; job extents X-0.5 to X30.5  Y-0.5 to Y30.5  size 31 x 31 in  incl. 0.5 clearance");
    EXPECT_EQ(Lines(lines.begin() + 9, lines.end()),
              (Lines{"; part outline 1 of 2", "G0 X1 Y0", "G1 X10 Y0 F100", "G1 X10 Y5", "G1 X1 Y5", "G1 X1 Y0", "",
                     "; part outline 2 of 2", "G0 X20 Y0", "G1 X22 Y0 F100", "G1 X22 Y1", "G1 X20 Y1", "", "",
                     "G0 Z0.75", "G0 X0 Y0", "M2"}));

    CutPath unclosed = cut_path(1, "OUTSIDE", {{{0, 0}, {1, 0}, {1, 1}}});
    CutPath single = cut_path(2, "OUTSIDE", {{{7, 7}}});
    EXPECT_EQ(trace_outline_loops(Plan{{unclosed, single}, 0.0}),
              (std::vector<Points>{{{0, 0}, {1, 0}, {1, 1}, {0, 0}}}));
    const Plan marks_only{{mark_path(1, {{0, 0}, {1, 1}}), drill_spot(2, {3, 3})}, 0.0};
    EXPECT_EQ(lines_of(trace_gcode(marks_only, std::nullopt, outline))[1],
              "; controller=grblHAL  mode=rectangle around job");
}

TEST(Trace, RefusesEmptyJobsAndBadValues) {
    const double nan = std::nan("");
    Plan empty{{cut_path(1, "OUTSIDE", {{}})}, 0.0};
    for (const Plan& plan : {Plan{{}, 0.0}, empty}) {
        try {
            trace_gcode(plan);
            ADD_FAILURE();
        } catch (const base::ValueError& e) {
            EXPECT_STREQ(e.what(), "Nothing to trace - the job has no cut paths.");
        }
    }
    Plan bad = job();
    bad.paths[0].lead_in[0].x = nan;
    EXPECT_THROW(trace_gcode(bad), base::ValueError);
    for (const TraceOptions& t :
         {TraceOptions{"box", nan}, TraceOptions{"box", 0, 0.0}, TraceOptions{"box", 0, 150, HUGE_VAL}}) {
        EXPECT_THROW(trace_gcode(job(), std::nullopt, t), base::ValueError);
    }
    EXPECT_THROW(trace_gcode(job(), options_for_profile("grblHAL", {{"units", "inch"s}})), base::ValueError);
}

TEST(Trace, RefusalScanReadsCommandsAsTheControllerDoes) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"G0 X0 Y0\nM3\n", "M3"},
        {"m3\n", "M3"},
        {"M30\nG31.1\n; M3 (M4)\n(M3) ; G38.2\n", ""},
        {"G0 X0 (c) M3\n", "M3"},
        {"G0 X0 (c)M03\n", "M03"},
        {"M 3\n", "M3"},
        {"M8\n", "M8"},
        {"G38.2 Z-1\n", "G38.2"},
        {"g38.3 z-1\n", "G38.3"},
        {"G31 Z-1\n", "G31"},
        {"G0 X0 (unclosed M3\n", "an unclosed \"(\""},
        {"G0 X0 ) M3\n", "an unopened \")\""},
        {"G0 X1 Y2 F150\nG4 P1\n", ""},
    };
    for (const auto& [text, word] : cases) {
        EXPECT_EQ(refusal(text), word.empty() ? "" : "trace file would contain " + word + " - refused") << text;
    }
    GCodeOptions ends_m3 = options_for_profile("Centroid CNC12");
    ends_m3.program_end = "M3";
    try {
        trace_gcode(job(), ends_m3);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "trace file would contain M3 - refused");
    }
    GCodeOptions sly;
    sly.controller = "x)\nM3 (";  // a name cannot end its comment or start a line
    TraceOptions titled;
    titled.title = "job (M3)\nG38.2";
    EXPECT_NO_THROW(trace_gcode(job(), sly, titled));
    EXPECT_NO_THROW(trace_gcode(job(), options_for_profile("Mach3 / Mach4")));
}

}  // namespace
