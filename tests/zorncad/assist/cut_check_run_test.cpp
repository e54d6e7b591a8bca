// The Cut Check as its window runs it: the scan and the engine's check side
// by side give what each gives alone, and a cancel stops both.
#include <gtest/gtest.h>

#include "assist_fixture.h"
#include "base/errors.h"
#include "support/cancel_at.h"
#include "zorncad/assist/cut_check_run.h"
#include "zorncad/assist/drawing_check.h"

namespace zorncad::assist {
namespace {

using namespace test;

// A plate with a web thinner than the kerf, an open line, a stacked copy of
// a hole and a speck: findings for both checks.
std::vector<EntityPtr> faulty_drawing() {
    return {rect_corners(0, 0, 6, 4),          circle_diameter({1, 1}, 0.5), circle_diameter({1, 1}, 0.5),
            rect_corners(2, 1, 2.96, 3),       rect_corners(3, 1, 5, 3),     line({8, 0}, {9, 1}),
            line({8, 3}, {8.01, 3})};
}

std::vector<std::string> texts(const cam::CutFindings& found) {
    std::vector<std::string> out;
    for (const cam::CutFinding& f : found.findings) out.push_back(f.text);
    return out;
}

TEST(CutCheckRun, GivesWhatEachCheckGivesAlone) {
    const document::Document doc = drawing(faulty_drawing());
    const std::vector<EntityPtr> ents = doc.export_entities();
    const CutCheckRun run = run_cut_check(ents, doc.layers, MIN_HOLE_DEFAULT, "10 GA", 0.06);
    const CutIssues alone = cut_issues(ents, MIN_HOLE_DEFAULT);
    for (const CutIssueClass& c : CUT_ISSUE_CLASSES) EXPECT_EQ(ids(run.issues.*c.list), ids(alone.*c.list)) << c.key;
    const cam::CutFindings engine = cam::cut_findings(ents, doc.layers, "10 GA", 0.06);
    EXPECT_EQ(texts(run.engine), texts(engine));
    EXPECT_EQ(run.engine.warnings, engine.warnings);
    EXPECT_FALSE(run.engine_failure);
    EXPECT_FALSE(run.engine.findings.empty());
    EXPECT_FALSE(run.issues.open.empty());
    EXPECT_FALSE(run.issues.dup.empty());
}

TEST(CutCheckRun, AFailingEngineLeavesTheScanAndACancelStopsBoth) {
    const document::Document doc = drawing(faulty_drawing());
    const std::vector<EntityPtr> ents = doc.export_entities();
    const CutCheckRun no_plate = run_cut_check(ents, doc.layers, MIN_HOLE_DEFAULT, "no such plate", 0.06);
    EXPECT_TRUE(no_plate.engine_failure);
    EXPECT_FALSE(no_plate.issues.open.empty());

    test_support::CancelAt count(0xffffffff);
    run_cut_check(ents, doc.layers, MIN_HOLE_DEFAULT, "10 GA", 0.06, &count);
    ASSERT_GT(count.steps, 2u);
    for (const std::uint64_t at : {std::uint64_t{0}, std::uint64_t{1}, count.steps / 2}) {
        test_support::CancelAt cancel(at);
        EXPECT_THROW(run_cut_check(ents, doc.layers, MIN_HOLE_DEFAULT, "10 GA", 0.06, &cancel), base::Cancelled) << at;
    }
}

}  // namespace
}  // namespace zorncad::assist
