// Cut rules from a plate label: gauges, inches, mixed numbers, millimetres,
// and the thresholds derived from the plate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "torvex/rules/cut_rules.h"

namespace torvex::rules {
namespace {

TEST(ParseThickness, ReadsGaugesInchesMixedNumbersAndMillimetres) {
    struct Case {
        std::string label;
        double inches;
    };
    const std::vector<Case> cases = {
        {"10 GA", 0.1345},
        {"10GA", 0.1345},
        {"10 gauge", 0.1345},
        {" 10 ga\t", 0.1345},
        {"+10 GA", 0.1345},
        {"26 GA", 0.0179},
        {"3 GA", 0.2391},
        {"30 GA", 0.012},
        {"1/4 in", 0.25},
        {"1/4IN", 0.25},
        {"0.25", 0.25},
        {".25", 0.25},
        {"1/4\"", 0.25},
        {"3/16\"", 0.1875},
        {"6 mm", 6 / 25.4},
        {"6mm", 6 / 25.4},
        {"1E-1", 0.1},
        {"-0.25", -0.25},
        {"0", 0.0},
        // Only the first word carries the number; unit words after it only steer.
        {"1/4 - HR plate", 0.25},
        {"3/8 in A36", 0.375},
        // Mixed numbers, written with a blank or a hyphen.
        {"1 1/4", 1.25},
        {"1 1/4 in", 1.25},
        {"1-1/4", 1.25},
        {"1-1/4\"", 1.25},
        {"1 1/4\"", 1.25},
        {"-1 1/2", -1.5},
        {"2 1/3", 7.0 / 3.0},
        {"12 1/2 mm", 12.5 / 25.4},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_thickness(c.label), c.inches) << c.label;
}

TEST(ParseThickness, RefusesWhatItCannotReadWithTheLabelQuoted) {
    struct Case {
        std::string label;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"2 GA", "Unrecognised thickness: '2 GA'"},
        {"31 GA", "Unrecognised thickness: '31 GA'"},
        {"10.5 GA", "Unrecognised thickness: '10.5 GA'"},
        {"GA", "Unrecognised thickness: 'GA'"},
        {"1/0", "Unrecognised thickness: '1/0'"},
        {"", "Unrecognised thickness: ''"},
        {"abc", "Unrecognised thickness: 'abc'"},
        // A GA in a later word sends the label to the gauge table.
        {"3/16 GALV", "Unrecognised thickness: '3/16 GALV'"},
        // A second number that makes no mixed number is never silently dropped.
        {"1 2", "Unrecognised thickness: '1 2'"},
        {"1 0.25 in", "Unrecognised thickness: '1 0.25 in'"},
        {"1.5 1/4", "Unrecognised thickness: '1.5 1/4'"},
        {"1 1/0", "Unrecognised thickness: '1 1/0'"},
        {"1 1/4 GA", "Unrecognised thickness: '1 1/4 GA'"},
        {"1e999", "Unrecognised thickness: '1e999'"},
        {"1/-4", "Unrecognised thickness: '1/-4'"},
        {"it's", "Unrecognised thickness: \"it's\""},
        {"a\nb", "Unrecognised thickness: 'a\\nb'"},
    };
    for (const Case& c : cases) {
        try {
            parse_thickness(c.label);
            ADD_FAILURE() << "accepted " << c.label;
        } catch (const base::ValueError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(CutRules, DerivesTheThresholdsLeftAtZero) {
    struct Case {
        double thickness, kerf;
        double min_web, min_hole, bridge_width;
    };
    const std::vector<Case> cases = {
        {0.1345, 0.072, 0.1681, 0.1345, 0.2018},
        {0.0598, 0.072, 0.1, 0.108, 0.125},       // floors, and the kerf term for the hole
        {0.1875, 0.072, 0.2344, 0.1875, 0.2812},  // 0.28125 is half-way and goes to the even digit
        {0.25, 0.072, 0.3125, 0.25, 0.375},
        {6 / 25.4, 0.072, 0.2953, 0.2362, 0.3543},
        {0.1345, 0.1, 0.1681, 0.15, 0.2018},
        {0.0, 0.072, 0.1, 0.108, 0.125},
    };
    for (const Case& c : cases) {
        const CutRules r(c.thickness, c.kerf);
        EXPECT_EQ(r.min_web, c.min_web) << c.thickness;
        EXPECT_EQ(r.min_hole, c.min_hole) << c.thickness;
        EXPECT_EQ(r.bridge_width, c.bridge_width) << c.thickness;
    }
}

TEST(CutRules, KeepsGivenValuesAndBuildsFromALabel) {
    const CutRules given(0.1345, 0.072, {.min_web = 0.2});
    EXPECT_EQ(given.min_web, 0.2);
    EXPECT_EQ(given.min_hole, 0.1345);
    EXPECT_EQ(given.bridge_width, 0.2018);
    EXPECT_EQ(CutRules(0.1345, 0.072, {.min_web = 0.0}), CutRules());

    EXPECT_EQ(CutRules::for_material("10 GA"), CutRules());
    const CutRules quarter = CutRules::for_material("1/4 in", 0.06, {.min_hole = 0.3});
    EXPECT_EQ(quarter.thickness, 0.25);
    EXPECT_EQ(quarter.kerf, 0.06);
    EXPECT_EQ(quarter.min_hole, 0.3);
    EXPECT_EQ(quarter.min_web, 0.3125);
    EXPECT_EQ(quarter.bridge_width, 0.375);
    EXPECT_EQ(quarter.join_tol, 0.005);
    EXPECT_EQ(quarter.flatten_tol, 0.002);
    EXPECT_THROW(CutRules::for_material("31 GA"), base::ValueError);
}

}  // namespace
}  // namespace torvex::rules
