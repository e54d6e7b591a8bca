// Thin steel and narrow openings found by the opening at half the limit width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geos/build.h"
#include "torvex/check/narrow_checks.h"
#include "../job_fixtures.h"

namespace torvex::check {
namespace {

using test::rect;

constexpr double MW = 0.125, FLOOR = 0.0078125, MH = 0.135, KERF = 0.072;

std::vector<intake::Finding> webs(const intake::Points& outline) {
    const ContourList job = test::ranked({outline});
    std::vector<intake::Finding> found;
    detail::_check_webs(job->at(0).poly, "part 1", MW, FLOOR, ContourTree(*job), found);
    return found;
}

TEST(CheckWebs, WholePartTooThin) {
    const std::vector<intake::Finding> found = webs(rect(0, 0, 2, 0.1));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].status, "YELLOW");
    EXPECT_EQ(found[0].kind, "THIN_PART");
    EXPECT_EQ(found[0].message,
              "Entire part 1 is narrower than min web 0.125\" (2.00\" x 0.10\" at (1.00, 0.05)) - "
              "may burn away or warp.");
    EXPECT_DOUBLE_EQ(found[0].geom.area(), 0.2);
    EXPECT_EQ(found[0].contour_ids, std::vector<std::size_t>{0});
}

TEST(CheckWebs, SquareCornersAloneAreNoThinWeb) { EXPECT_TRUE(webs(rect(0, 0, 2, 1)).empty()); }

TEST(CheckWebs, NeckGivesWeakConnectionThenThinWeb) {
    // Two squares joined by a neck 0.05 wide: the small square hangs on by it.
    const intake::Points dumbbell = {{0, 0},    {1, 0},      {1, 0.475},   {1.5, 0.475}, {1.5, 0.25}, {2, 0.25},
                                     {2, 0.75}, {1.5, 0.75}, {1.5, 0.525}, {1, 0.525},   {1, 1},      {0, 1}};
    const std::vector<intake::Finding> found = webs(dumbbell);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].kind, "WEAK_CONNECTION");
    // The section comes back a hair wider than the square (0.505): the
    // shrunk shape keeps a tip reaching into the neck. shapely agrees.
    EXPECT_EQ(found[0].message,
              "Section of part 1 0.51\" x 0.50\" at (1.75, 0.50) is held on only by steel narrower "
              "than 0.125\" (weak bridge/neck).");
    EXPECT_EQ(found[1].kind, "THIN_WEB");
    EXPECT_EQ(found[1].message,
              "Thin steel in part 1: 0.50\" x 0.05\" at (1.25, 0.50) narrower than 0.125\" - may "
              "burn through or distort.");
    EXPECT_NEAR(found[1].geom.area(), 0.024653660274623037, 1e-12);
    for (const intake::Finding& f : found) EXPECT_EQ(f.contour_ids, std::vector<std::size_t>{0});
}

TEST(CheckVoid, WordingByHowNarrowTheWholeOpeningIs) {
    struct Case {
        intake::Points hole;
        std::vector<std::string> kinds;
        std::string message;  // of the first finding
    };
    intake::Points notched = {{0, 0}, {1, 0}, {1, 0.475}, {1.5, 0.475}, {1.5, 0.525}, {1, 0.525}, {1, 1}, {0, 1}};
    const std::vector<Case> cases = {
        {rect(0, 0, 1, 0.05),
         {"NARROW_HOLE"},
         "Hole/slot in part 1 1.00\" x 0.05\" at (0.50, 0.03) is narrower than the kerf 0.072\" - cannot be cut, "
         "will be lost."},
        {rect(0, 0, 1, 0.1),
         {"NARROW_HOLE"},
         "Hole/slot in part 1 1.00\" x 0.10\" at (0.50, 0.05) is narrower than min hole 0.135\" - may not cut cleanly."},
        {rect(0, 0, 1, 1), {}, ""},
        // Convex, but its sharp corner is a narrow gap of its own.
        {{{0, 0}, {3, 0}, {0, 0.5}},
         {"NARROW_GAP"},
         "Narrow gap in part 1 0.82\" x 0.13\" at (2.59, 0.07) is under 0.135\" - detail may be lost or bridge across."},
        {notched,
         {"NARROW_GAP"},
         "Narrow gap in part 1 0.50\" x 0.05\" at (1.25, 0.50) is under 0.135\" - detail may be lost or bridge across."},
    };
    for (const Case& c : cases) {
        // The opening as the hole of a plate: the findings name the hole outline.
        const ContourList job = test::ranked({rect(-5, -5, 5, 5), c.hole});
        std::vector<intake::Finding> found;
        detail::_check_void(job->at(1).poly, "part 1", MH, KERF, ContourTree(*job), found);
        std::vector<std::string> kinds;
        for (const intake::Finding& f : found) kinds.push_back(f.kind);
        EXPECT_EQ(kinds, c.kinds) << c.message;
        if (found.empty()) continue;
        EXPECT_EQ(found[0].status, "YELLOW");
        EXPECT_EQ(found[0].message, c.message);
        EXPECT_EQ(found[0].contour_ids, std::vector<std::size_t>{1});
    }
}

TEST(CheckVoid, OpeningInNoHoleOutlineNamesNoContour) {
    const ContourList job = test::ranked({rect(-5, -5, 5, 5)});
    std::vector<intake::Finding> found;
    detail::_check_void(geos::polygon(rect(0, 0, 1, 0.05)), "part 1", MH, KERF, ContourTree(*job), found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].contour_ids.empty());
}

}  // namespace
}  // namespace torvex::check
