// Controller profiles and the checks on output options.
#include <cmath>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "torvex/gcode/options.h"

namespace {

using namespace torvex::gcode;
using namespace std::string_literals;

// Pins the two steps by which output options are made. A lookup by controller name starts from the
// defaults, applies that controller's row and adds job values; it refuses unknown names, unknown
// fields, wrong types and fields already set. Whether a value makes sense is left to
// check_options, so a NaN feed passes the lookup and has to be stopped by the later check.
TEST(Profiles, RowsSetTheirCodesAndKeepEveryOtherDefault) {
    EXPECT_EQ(options_for_profile("grblHAL"), GCodeOptions{});
    for (const char* name : {"LinuxCNC", "Generic"}) {
        GCodeOptions expected;
        expected.controller = name;
        EXPECT_EQ(options_for_profile(name), expected) << name;
    }
    // Comparing whole option sets also catches a field the row changed without being listed here.
    GCodeOptions myplasm;
    myplasm.controller = "MyPlasm CNC";
    myplasm.use_probe = false;
    myplasm.dwell_ms = true;
    myplasm.thc_on = "M667 I";
    myplasm.thc_off = "M666 I";
    myplasm.program_end = "M30";
    EXPECT_EQ(options_for_profile("MyPlasm CNC"), myplasm);

    const GCodeOptions plasma = options_for_profile("Centroid CNC12 Plasma (M61/M62)");
    EXPECT_EQ(plasma.torch_on, "M61");
    EXPECT_EQ(plasma.torch_off, "M62");
    EXPECT_EQ(plasma.dialect, CNC12_PLASMA_DIALECT);
    EXPECT_EQ(plasma.spot_code, "M64");
    EXPECT_EQ(plasma.spot_setup, "");
    EXPECT_FALSE(plasma.use_probe);
    EXPECT_EQ(plasma.program_end, "M30");

    const GCodeOptions centroid = options_for_profile("Centroid CNC12");
    EXPECT_EQ(centroid.spot_code, "M64");
    EXPECT_EQ(centroid.spot_setup, "M65");
    EXPECT_EQ(centroid.torch_on, "M3");
    EXPECT_EQ(centroid.dialect, STANDARD_DIALECT);
    EXPECT_EQ(options_for_profile("Mach3 / Mach4").probe_code, "G31");
}

TEST(Profiles, UnknownNamesListEveryControllerInOrder) {
    const std::string choices =
        ". Choose one of: grblHAL, LinuxCNC, Mach3 / Mach4, MyPlasm CNC, Centroid CNC12, "
        "Centroid CNC12 Plasma (M61/M62), Generic.";
    // Names match by exact case, so grblhal is unknown. The message turns to double quotes when
    // the name itself holds a single quote.
    for (const auto& [name, quoted] :
         {std::pair{"Foo"s, "'Foo'"s}, {"grblhal", "'grblhal'"}, {"", "''"}, {"Bob's", "\"Bob's\""}}) {
        try {
            options_for_profile(name);
            // Reached when nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << name;
        } catch (const base::ValueError& e) {
            EXPECT_EQ(e.what(), "Unknown controller profile: " + quoted + choices);
        }
    }
}

TEST(Profiles, OverridesAddJobValuesButNeverReplaceTheRow) {
    const GCodeOptions mm = options_for_profile("LinuxCNC", {{"units", "mm"s}, {"feed", 100.0}});
    EXPECT_EQ(mm.units, "mm");
    EXPECT_EQ(mm.feed, 100.0);
    EXPECT_EQ(mm.safe_z, 0.75);  // lengths stay in inches
    // The grblHAL row leaves use_probe alone, so a job may set it; the MyPlasm CNC row sets it,
    // and the same override is refused there.
    EXPECT_FALSE(options_for_profile("grblHAL", {{"use_probe", false}}).use_probe);

    const std::vector<std::pair<const char*, FieldValues>> refused{
        {"a field the row sets", {{"use_probe", false}}},
        {"the controller", {{"controller", "X"s}}},
        {"no field", {{"speed", 1.0}}},
        {"the wrong type", {{"feed", "fast"s}}},
        {"a field given twice", {{"feed", 1.0}, {"feed", 2.0}}},
    };
    for (const auto& [why, overrides] : refused) {
        EXPECT_THROW(options_for_profile("MyPlasm CNC", overrides), base::ValueError) << why;
    }
}

TEST(Options, CheckRefusesWhatWouldBreakTheFile) {
    EXPECT_NO_THROW(check_options(GCodeOptions{}));
    const double nan = std::nan("");
    // A line break inside a code matters because the text after it, here M3, would stand in the
    // file as a command of its own.
    const std::vector<std::pair<const char*, FieldValues>> bad{
        {"units", {{"units", "cm"s}}},
        {"units case", {{"units", "MM"s}}},
        {"feed nan", {{"feed", nan}}},
        {"feed zero", {{"feed", 0.0}}},
        {"probe feed negative", {{"probe_feed", -5.0}}},
        {"height inf", {{"safe_z", HUGE_VAL}}},
        {"delay nan", {{"pierce_delay", nan}}},
        {"spot time nan", {{"spot_time", nan}}},
        {"code with a line break", {{"spot_code", "M64\nM3"s}}},
        {"code beyond ASCII", {{"spot_setup", "M65\u00e9"s}}},
    };
    for (const auto& [why, fields] : bad) {
        // Built outside the throw check, so the lookup has to accept these values and the expected
        // refusal comes from check_options alone.
        const GCodeOptions o = options_for_profile("grblHAL", fields);
        EXPECT_THROW(check_options(o), base::ValueError) << why;
    }
}

}  // namespace
