// Cost of the part generators the dialogs rebuild on every change: pattern
// fill of 1250 to 20000 holes, spur gears of 25 to 200 teeth with a keyed
// bore, and 250 to 2000 numbered copies of a tag reading "TAG ###" in a real
// font. Each should grow linearly with its count.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <memory>
#include <vector>
#include <nlohmann/json.hpp>

#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"
#include "zorncad/generators/paths/numbered_copies.h"
#include "zorncad/generators/parts/gear.h"
#include "zorncad/generators/parts/pattern_fill.h"
#include "zorncad/text/text_build.h"

namespace {

using namespace zorncad;
using geom::Pt;

geom::EntityPtr rect(double x0, double y0, double x1, double y1) {
    return std::make_shared<geom::Poly>(std::vector<Pt>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, std::nullopt, true);
}

// A plate that takes rows x 2 rows holes of 0.25 on the default 0.5 grid
// (margin 0.25, unstaggered).
void BM_PatternFill(benchmark::State& state) {
    const double rows = static_cast<double>(state.range(0));
    const std::vector<geom::EntityPtr> plate{rect(0, 0, 0.5 * 2 * rows + 0.5, 0.5 * rows + 0.5)};
    std::size_t holes = 0;
    for (auto _ : state) {
        const auto fill = generators::parts::pattern_fill(plate, "Circle", 0.25, 0.5, 0.5, false);
        holes = fill.holes.size();
        benchmark::DoNotOptimize(holes);
    }
    state.counters["holes"] = static_cast<double>(holes);
    state.SetComplexityN(static_cast<int64_t>(holes));
}
BENCHMARK(BM_PatternFill)->Arg(25)->Arg(50)->Arg(71)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();

void BM_Gear(benchmark::State& state) {
    const double teeth = static_cast<double>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(generators::parts::make_gear(teeth, 8, 20, 1.0, 0.25, 0.125));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Gear)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity();

// The tag: a rounded plate outline and its text; the source text's outline is
// built once (as in the drawing), the copies' outlines when first drawn.
void BM_NumberedCopies(benchmark::State& state) {
    const std::vector<geom::EntityPtr> tag{
        rect(0, 0, 3, 1), std::make_shared<geom::Text>(geom::Record{{"text", "TAG ###"}, {"height", 0.5}},
                                                       geom::Affine::translate(0.25, 0.25))};
    tag[1]->bbox();
    for (auto _ : state) {
        benchmark::DoNotOptimize(generators::paths::sequence_copies(tag, 1, state.range(0), 1, 20, 0.25, 0.25));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NumberedCopies)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int app_argc = 1;
    QGuiApplication app(app_argc, argv);  // fonts need the GUI application
    text::install_text_builder();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
