// Torch lines kept by one plan of a job and taken by the next: the bridged
// plan comes out as it would have on its own, however many lines it finds.
#include <gtest/gtest.h>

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
    PlanOptions options(std::shared_ptr<TorchLines> kept, bool bridged) const {
        PlanOptions opt;
        opt.leads = leads::LeadSettings();
        opt.bridges = bridged ? &strips : nullptr;
        opt.torch_lines = std::move(kept);
        return opt;
    }
};

TEST(TorchLines, TheBridgedPlanIsTheSameWithTheLinesOfThePlanBefore) {
    const BridgedJob b;
    const ToolpathPlan alone = plan_toolpaths(b.job, b.options(nullptr, true));
    const auto kept = std::make_shared<TorchLines>();
    plan_toolpaths(b.job, b.options(kept, false));
    for (const intake::Contour& c : *b.job.contours)
        EXPECT_TRUE(kept->find(b.job.contours, HALF_KERF, c)) << "no lines kept for contour " << c.id;
    EXPECT_EQ(plan_toolpaths(b.job, b.options(kept, true)), alone);

    // A plan stopped part way keeps the lines of some contours only: the
    // next one works out the rest, each in its own contour's place.
    const auto some = std::make_shared<TorchLines>();
    for (const intake::Contour& c : *b.job.contours)
        if (c.id % 2 == 0) some->keep(b.job.contours, HALF_KERF, c, kept->find(b.job.contours, HALF_KERF, c));
    EXPECT_EQ(plan_toolpaths(b.job, b.options(some, true)), alone);
}

// The lines are of one list of contours at one kerf: another list, however
// alike, or another kerf finds none.
TEST(TorchLines, KeptForTheirOwnContoursAndKerfOnly) {
    const BridgedJob b;
    const auto kept = std::make_shared<TorchLines>();
    plan_toolpaths(b.job, b.options(kept, false));
    const intake::Contour& plate = b.job.contours->front();
    ASSERT_TRUE(kept->find(b.job.contours, HALF_KERF, plate));
    EXPECT_FALSE(kept->find(b.job.contours, 2 * HALF_KERF, plate));
    const check::ContourList alike = BridgedJob().job.contours;
    EXPECT_FALSE(kept->find(alike, HALF_KERF, alike->front()));
    kept->keep(alike, HALF_KERF, alike->front(), kept->find(b.job.contours, HALF_KERF, plate));
    EXPECT_FALSE(kept->find(alike, HALF_KERF, alike->front()));
}

}  // namespace
