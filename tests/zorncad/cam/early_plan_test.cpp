// The plan made beside the check: dropped when the check finds islands to
// bridge, it hands on its torch lines and stops without waiting for the rest
// of its work, leaving the job going on; a cancel of the job stops it while
// it is waited for.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "base/progress.h"
#include "torvex/job_fixtures.h"
#include "torvex/leads/lead_settings.h"
#include "zorncad/cam/early_plan.h"

namespace zorncad::cam::test {
namespace {

using test_support::circle_ring;

// Washers enough that their plan, with leads tried on every cut, runs far
// longer than the few steps between its start and a drop or a cancel.
torvex::check::JobIntake washers() {
    std::vector<torvex::intake::Points> rings;
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j) {
            rings.push_back(circle_ring({3.0 * i, 3.0 * j}, 1.0, 64));
            rings.push_back(circle_ring({3.0 * i, 3.0 * j}, 0.4, 64));
        }
    torvex::check::JobIntake job;
    job.contours = torvex::test::ranked(std::move(rings));
    return job;
}

constexpr std::size_t NEVER_WRITTEN = std::numeric_limits<std::size_t>::max();

class EarlyPlanTest : public ::testing::Test {
protected:
    // The plan of the washers, with leads, counting its clearance tests into
    // `tests` once it reaches its end.
    std::unique_ptr<EarlyPlan> start() {
        torvex::toolpaths::PlanOptions options;
        options.leads = torvex::leads::LeadSettings();
        options.clearance_tests = &tests;
        return std::make_unique<EarlyPlan>(job, torvex::rules::CutRules(), options, &progress);
    }
    const torvex::check::JobIntake job = washers();
    base::Progress progress;
    std::size_t tests = NEVER_WRITTEN;
};

TEST_F(EarlyPlanTest, ADroppedPlanStopsBeforeItsEndAndTheJobGoesOn) {
    std::unique_ptr<EarlyPlan> early = start();
    early->drop();
    early.reset();  // waits for the thread
    EXPECT_EQ(tests, NEVER_WRITTEN);
    EXPECT_FALSE(progress.cancelled());
}

// Dropped, it still hands on the torch lines of every contour, which the
// bridged plan takes, and stops before its end.
TEST_F(EarlyPlanTest, ADroppedPlanHandsOnItsTorchLinesFirst) {
    std::unique_ptr<EarlyPlan> early = start();
    early->drop();
    const std::shared_ptr<const torvex::toolpaths::TorchLines> lines = early->torch_lines().get();
    ASSERT_TRUE(lines);
    const double half_kerf = torvex::rules::CutRules().kerf / 2.0;
    for (const torvex::intake::Contour& c : *job.contours)
        EXPECT_TRUE(lines->find(job.contours, half_kerf, c)) << "no lines for contour " << c.id;
    early.reset();
    EXPECT_EQ(tests, NEVER_WRITTEN);
}

TEST_F(EarlyPlanTest, ACancelOfTheJobStopsThePlanWhileItIsWaitedFor) {
    const std::unique_ptr<EarlyPlan> early = start();
    progress.cancel();
    EXPECT_THROW(early->take(), base::Cancelled);
    EXPECT_EQ(tests, NEVER_WRITTEN);
}

}  // namespace
}  // namespace zorncad::cam::test
