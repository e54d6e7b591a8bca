// Cost of planning a nested sheet with automatic leads: 50, 200 and 1000
// cuts (parts with a round hole each, 0.3 apart, so leads are tested against
// near neighbours). Every cut tries its leads against the steel near it only,
// so 1000 cuts should cost under 20 times 50. "clearance_tests" counts the
// lead tests of one plan.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/check/analysis.h"
#include "torvex/intake/contours.h"
#include "torvex/intake/hierarchy.h"
#include "torvex/toolpaths/plan.h"

namespace {

using namespace torvex;

// A round hole as the plate's outline meets it: a buffered point's ring.
intake::Points round_hole(base::Pt c, double r) {
    intake::Points ring = geos::buffer(geos::point(c), r).exterior().coords();
    ring.pop_back();
    return ring;
}

// cuts / 2 parts of 1.5 x 1 inch on a grid, each with a hole 0.5 across.
check::Analysis nested_sheet(int cuts) {
    intake::LoadResult load;
    const int parts = cuts / 2;
    const int cols = static_cast<int>(std::ceil(std::sqrt(parts)));
    for (int k = 0; k < parts; ++k) {
        const double x = (k % cols) * 1.8;
        const double y = (k / cols) * 1.3;
        load.polylines.push_back({{{x, y}, {x + 1.5, y}, {x + 1.5, y + 1}, {x, y + 1}}, true, "CUT"});
        load.polylines.push_back({round_hole({x + 0.75, y + 0.5}, 0.25), true, "CUT"});
    }
    intake::BuiltContours built = intake::build_contours(load, rules::CutRules());
    intake::build_hierarchy(built.contours);
    check::Analysis a;
    a.contours = std::make_shared<const std::vector<intake::Contour>>(std::move(built.contours));
    return a;
}

void BM_plan_with_automatic_leads(benchmark::State& state) {
    const check::Analysis sheet = nested_sheet(static_cast<int>(state.range(0)));
    toolpaths::PlanOptions options;
    options.leads = leads::LeadSettings();
    options.leads->center_pierce_below = 0.0;  // every hole tries its leads too
    std::size_t tests = 0;
    options.clearance_tests = &tests;
    for (auto _ : state) benchmark::DoNotOptimize(toolpaths::plan_toolpaths(sheet, options));
    state.counters["clearance_tests"] = static_cast<double>(tests);
    state.counters["per_cut"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_plan_with_automatic_leads)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
