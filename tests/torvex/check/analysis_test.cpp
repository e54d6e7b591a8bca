// The analysis record: verdict, extent, summary and report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "torvex/check/analysis.h"
#include "../job_fixtures.h"

namespace torvex::check {
namespace {

// Fills in only the findings, in the order given; parts, islands, contours and open paths stay
// empty, so a summary of the result counts 0 for each of them.
Analysis with_statuses(const std::vector<std::string>& statuses) {
    Analysis a;
    for (const std::string& s : statuses) a.findings.push_back({s, "TEST", "a finding", {}, {}});
    return a;
}

TEST(AnalysisRecord, VerdictIsTheWorstExactStatus) {
    struct Case {
        std::vector<std::string> statuses;
        std::string verdict;
    };
    // No findings at all still gives GREEN, and the last finding does not decide: YELLOW before
    // GREEN stays YELLOW.
    const std::vector<Case> cases = {
        {{}, "GREEN"},
        {{"GREEN", "GREEN"}, "GREEN"},
        {{"YELLOW", "GREEN"}, "YELLOW"},
        {{"YELLOW", "RED"}, "RED"},
        {{"red", "Yellow"}, "GREEN"},  // other spellings are no status at all
    };
    for (const Case& c : cases) EXPECT_EQ(with_statuses(c.statuses).verdict(), c.verdict);

    // Of the seven statuses two are exactly RED and one YELLOW; "red" adds to neither count.
    // Comparing the dumped text also pins the order of the keys.
    const nlohmann::ordered_json s =
        with_statuses({"RED", "GREEN", "YELLOW", "RED", "GREEN", "red", "GREEN"}).summary();
    EXPECT_EQ(s.dump(), R"({"verdict":"RED","red":2,"yellow":1,"parts":0,"islands":0,"contours":0,"open_paths":0})");
}

TEST(AnalysisRecord, ExtentOfContoursAndOpenPaths) {
    Analysis a;
    // With nothing to measure the extent falls back to the unit square.
    EXPECT_EQ(a.bounds(), (base::Box{0.0, 0.0, 1.0, 1.0}));
    a.open_paths.push_back({{{7, 7}}, "CUT"});  // a single point spans nothing
    EXPECT_EQ(a.bounds(), (base::Box{0.0, 0.0, 1.0, 1.0}));
    a.open_paths.push_back({{{0, 0}, {5, 0}}, "CUT"});
    // A flat path counts, though its box has no height. The point at (7, 7) is still left out, or
    // the box would reach 7.
    EXPECT_EQ(a.bounds(), (base::Box{0.0, 0.0, 5.0, 0.0}));

    a.contours = test::ranked({test::rect_corners_ring(-1, 2, 3, 4)});
    // The union of both: x from the contour's -1 to the path's 5, y from the path's 0 to the
    // contour's 4.
    EXPECT_EQ(a.bounds(), (base::Box{-1.0, 0.0, 5.0, 4.0}));
    a.contours = std::make_shared<std::vector<intake::Contour>>(1);  // a contour without a polygon
    EXPECT_EQ(a.bounds(), (base::Box{0.0, 0.0, 5.0, 0.0}));
}

TEST(AnalysisRecord, ReportKeysAndRoundedRules) {
    Analysis a = analyze(test::plate_hole_island());
    // Set after the analysis has run, so these values change the reported rules but not the
    // findings.
    a.rules.min_web = 0.16812;
    a.rules.min_hole = 0.03125;  // a tie at the fourth decimal goes to the even digit
    a.warnings = {"a warning"};
    const nlohmann::ordered_json d = a.to_dict();
    std::vector<std::string> keys;
    for (const auto& [key, value] : d.items()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"engine", "summary", "rules", "stats", "warnings", "findings", "hierarchy"}));
    EXPECT_EQ(d["engine"], "1.1");
    EXPECT_EQ(d["rules"].dump(),
              R"({"thickness":0.1345,"kerf":0.072,"min_web":0.1681,"min_hole":0.0312,"bridge_width":0.2018})");
    EXPECT_EQ(d["summary"]["islands"], 1);
    EXPECT_EQ(d["warnings"], nlohmann::ordered_json::array({"a warning"}));
    ASSERT_EQ(d["findings"].size(), a.findings.size());
    EXPECT_EQ(d["findings"][0]["kind"], "ISLAND");
    // One entry for each contour of the job: plate, hole, island.
    EXPECT_EQ(d["hierarchy"].size(), 3u);
    EXPECT_EQ(d["hierarchy"][2]["role"], "ISLAND");
}

}  // namespace
}  // namespace torvex::check
