// Per-cut lead overrides: validation, matching to contours, entry points.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/errors.h"
#include "base/json_text.h"
#include "torvex/plan_fixtures.h"
#include "torvex/leads/overrides.h"

namespace {

using namespace torvex;
using leads::clean_override;
using Json = nlohmann::ordered_json;

// Checks an override for one cut from raw JSON to a point on the sheet. clean_override normalises
// the fields or throws, match_overrides ties overrides to contours by centroid and area, and
// entry_from_override places the stored relative entry on a contour. The helper compares dumped
// text, so key order and number format are checked along with the values.
std::string cleaned(const char* json) { return base::json_dumps(clean_override(base::json_loads(json))); }

TEST(CleanOverride, NormalisesAndOrdersKeys) {
    EXPECT_EQ(cleaned("{}"), R"({"mode": "auto", "source": "manual"})");
    // Output order is fixed whatever the input order, and unknown keys go. Lengths are rounded to
    // four decimals and entry_rel to six, with its third number dropped.
    EXPECT_EQ(cleaned(R"({"note": "n", "entry_rel": [0.1234567, -2, 5], "angle": 120, "lin": "0.25", "lout": 0.56789,)"
                      R"( "mode": "Straight", "extra": 1, "cx": "1.5", "area": 2})"),
              R"({"mode": "straight", "source": "manual", "lin": 0.25, "lout": 0.5679, "angle": 89.0, )"
              R"("entry_rel": [0.123457, -2.0], "cx": 1.5, "area": 2.0, "note": "n"})");
    // Null, an empty list and an empty string count as not given, so their keys are left out.
    EXPECT_EQ(cleaned(R"({"lin": null, "entry_rel": [], "note": "", "angle": -95})"),
              R"({"mode": "auto", "source": "manual", "angle": -89.0})");
    const std::string src =
        clean_override({{"source", std::string(20, 's')}, {"note", std::string(500, 'n')}})["source"];
    EXPECT_EQ(src.size(), 16u);
    EXPECT_EQ(clean_override({{"note", std::string(500, 'n')}})["note"].get<std::string>().size(), 300u);
    EXPECT_EQ(clean_override({{"lin", 2.0}})["lin"], 2.0);
}

TEST(CleanOverride, RefusesBadModesAndLengths) {
    struct Case {
        Json d;
        const char* message;
    };
    // The limit of 2 is tested before rounding: 2.00001 would round to a legal 2.0 but is refused.
    // Lengths out of range throw, unlike the angle, which is clamped.
    const Case cases[] = {
        {{{"mode", "spiral"}}, "bad lead mode"},
        {{{"mode", " arc"}}, "bad lead mode"},
        {{{"lin", 2.00001}}, "lin out of range"},
        {{{"lout", -0.01}}, "lout out of range"},
        {{{"lin", std::numeric_limits<double>::quiet_NaN()}}, "lin out of range"},
    };
    for (const Case& c : cases) {
        try {
            clean_override(c.d);
            ADD_FAILURE() << c.message;
        } catch (const base::ValueError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_THROW(clean_override({{"lin", "abc"}}), base::ValueError);
    EXPECT_THROW(clean_override({{"lin", Json::array({1})}}), base::ValueError);
}

// A washer's outline and hole share a centroid; the area tells them apart.
TEST(MatchOverrides, ByCentroidWithinToleranceAndArea) {
    const auto contours = test::ranked(
        {test::circle_ring({5, 5}, 2, 64), test::circle_ring({5, 5}, 1, 64), test::rect_corners_ring(10, 0, 12, 2)});
    // The areas come from the contours because 64-sided rings fall short of true circles: about
    // 12.55 and 3.14 here.
    const double outline = (*contours)[0].area;
    const double hole = (*contours)[1].area;
    const std::vector<Json> ovs{
        {{"mode", "arc"}, {"cx", 5.0}, {"cy", 5.0}, {"area", hole}},
        {{"mode", "none"}, {"cx", 5.0}, {"cy", 5.0}, {"area", outline}},
        {{"mode", "none"}, {"cx", 5.0}, {"cy", 5.0}, {"area", 2.0 * outline}},  // neither: dropped
        {{"mode", "straight"}, {"cy", 1.0}},                                    // no cx: skipped
        {{"mode", "straight"}, {"cx", 11.25}, {"cy", 1.0}},                     // 0.25 away: matched
        {{"mode", "center"}, {"cx", std::numeric_limits<double>::quiet_NaN()}, {"cy", 5.0}},
    };
    const auto matched = leads::match_overrides(*contours, ovs);
    ASSERT_EQ(matched.size(), 3u);
    // Keys are contour indices and values point into the caller's list, so that list must outlive
    // the map and not be resized.
    EXPECT_EQ(matched.at(1), &ovs[0]);
    EXPECT_EQ(matched.at(0), &ovs[1]);
    EXPECT_EQ(matched.at(2), &ovs[4]);
    // The tolerance of 0.25 is inclusive: a centroid at x = 11 accepts 11.25 and refuses 11.2501.
    const std::vector<Json> too_far{{{"cx", 11.2501}, {"cy", 1.0}}};
    EXPECT_TRUE(leads::match_overrides(*contours, too_far).empty());
    // Without an area the nearest centroid wins; the later override holds it.
    const std::vector<Json> twice{{{"mode", "arc"}, {"cx", 11.1}, {"cy", 1}},
                                  {{"mode", "none"}, {"cx", 11}, {"cy", 1.2}}};
    // The later override is 0.2 away and the earlier only 0.1, so list order decides, not
    // distance.
    const auto later = leads::match_overrides(*contours, twice);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later.at(2), &twice[1]);
}

TEST(EntryFromOverride, FollowsTheContour) {
    const auto contours = test::ranked({test::rect_corners_ring(1, 2, 3, 4), test::rect_corners_ring(2, 3, 4, 5)});
    // The entry is an offset from the contour's centre: (2, 3) plus (0.5, 0) gives (2.5, 3). The
    // second square is shifted by (1, 1), and its entry moves with it.
    EXPECT_EQ(leads::entry_from_override({{"entry_rel", {0.5, 0}}}, (*contours)[0]), (base::Pt{2.5, 3.0}));
    EXPECT_EQ(leads::entry_from_override({{"entry_rel", {0.5, 0}}}, (*contours)[1]), (base::Pt{3.5, 4.0}));
    EXPECT_FALSE(leads::entry_from_override({{"mode", "arc"}}, (*contours)[0]));
    // An override without an entry gives an empty result, but one with a single coordinate throws.
    EXPECT_THROW(leads::entry_from_override({{"entry_rel", {0.5}}}, (*contours)[0]), base::ValueError);
}

}  // namespace
