// The writer's numbers, comments, header and footer, and its cycles.
#include <cfloat>
#include <clocale>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "gcode_fixtures.h"
#include "torvex/gcode/writer.h"

namespace {

using namespace torvex::gcode;
using namespace std::string_literals;
using torvex::test::lines_of;
using Lines = std::vector<std::string>;

std::string header_and_footer(const GCodeOptions& o, std::string_view title = DEFAULT_TITLE) {
    GCodeWriter w(o);
    w.header(title);
    w.footer();
    return w.text();
}

TEST(GCodeNumbers, FourDecimalsWithoutTrailingZeros) {
    const std::vector<std::pair<double, const char*>> cases{
        {1, "1"},
        {0.5, "0.5"},
        {0.12345, "0.1235"},
        {10, "10"},
        {100.0, "100"},
        {0, "0"},
        {0.00004, "0"},
        {0.00015, "0.0001"},
        {-25.4, "-25.4"},
        {-0.00001, "-0"},
        {-0.0, "-0"},
        {0.03125, "0.0312"},
        {std::nan(""), "nan"},
        {HUGE_VAL, "inf"},
        {-HUGE_VAL, "-inf"},
        {1e20, "100000000000000000000"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(fmt_number(v), text) << v;

    GCodeOptions mm;
    mm.units = "mm";
    const GCodeWriter w(mm);
    EXPECT_EQ(w.len(0.06), "1.524");
    EXPECT_EQ(w.len(0.75), "19.05");
    EXPECT_EQ(w.len(92), "2336.8");
}

TEST(GCodeNumbers, LengthIsThatOfTheWrittenNumber) {
    // Exact binary halves of the last decimal (either rounding), numbers a
    // hair off such a half, the largest the short way takes and beyond,
    // signed zeros, tiny, huge and special values; then a sweep of scales.
    std::vector<double> values{1.03125,     0.00005,   0.00015,   -0.00005, 9.99995,  9.99994999,
                               99999.99995, 0.0,       -0.0,      1e-320,   -1e-5,    899999999999.9999,
                               9.0e11,      9.1e11,    1e20,      -1e300,   DBL_MAX,  std::nan(""),
                               HUGE_VAL,    -HUGE_VAL, 123.45675, 0.1235,   10.00005, 5e-5 + 1e-20};
    std::mt19937_64 gen(23);
    std::uniform_real_distribution<double> exponent(-7.0, 13.0), unit(0.0, 1.0);
    for (int k = 0; k < 200000; ++k) {
        const double v = std::pow(10.0, exponent(gen)) * (unit(gen) < 0.5 ? -1 : 1);
        values.push_back(v);
        values.push_back(std::nearbyint(v * 1e4) / 1e4);      // few decimals, trailing zeros dropped
        values.push_back((std::floor(v * 1e4) + 0.5) / 1e4);  // nearly half-way
    }
    for (const double v : values) ASSERT_EQ(fmt_length(v), fmt_number(v).size()) << fmt_number(v);
}

TEST(GCodeNumbers, DecimalPointUnderACommaLocale) {
    // The application object has taken the environment's locale; a German
    // one writes "0,5" through the C library.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/install-deps makes this locale";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    GCodeOptions o;
    o.units = "mm";
    const std::string text = header_and_footer(o);
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_NE(text.find("pierce_h=3.81 cut_h=1.524 pierce_delay=0.5s"), std::string::npos) << text;
    EXPECT_EQ(text.find(','), std::string::npos);
}

TEST(GCodeHeader, GoldenHeadersAndFooters) {
    EXPECT_EQ(lines_of(header_and_footer(GCodeOptions{})),
              (Lines{"; Halvane Torvane - plasma G-code", "; controller=grblHAL probe=G38.2 end=M2",
                     "; units=in feed=92 pierce_h=0.15 cut_h=0.06 pierce_delay=0.5s", "G20", "G90", "G94", "G0 Z0.75",
                     "", "G0 Z0.75", "G0 X0 Y0", "M2"}));
    const GCodeOptions mm = options_for_profile("grblHAL", {{"units", "mm"s}, {"feed", 100.0}});
    EXPECT_EQ(lines_of(header_and_footer(mm)),
              (Lines{"; Halvane Torvane - plasma G-code", "; controller=grblHAL probe=G38.2 end=M2",
                     "; units=mm feed=2540 pierce_h=3.81 cut_h=1.524 pierce_delay=0.5s", "G21", "G90", "G94",
                     "G0 Z19.05", "", "G0 Z19.05", "G0 X0 Y0", "M2"}));
    GCodeOptions plasma = options_for_profile("Centroid CNC12 Plasma (M61/M62)", {{"thc_mode", "AUTO"s}});
    EXPECT_EQ(lines_of(header_and_footer(plasma)),
              (Lines{"(Halvane Torvane - plasma G-code)",
                     "(controller=Centroid CNC12 plasma - M61 touch-off/pierce, M62 off)",
                     "(SELECT your material profile in CNC12 before running; it sets heights/feed/THC.)",
                     "(Set Z0 near the first pierce point - M61 touch-off finds the plate.)", "G20", "G90", "M65",
                     "(THC AUTO - holds the target voltage of the CNC12 material profile)",
                     "G10 P523 R[[#9523 or 1] and 189]", "", "G0 X0 Y0", "M30"}));
    for (const char* mode : {"", " auto", "fast"}) {
        plasma.thc_mode = mode;
        EXPECT_EQ(lines_of(header_and_footer(plasma)).size(), 10u) << mode;
    }
    GCodeOptions off;
    off.use_probe = false;
    off.thc_mode = "auto";  // never in the standard header
    const Lines lines = lines_of(header_and_footer(off, "Plate (A)"));
    EXPECT_EQ(lines[0], "; Plate (A) - plasma G-code");
    EXPECT_EQ(lines[1], "; controller=grblHAL probe=off end=M2");
    EXPECT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines_of(header_and_footer(options_for_profile("Centroid CNC12 Plasma (M61/M62)"), "Plate (A)"))[0],
              "(Plate [A] - plasma G-code)");
    EXPECT_EQ(GCodeWriter(off).text(), "\n");
}

TEST(GCodeComments, OutsideTextCannotEndTheCommentOrStartALine) {
    const GCodeOptions plain;
    const GCodeOptions plasma = options_for_profile("Centroid CNC12 Plasma (M61/M62)");
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        {"Layer\nM3", "; Layer M3", "(Layer M3)"},
        {"a\r\nb\tc\x7f", "; a  b c ", "(a  b c )"},
        {"Plate (A) x)M3(", "; Plate (A) x)M3(", "(Plate [A] x]M3[)"},
        {"Grüße ☃", "; Gr??e ?", "(Gr??e ?)"},
        {"bad \xff\xfe utf", "; bad ?? utf", "(bad ?? utf)"},
    };
    for (const auto& [text, standard, cnc12] : cases) {
        EXPECT_EQ(GCodeWriter(plain).c(text), standard);
        EXPECT_EQ(GCodeWriter(plasma).c(text), cnc12);
    }
    GCodeOptions named;
    named.controller = "Shop)\nM3 (";
    const Lines lines = lines_of(header_and_footer(named, "job\nM3"));
    EXPECT_EQ(lines[0], "; job M3 - plasma G-code");
    EXPECT_EQ(lines[1], "; controller=Shop) M3 ( probe=G38.2 end=M2");
    EXPECT_EQ(lines.size(), 11u);
}

// The worked cycle of segment (1.5, 2), (3.25, 2), (3.25, 4) for three profiles.
TEST(GCodeCycle, GoldenCyclesPerController) {
    const Points seg{{1.5, 2.0}, {3.25, 2.0}, {3.25, 4.0}};
    const auto cycle = [&](const GCodeOptions& o, std::optional<double> feed = std::nullopt) {
        GCodeWriter w(o);
        w.pierce_and_cut(seg, feed);
        return lines_of(w.text());
    };
    EXPECT_EQ(cycle(options_for_profile("grblHAL")),
              (Lines{"G0 X1.5 Y2", "G38.2 Z-1 F50", "G10 L20 P0 Z0", "G0 Z0.15", "M3", "G4 P0.5", "G1 Z0.06 F50", "F92",
                     "G1 X3.25 Y2", "G1 X3.25 Y4", "M5", "G0 Z0.75"}));
    EXPECT_EQ(cycle(options_for_profile("MyPlasm CNC")),
              (Lines{"G0 X1.5 Y2", "G0 Z0.15", "M3", "G4 P500", "G1 Z0.06 F50", "M667 I", "F92", "G1 X3.25 Y2",
                     "G1 X3.25 Y4", "M666 I", "M5", "G0 Z0.75"}));
    const Lines plasma{"G0 X1.5 Y2", "M61", "G1 X3.25 Y2", "G1 X3.25 Y4", "M62"};
    EXPECT_EQ(cycle(options_for_profile("Centroid CNC12 Plasma (M61/M62)")), plasma);
    // The plasma controller takes heights, feed and height control from its profile.
    GCodeOptions busy = options_for_profile("Centroid CNC12 Plasma (M61/M62)", {{"pierce_delay", 2.0}});
    busy.use_probe = true;
    busy.thc_on = "M667";
    EXPECT_EQ(cycle(busy, 46.0), plasma);
    EXPECT_EQ(cycle(options_for_profile("grblHAL", {{"units", "mm"s}})),
              (Lines{"G0 X38.1 Y50.8", "G38.2 Z-25.4 F1270", "G10 L20 P0 Z0", "G0 Z3.81", "M3", "G4 P0.5",
                     "G1 Z1.524 F1270", "F2336.8", "G1 X82.55 Y50.8", "G1 X82.55 Y101.6", "M5", "G0 Z19.05"}));
    const Lines fed = cycle(options_for_profile("grblHAL", {{"use_probe", false}, {"pierce_delay", 0.0}}), 46.0);
    EXPECT_EQ(fed, (Lines{"G0 X1.5 Y2", "G0 Z0.15", "M3", "G1 Z0.06 F50", "F46", "G1 X3.25 Y2", "G1 X3.25 Y4", "M5",
                          "G0 Z0.75"}));
}

TEST(GCodeCycle, CornerDwellsFollowTheMoveOntoASharpVertex) {
    // A closed square that starts on a corner, then a two-point segment.
    const Points square{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    const auto dwells = [](const GCodeOptions& o, const Points& seg) {
        GCodeWriter w(o);
        w.pierce_and_cut(seg);
        Lines found;
        const Lines lines = lines_of(w.text());
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (lines[i].starts_with("G4") && lines[i - 1].starts_with("G1 X"))
                found.push_back(lines[i - 1] + "|" + lines[i]);
        }
        return found;
    };
    GCodeOptions o = options_for_profile("grblHAL", {{"corner_dwell", 0.05}});
    const Lines standard{"G1 X1 Y0|G4 P0.05  ; sharp-corner dwell", "G1 X1 Y1|G4 P0.05  ; sharp-corner dwell",
                         "G1 X0 Y1|G4 P0.05  ; sharp-corner dwell"};
    EXPECT_EQ(dwells(o, square), standard);  // none at the start nor after the last move
    EXPECT_TRUE(dwells(o, {{0, 0}, {1, 0}}).empty());
    o.corner_deg = 100;
    EXPECT_TRUE(dwells(o, square).empty());
    EXPECT_TRUE(dwells(options_for_profile("grblHAL"), square).empty());
    EXPECT_EQ(dwells(options_for_profile("MyPlasm CNC", {{"corner_dwell", 0.05}}), square)[0],
              "G1 X1 Y0|G4 P50  ; sharp-corner dwell");
    EXPECT_EQ(dwells(options_for_profile("Centroid CNC12 Plasma (M61/M62)", {{"corner_dwell", 0.05}}), square)[0],
              "G1 X1 Y0|G4 P0.05");
}

TEST(GCodeCycle, DwellTimes) {
    const std::vector<std::tuple<bool, double, const char*>> cases{
        {true, 0.0125, "G4 P12"}, {true, 0.5, "G4 P500"},  {true, 0.0005, "G4 P0"},
        {true, 0.0015, "G4 P2"},  {false, 0.5, "G4 P0.5"}, {false, 0.0, "G4 P0"},
    };
    for (const auto& [ms, seconds, line] : cases) {
        GCodeOptions o = options_for_profile("grblHAL", {{"dwell_ms", ms}, {"units", "mm"s}});
        GCodeWriter w(o);
        w.dwell(seconds);
        EXPECT_EQ(w.text(), line + "\n"s);
    }
}

}  // namespace
