// A drawing to G-code text for a nest of 200 and 2000 plates (4 x 3 in, four
// half-inch holes each), split by stage: the cut plan (job file, check,
// kerf, leads, order), the writer, and both together as the export runs them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "torvex/gcode/plan_gcode.h"
#include "zorncad/cam/cut_plan.h"
#include "zorncad/cam/gcode_export.h"
#include "zorncad/document/document.h"

namespace {

using namespace zorncad;

// Plates in rows of 20, half an inch apart.
std::unique_ptr<document::Document> nest(int parts) {
    auto doc = std::make_unique<document::Document>();
    std::vector<geom::EntityPtr> ents;
    for (int i = 0; i < parts; ++i) {
        const double x = (i % 20) * 4.5, y = (i / 20) * 3.5;
        ents.push_back(std::make_shared<geom::Poly>(
            std::vector<geom::Pt>{{x, y}, {x + 4, y}, {x + 4, y + 3}, {x, y + 3}}, std::nullopt, true));
        for (const auto& [hx, hy] : {std::pair{0.6, 0.6}, {3.4, 0.6}, {0.6, 2.4}, {3.4, 2.4}})
            ents.push_back(std::make_shared<geom::Circle>(geom::Pt{x + hx, y + hy}, 0.25));
    }
    doc->add(ents);
    return doc;
}

cam::PlanRequest request(const document::Document& doc) {
    cam::PlanRequest r;
    r.sides = geom::classify_cuts(doc.export_entities());
    r.leads = torvex::leads::LeadSettings();
    return r;
}

void BM_BuildPlan(benchmark::State& state) {
    const auto doc = nest(static_cast<int>(state.range(0)));
    const cam::PlanRequest r = request(*doc);
    for (auto _ : state) benchmark::DoNotOptimize(cam::build_plan(*doc, r).plan.paths.size());
}

void BM_WriteText(benchmark::State& state) {
    const auto doc = nest(static_cast<int>(state.range(0)));
    const cam::PlanBuild build = cam::build_plan(*doc, request(*doc));
    for (auto _ : state) benchmark::DoNotOptimize(torvex::gcode::plan_to_gcode(build.plan).size());
}

void BM_DrawingToText(benchmark::State& state) {
    const auto doc = nest(static_cast<int>(state.range(0)));
    const cam::PlanRequest r = request(*doc);
    for (auto _ : state) benchmark::DoNotOptimize(cam::make_text(*doc, cam::GCodeChoices(), r).text.size());
}

BENCHMARK(BM_BuildPlan)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteText)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingToText)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
