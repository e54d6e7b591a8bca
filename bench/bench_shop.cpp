// The shop geometry at the sizes the shop meets: table tiling of a 100 x 50
// inch design with 1000 holes, which the tiling dialog reruns on every field
// change (with and without splice plates), and round-hole recognition over a
// drawing of 10,000 entities (punch marks and the drill list scan them all).
#include <benchmark/benchmark.h>

#include <memory>

#include "geom/entities/drill.h"
#include "geom/entities/entity_kinds.h"
#include "zorncad/document/document.h"
#include "zorncad/shop/drill_list.h"
#include "zorncad/shop/punch_marks.h"
#include "zorncad/shop/round_holes.h"
#include "zorncad/shop/tiling.h"

namespace {

using namespace zorncad;
using geom::EntityPtr;
using geom::Pt;

EntityPtr rect(double x0, double y0, double x1, double y1) {
    return std::make_shared<geom::Poly>(std::vector<Pt>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, std::nullopt, true);
}

// A 100 x 50 plate with a 50 x 20 grid of 0.8 inch holes.
std::vector<EntityPtr> perforated_plate() {
    std::vector<EntityPtr> ents = {rect(0, 0, 100, 50)};
    for (int i = 0; i < 50; ++i)
        for (int j = 0; j < 20; ++j)
            ents.push_back(std::make_shared<geom::Circle>(Pt{1.0 + 2.0 * i, 1.25 + 2.5 * j}, 0.4));
    return ents;
}

// Argument: splice plates on (1) or off (0).
void BM_TileDesign(benchmark::State& state) {
    const std::vector<EntityPtr> design = perforated_plate();
    shop::TileOptions options;
    options.splice = state.range(0) != 0;
    options.splice_w = 2.5;
    std::size_t made = 0;
    for (auto _ : state) {
        const shop::Tiling t = shop::tile_design(design, 46, 94, options);
        made = t.tiles.size() + t.splices.size();
        benchmark::DoNotOptimize(t.tiles.data());
    }
    state.counters["entities"] = static_cast<double>(made);
}
BENCHMARK(BM_TileDesign)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// 10,000 entities: circles, two-arc round polylines, rounded slots, squares
// and drill marks, a fifth each.
std::vector<EntityPtr> mixed_drawing() {
    std::vector<EntityPtr> ents;
    for (int k = 0; k < 2000; ++k) {
        const double x = (k % 100) * 3.0, y = (k / 100) * 3.0;
        ents.push_back(std::make_shared<geom::Circle>(Pt{x, y}, 0.25));
        ents.push_back(std::make_shared<geom::Poly>(std::vector<Pt>{{x + 0.5, y + 1}, {x + 1.5, y + 1}},
                                                    std::vector<double>{1, 1}, true));
        ents.push_back(
            std::make_shared<geom::Poly>(std::vector<Pt>{{x, y + 2}, {x + 1, y + 2}, {x + 1, y + 2.5}, {x, y + 2.5}},
                                         std::vector<double>{0, 1, 0, 1}, true));
        ents.push_back(rect(x + 2, y, x + 2.5, y + 0.5));
        ents.push_back(geom::drill_mark({x + 2, y + 2}, 0.125 + (k % 7) / 64.0));
    }
    return ents;
}

void BM_RoundHoleRecognition(benchmark::State& state) {
    const std::vector<EntityPtr> ents = mixed_drawing();
    int round = 0;
    for (auto _ : state) {
        round = 0;
        for (const EntityPtr& e : ents) round += shop::round_hole(*e).has_value();
        benchmark::DoNotOptimize(round);
    }
    state.counters["round"] = round;
}
BENCHMARK(BM_RoundHoleRecognition)->Unit(benchmark::kMillisecond);

void BM_PunchMarks(benchmark::State& state) {
    const std::vector<EntityPtr> ents = mixed_drawing();
    for (auto _ : state) benchmark::DoNotOptimize(shop::punch_marks(ents).data());
}
BENCHMARK(BM_PunchMarks)->Unit(benchmark::kMillisecond);

void BM_DrillGroups(benchmark::State& state) {
    document::Document doc;
    doc.add(mixed_drawing());
    for (auto _ : state) benchmark::DoNotOptimize(shop::drill_groups(doc).data());
}
BENCHMARK(BM_DrillGroups)->Unit(benchmark::kMillisecond);

}  // namespace
