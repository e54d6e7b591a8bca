// Unit, side and colour tables of the drawing files.
#include <gtest/gtest.h>

#include "zorncad/files/units.h"

namespace {

using namespace zorncad::files;

// The factors are compared exactly, since rounding depends on the operation: dividing 1 by the mm
// factor gives 25.4, yet 25.4 times it falls just short of 1.
TEST(Units, TablesHoldExactlyTheirRows) {
    EXPECT_EQ(UNIT_TO_IN.at("in"), 1.0);
    EXPECT_EQ(UNIT_TO_IN.at("mm"), 0.03937007874015748);
    EXPECT_EQ(1.0 / UNIT_TO_IN.at("mm"), 25.4);
    EXPECT_EQ(25.4 * UNIT_TO_IN.at("mm"), 0.9999999999999999);
    EXPECT_THROW(UNIT_TO_IN.at("cm"), base::KeyError);
    EXPECT_FALSE(UNIT_TO_IN.contains("ft"));
    for (int code : {0, 25, -1}) EXPECT_FALSE(INSUNITS_TO_IN.contains(code)) << code;
    // Codes 6 and 5 are metres and centimetres in DXF, 1000 and 10 times the mm factor.
    EXPECT_EQ(INSUNITS_TO_IN.at(6), 39.37007874015748);
    EXPECT_EQ(INSUNITS_TO_IN.at(5), 0.39370078740157477);
    EXPECT_EQ(SIDE_LAYER.at("online"), "ONLINE");
    EXPECT_FALSE(SIDE_LAYER.contains("auto"));
}

TEST(Units, HexToRgb) {
    // Leading hash signs are dropped however many there are, and case is ignored: 7a is 122 and 1a
    // is 26.
    for (const char* text : {"#ff7a1a", "ff7a1a", "##ff7a1a", "#FF7A1A"})
        EXPECT_EQ(hex_to_rgb(text), (Rgb{255, 122, 26})) << text;
    // Digits after the sixth, here an alpha of 80, do not affect the colour.
    EXPECT_EQ(hex_to_rgb("#ff000080"), (Rgb{255, 0, 0}));
    // Three-digit shorthand is not expanded, and a space among the digits is an error.
    for (const char* bad : {"#fff", "", "#", "red", "#12345g", "#12 456"})
        EXPECT_THROW(hex_to_rgb(bad), base::ValueError) << bad;
}

TEST(Units, NearestAci) {
    const std::vector<std::pair<Rgb, int>> cases = {
        {{255, 0, 0}, 1},        {{0, 0, 255}, 5},     {{0, 255, 0}, 3},
        {{255, 255, 255}, 7},    {{0, 0, 0}, 8},       {{0x55, 0x55, 0x55}, 8},
        {{0x88, 0x88, 0x88}, 8}, {{192, 192, 192}, 9}, {hex_to_rgb("#ff7a1a"), 30},
        {{160, 160, 160}, 8},  // equally far from 8 and 9: 8 stands first
    };
    for (const auto& [rgb, aci] : cases) EXPECT_EQ(nearest_aci(rgb), aci) << rgb.r << "," << rgb.g << "," << rgb.b;
    // Ties the side table to the colour search: red, blue and green must give 1, 5 and 3 both
    // ways.
    for (const char* side : {"inside", "outside", "online"}) {
        // Wrapped in string_view because == on two char pointers would compare addresses, not
        // text.
        const char* colour = std::string_view(side) == "inside"    ? "#ff0000"
                             : std::string_view(side) == "outside" ? "#0000ff"
                                                                   : "#00ff00";
        EXPECT_EQ(nearest_aci(hex_to_rgb(colour)), SIDE_ACI.at(side));
    }
}

}  // namespace
