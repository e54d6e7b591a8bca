// The proposed plan and the summary text of a check.
#include <gtest/gtest.h>

#include "assist_fixture.h"
#include "zorncad/assist/fix_plan.h"

namespace zorncad::assist {
namespace {

using namespace test;

// Splits at each newline and then adds whatever follows the last one, so the result is never
// empty: "" gives one empty line, and a closing newline would add an empty entry at the end. The
// fixed indexes and the count of 9 below depend on this.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    out.push_back(text.substr(start));
    return out;
}

// Comparing the dumped text rather than single values also pins the order of the keys and the way
// numbers are written.
TEST(FixPlan, NothingFoundProposesNoFix) {
    const FixPlan plan = default_plan(IssueRecord{});
    EXPECT_EQ(plan.dump(),
              R"({"delete_tiny":false,"delete_duplicates":false,"join":false,"weld":false,"drill_small_holes":false,)"
              R"("bridge":false,"stencil":false,"bridge_width":0.125,"bridge_direction":"vertical","bridge_both":true,)"
              R"("explain":"","source":"Mendrel check"})");
    EXPECT_EQ(summary(IssueRecord{}),
              "0 cut shapes checked.\ntiny specks: 0\nduplicate shapes (double cuts): 0\nopen contours: 0\n"
              "overlapping closed shapes: 0\nround holes smaller than 0.135 in: 0\nother small closed shapes: 0\n"
              "islands that would fall out (bridges needed): 0\n"
              "if this is a STENCIL (shapes cut out of the sheet, no border): 0 more island(s)");
}

TEST(FixPlan, ProposesFixesForWhatWasFound) {
    IssueRecord iss;
    iss.tiny = {line({0, 0}, {0.01, 0})};
    iss.open = {line({0, 0}, {1, 0})};
    iss.small_round = {circle_diameter({0, 0}, 0.1)};
    iss.overlap = {rect_corners(0, 0, 1, 1)};
    iss.stencil_islands = 5;
    // The width is passed as the integer 1, but the plan must hold a floating-point JSON number,
    // which the check with is_number_float() below pins down.
    const FixPlan plan = default_plan(iss, 1, "horizontal");
    EXPECT_TRUE(plan["delete_tiny"]);
    EXPECT_FALSE(plan["delete_duplicates"]);
    EXPECT_TRUE(plan["join"]);
    EXPECT_FALSE(plan["weld"]);  // overlaps alone never switch a fix on
    EXPECT_TRUE(plan["drill_small_holes"]);
    EXPECT_FALSE(plan["bridge"]);  // stencil islands alone do not either
    EXPECT_TRUE(plan["bridge_width"].is_number_float());
    EXPECT_EQ(plan["bridge_direction"], "horizontal");
    iss.islands = 2;
    EXPECT_TRUE(default_plan(iss)["bridge"]);
}

TEST(FixPlan, SummaryShowsHoleSizesOncePerSizeInTheDisplayUnit) {
    IssueRecord iss;
    iss.entities = 42;
    // Two of the three holes share a diameter, so the line must count 3 holes but name only two
    // sizes.
    iss.small_round = {circle_diameter({0, 0}, 0.0625), circle_diameter({1, 0}, 0.0625),
                       circle_diameter({2, 0}, 0.125)};
    iss.stencil_islands = 5;
    const std::vector<std::string> inch = lines_of(summary(iss));
    ASSERT_EQ(inch.size(), 9u);
    EXPECT_EQ(inch[0], "42 cut shapes checked.");
    EXPECT_EQ(inch[5], "round holes smaller than 0.135 in: 3 (sizes: 0.0625 in, 0.125 in)");
    EXPECT_EQ(inch[8], "if this is a STENCIL (shapes cut out of the sheet, no border): 5 more island(s)");
    // The last argument is the length of one display unit in inches. The limit 0.135 in becomes
    // 0.135 * 25.4 = 3.429 mm, and the 0.0625 in hole, 1.5875 mm exactly, is printed with four
    // digits as 1.587.
    const std::vector<std::string> mm = lines_of(summary(iss, "mm", 1 / 25.4));
    EXPECT_EQ(mm[5], "round holes smaller than 3.429 mm: 3 (sizes: 1.587 mm, 3.175 mm)");
    for (std::size_t i = 0; i < 9; ++i) {
        if (i != 5) {
            EXPECT_EQ(mm[i], inch[i]);
        }
    }

    IssueRecord sized = iss;
    // Holes in small_sized get their own count after the semicolon: they neither raise the 3 nor
    // add 0.09 in to the sizes.
    sized.small_sized = {circle_diameter({3, 0}, 0.09), circle_diameter({4, 0}, 0.09)};
    EXPECT_EQ(lines_of(summary(sized))[5],
              "round holes smaller than 0.135 in: 3 (sizes: 0.0625 in, 0.125 in); 2 more cut to size, kept as holes");

    IssueRecord ten;
    for (int i = 0; i < 10; ++i)
        ten.small_round.push_back(circle_diameter({static_cast<double>(i), 0}, 0.13 - 0.01 * i));
    // The diameters run down from 0.13 to 0.04, ten different sizes. The text sorts them upwards
    // and stops after eight, so 0.12 and 0.13 are counted but not named.
    EXPECT_EQ(lines_of(summary(ten))[5],
              "round holes smaller than 0.135 in: 10 (sizes: 0.04 in, 0.05 in, 0.06 in, 0.07 in, 0.08 in, 0.09 in, "
              "0.1 in, 0.11 in)");
}

TEST(FixPlan, Truthiness) {
    using json = nlohmann::ordered_json;
    for (const json& v : {json(false), json(nullptr), json(0), json(0.0), json(""), json::array(), json::object()})
        EXPECT_FALSE(truthy(v)) << v.dump();
    // The string "false" is truthy because it isn't empty. Likewise, a container counts by having
    // elements, whatever their values are.
    for (const json& v : {json(true), json(1), json("false"), json::array({0}), json{{"a", 0}}})
        EXPECT_TRUE(truthy(v)) << v.dump();
}

}  // namespace
}  // namespace zorncad::assist
