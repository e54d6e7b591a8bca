// The export's own path, drawing to G-code text (`cam::make_text`: job file,
// check, bridges, kerf, leads, cut order, writer), on drawings of a shop's
// size: 50 to 5,000 separate 2 x 1 parts with a hole each, one 48 x 30 plate
// with 4,500 holes (pierced at the centre, and with leads chosen for every
// hole), and a photo dot portrait beside a few other parts. Processor time is
// the whole process's, beside the wall time.
//
//   bench_shop_export --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "shop_drawings.h"
#include "zorncad/cam/gcode_export.h"

namespace {

using namespace zorncad;

cam::PlanRequest request(const document::Document& doc, double center_pierce_below = 0.375) {
    cam::PlanRequest r;
    r.sides = geom::classify_cuts(doc.export_entities());
    r.leads = torvex::leads::LeadSettings();
    r.leads->center_pierce_below = center_pierce_below;
    return r;
}

void export_text(benchmark::State& state, const document::Document& doc, const cam::PlanRequest& r) {
    std::size_t bytes = 0;
    for (auto _ : state) bytes = cam::make_text(doc, cam::GCodeChoices(), r).text.size();
    state.counters["objects"] = static_cast<double>(doc.entities.size());
    state.counters["gcode_bytes"] = static_cast<double>(bytes);
}

void BM_SeparateParts(benchmark::State& state) {
    const auto doc = shop_drawings::drawing_of(shop_drawings::separate_parts(static_cast<int>(state.range(0))));
    export_text(state, *doc, request(*doc));
    state.SetComplexityN(state.range(0));
}

void BM_PerforatedPlate(benchmark::State& state) {
    const auto doc = shop_drawings::drawing_of(shop_drawings::perforated_plate());
    export_text(state, *doc, request(*doc));
}

// Every hole gets a chosen lead instead of a centre pierce.
void BM_PerforatedPlateLeads(benchmark::State& state) {
    const auto doc = shop_drawings::drawing_of(shop_drawings::perforated_plate());
    export_text(state, *doc, request(*doc, 0.0));
}

void BM_DotPortrait(benchmark::State& state) {
    const auto doc = shop_drawings::drawing_of(shop_drawings::dot_portrait_drawing());
    export_text(state, *doc, request(*doc));
}

}  // namespace

BENCHMARK(BM_SeparateParts)
    ->Arg(50)->Arg(500)->Arg(2'000)->Arg(5'000)
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Complexity(benchmark::oNLogN);
BENCHMARK(BM_PerforatedPlate)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PerforatedPlateLeads)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_DotPortrait)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
