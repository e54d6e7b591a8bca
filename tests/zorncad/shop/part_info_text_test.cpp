// The part info estimate's lines for inch and millimetre drawings, drill
// marks, missing extents and truncated times.
#include <gtest/gtest.h>

#include "base/numbers.h"
#include "zorncad/shop/part_info_text.h"

namespace zorncad::shop {
namespace {

using generators::parts::PartInfo;

// Compares the estimate text with exact expected strings, in inches and in millimetres. The
// measurements in PartInfo are in inches; a LengthDisplay carries the unit's name, its size in
// inches and a function that formats a length. Together with the choices for rate and pierce time
// these go to part_info_text, which returns the finished lines.
LengthDisplay inch_display() {
    return {"in", 1.0, [](double v) { return base::format_fixed(v, 4); }};
}
// The formatter converts lengths itself, while the size in inches serves for areas, so the two
// must agree: 48 / (1 / 25.4)^2 gives 30,967.680.
LengthDisplay mm_display() {
    return {"mm", 1 / 25.4, [](double v) { return base::format_fixed(v * 25.4, 3); }};
}

// The figures belong together: 50 - 2 = 48 for the area, 30 + 6 = 36 for the cut length, and one
// pierce per outline.
PartInfo plate_with_hole() {  // 10 x 5 plate, one 2 x 1 hole
    PartInfo info;
    info.area = 48.0;
    info.cut_length = 36.0;
    info.pierces = 2;
    info.extents = geom::Box{0, 0, 10, 5};
    info.parts = 1;
    info.holes = 1;
    return info;
}

TEST(PartInfoText, PlateWithHoleInInchesAndMillimetres) {
    PartInfoChoices c;
    c.rate_hr = 60;
    // Two pierces of 0.5 s and about 24 s of cutting make 25 s, which at 60 an hour comes to
    // $0.42.
    EXPECT_EQ(part_info_text(plate_with_hole(), c, inch_display()),
              "Size        10.0000 x 5.0000 in\n"
              "Parts       1    holes 1\n"
              "Net area    48.000 in\u00b2\n"
              "Cut length  36.0000 in\n"
              "Pierces     2\n"
              "Weight      1.83 lb  (0.83 kg)\n"
              "Cut time    0 min 25 s\n"
              "Machine $   $0.42");
    // A rate of 0 drops the machine line, and the text then ends without a line break.
    c.rate_hr = 0;
    EXPECT_EQ(part_info_text(plate_with_hole(), c, mm_display()),
              "Size        254.000 x 127.000 mm\n"
              "Parts       1    holes 1\n"
              "Net area    30,967.680 mm\u00b2\n"
              "Cut length  914.400 mm\n"
              "Pierces     2\n"
              "Weight      1.83 lb  (0.83 kg)\n"
              "Cut time    0 min 25 s");
}

TEST(PartInfoText, AnnotationsOnlyAndDrillMarks) {
    // Without extents the size line is left out, while the other figures are shown as zeros.
    EXPECT_EQ(part_info_text(PartInfo{}, {}, inch_display()),
              "Parts       0    holes 0\n"
              "Net area    0.000 in\u00b2\n"
              "Cut length  0.0000 in\n"
              "Pierces     0\n"
              "Weight      0.00 lb  (0.00 kg)\n"
              "Cut time    0 min 0 s");
    PartInfo marks;
    marks.pierces = 3;
    marks.drill_marks = 3;
    marks.extents = geom::Box{0, 0, 2, 1};
    const std::string text = part_info_text(marks, {}, inch_display());
    EXPECT_NE(text.find("Pierces     3  (incl. 3 drill mark(s))\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Cut time    0 min 1 s"), std::string::npos) << "3 x 0.5 s";
}

TEST(PartInfoText, CutTimeTruncatesSecondsAndHasNoHours) {
    const std::vector<std::pair<double, std::string>> cases{
        {59.9, "0 min 59 s"}, {3600, "60 min 0 s"}, {61.5, "1 min 1 s"}};
    for (const auto& [secs, shown] : cases) {
        PartInfo info;
        // With no cut length, a single pierce makes the cut time equal to pierce_s, so the seconds
        // in the table reach the text directly.
        info.pierces = 1;
        PartInfoChoices c;
        c.pierce_s = secs;
        EXPECT_NE(part_info_text(info, c, inch_display()).find("Cut time    " + shown), std::string::npos) << secs;
    }
}

}  // namespace
}  // namespace zorncad::shop
