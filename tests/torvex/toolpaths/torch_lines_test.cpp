// Torch lines handed on by one plan of a job and taken by the next: the
// bridged plan comes out as it would have on its own, however many lines it
// is given.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <vector>

#include "geos/build.h"
#include "torvex/check/analyze.h"
#include "torvex/leads/lead_settings.h"
#include "torvex/plan_fixtures.h"
#include "torvex/toolpaths/plan.h"

namespace {

using namespace torvex;
using namespace torvex::toolpaths;
using test::circle_ring;
using test::rect_corners_ring;

constexpr double HALF_KERF = 0.036;  // the default rules'

// A plate with two holes and a window whose island a strip ties to it.
struct BridgedJob {
    std::vector<geos::Geometry> strips;
    check::Analysis job;
    BridgedJob() {
        strips.push_back(geos::box(1.5, 4.9, 2.5, 5.1));
        job = check::analyze(test::ranked({rect_corners_ring(0, 0, 10, 10), rect_corners_ring(2, 2, 8, 8),
                                           rect_corners_ring(3, 3, 7, 7), circle_ring({9, 9}, 0.4, 64),
                                           circle_ring({9, 1}, 0.3, 64)}),
                             {}, rules::CutRules(), strips);
    }
    PlanOptions options(std::shared_ptr<const TorchLines> before, bool bridged) const {
        PlanOptions opt;
        opt.leads = leads::LeadSettings();
        opt.bridges = bridged ? &strips : nullptr;
        if (before) {
            std::promise<std::shared_ptr<const TorchLines>> handed_on;
            handed_on.set_value(std::move(before));
            opt.torch_lines = handed_on.get_future().share();
        }
        return opt;
    }
    // The lines the plan without bridges hands on.
    std::shared_ptr<const TorchLines> lines_of_plan() const {
        std::shared_ptr<const TorchLines> made;
        PlanOptions opt = options(nullptr, false);
        opt.lines_made = [&made](std::shared_ptr<const TorchLines> lines) { made = std::move(lines); };
        plan_toolpaths(job, opt);
        return made;
    }
};

TEST(TorchLines, TheBridgedPlanIsTheSameWithTheLinesOfThePlanBefore) {
    const BridgedJob b;
    const ToolpathPlan alone = plan_toolpaths(b.job, b.options(nullptr, true));
    const std::shared_ptr<const TorchLines> made = b.lines_of_plan();
    ASSERT_TRUE(made);
    for (const intake::Contour& c : *b.job.contours)
        EXPECT_TRUE(made->find(b.job.contours, HALF_KERF, c)) << "no lines handed on for contour " << c.id;
    EXPECT_EQ(plan_toolpaths(b.job, b.options(made, true)), alone);

    // Lines for some contours only: the plan works out the rest, each in
    // its own contour's place.
    auto some = std::make_shared<TorchLines>(*made);
    for (std::size_t id = 1; id < some->by_id.size(); id += 2) some->by_id[id] = nullptr;
    EXPECT_EQ(plan_toolpaths(b.job, b.options(some, true)), alone);
}

// The lines are of one list of contours at one kerf: another list, however
// alike, or another kerf finds none.
TEST(TorchLines, ForTheirOwnContoursAndKerfOnly) {
    const BridgedJob b;
    const std::shared_ptr<const TorchLines> made = b.lines_of_plan();
    const intake::Contour& plate = b.job.contours->front();
    ASSERT_TRUE(made->find(b.job.contours, HALF_KERF, plate));
    EXPECT_FALSE(made->find(b.job.contours, 2 * HALF_KERF, plate));
    const check::ContourList alike = BridgedJob().job.contours;
    EXPECT_FALSE(made->find(alike, HALF_KERF, alike->front()));
}

}  // namespace
