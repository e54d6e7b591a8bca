// Cost of the survivability check on a perforated plate with 100, 1k and 5k
// round holes: the whole analysis, and its stages on their own (the steel,
// the web check of the plate, the void check of its holes, the crossing
// check); and of the web check on a dot-portrait plate, whose holes leave
// webs narrower than the minimum everywhere, so that the plate falls apart
// into thousands of pieces when shrunk. Growth should be no faster than
// n log n: 5k holes in under 80 times the time of 100.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "geos/build.h"
#include "torvex/check/analyze.h"
#include "torvex/check/crossing.h"
#include "torvex/check/narrow_checks.h"
#include "torvex/check/steel.h"
#include "torvex/intake/contours.h"
#include "torvex/intake/hierarchy.h"

namespace {

using namespace torvex;

intake::Points circle(base::Pt c, double r, int sides = 32) {
    intake::Points pts;
    for (int k = 0; k < sides; ++k) {
        const double a = 2 * std::numbers::pi * k / sides;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

// A plate with `holes` round holes 0.6 across on a 1 inch grid, ranked as the
// intake hands it over.
check::ContourList perforated_plate(int holes) {
    intake::LoadResult load;
    const int cols = static_cast<int>(std::ceil(std::sqrt(holes)));
    const double side = cols * 1.0;
    load.polylines.push_back({{{-1, -1}, {side, -1}, {side, side}, {-1, side}}, true, "CUT"});
    for (int k = 0; k < holes; ++k)
        load.polylines.push_back({circle({(k % cols) * 1.0, (k / cols) * 1.0}, 0.3), true, "CUT"});
    intake::BuiltContours built = intake::build_contours(load, rules::CutRules());
    intake::build_hierarchy(built.contours);
    return std::make_shared<const std::vector<intake::Contour>>(std::move(built.contours));
}

// A plate with `holes` round holes on a 0.3 inch hex grid, 0.09 to 0.24
// across as a dot portrait makes them, so that neighbours keep as little as
// 0.06 of steel between them.
check::ContourList dot_plate(int holes) {
    intake::LoadResult load;
    const int cols = static_cast<int>(std::ceil(std::sqrt(holes)));
    const double pitch = 0.3, dy = pitch * std::sqrt(3.0) / 2;
    const int rows = (holes + cols - 1) / cols;
    load.polylines.push_back({{{-0.5, -0.5}, {cols * pitch + 0.5, -0.5}, {cols * pitch + 0.5, rows * dy + 0.5},
                               {-0.5, rows * dy + 0.5}},
                              true,
                              "CUT"});
    for (int k = 0; k < holes; ++k) {
        const int row = k / cols, col = k % cols;
        const double d = 0.09 + 0.15 * (0.5 + 0.5 * std::sin(0.37 * col) * std::cos(0.23 * row));
        load.polylines.push_back(
            {circle({col * pitch + (row % 2) * pitch / 2, row * dy}, d / 2), true, "CUT"});
    }
    intake::BuiltContours built = intake::build_contours(load, rules::CutRules());
    intake::build_hierarchy(built.contours);
    return std::make_shared<const std::vector<intake::Contour>>(std::move(built.contours));
}

void per_hole(benchmark::State& state) {
    state.SetComplexityN(state.range(0));
    state.counters["per_hole"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_analyze(benchmark::State& state) {
    const check::ContourList plate = perforated_plate(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(check::analyze(plate));
    per_hole(state);
}

void BM_steel(benchmark::State& state) {
    const check::ContourList plate = perforated_plate(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(check::steel_of(*plate));
    per_hole(state);
}

// The plate's one part, as the check hands it to the web and void checks.
struct Part {
    check::ContourList contours;
    geos::Geometry steel;
    rules::CutRules rules;
    explicit Part(check::ContourList plate)
        : contours(std::move(plate)), steel(check::material_from_contours(*contours)) {}
};

void web_check(benchmark::State& state, const Part& part) {
    const double mw = part.rules.min_web;
    std::size_t findings = 0;
    for (auto _ : state) {
        std::vector<intake::Finding> found;
        check::detail::_check_webs(part.steel, "part 1", mw, part.rules.kerf, 0.5 * mw * mw,
                                   check::ContourTree(*part.contours), found);
        findings = found.size();
    }
    state.counters["findings"] = static_cast<double>(findings);
    per_hole(state);
}

void BM_webs(benchmark::State& state) { web_check(state, Part(perforated_plate(static_cast<int>(state.range(0))))); }

void BM_thin_webs(benchmark::State& state) { web_check(state, Part(dot_plate(static_cast<int>(state.range(0))))); }

void BM_voids(benchmark::State& state) {
    const Part part(perforated_plate(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const check::ContourTree tree(*part.contours);
        std::vector<intake::Finding> found;
        for (int h = 0; h < part.steel.num_holes(); ++h)
            check::detail::_check_void(geos::polygon(part.steel.hole(h).clone(), {}), "part 1", part.rules.min_hole,
                                       part.rules.kerf, tree, found);
        benchmark::DoNotOptimize(found);
    }
    per_hole(state);
}

void BM_crossing(benchmark::State& state) {
    const check::ContourList plate = perforated_plate(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<intake::Finding> found;
        check::detail::_check_crossing(*plate, found);
        benchmark::DoNotOptimize(found);
    }
    per_hole(state);
}

}  // namespace

BENCHMARK(BM_analyze)->Arg(100)->Arg(1'000)->Arg(5'000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_steel)->Arg(100)->Arg(1'000)->Arg(5'000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_webs)->Arg(100)->Arg(1'000)->Arg(5'000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_thin_webs)
    ->Arg(16)->Arg(36)->Arg(100)->Arg(1'000)->Arg(5'000)
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Complexity();
BENCHMARK(BM_voids)->Arg(100)->Arg(1'000)->Arg(5'000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_crossing)->Arg(100)->Arg(1'000)->Arg(5'000)->Unit(benchmark::kMillisecond)->Complexity();
