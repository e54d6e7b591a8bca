// Cost of regions on large drawings: region_of and classify_cuts on a
// perforated plate and on a sign of glyph-like letters (100 to 5000
// contours) and on frames nested one inside the next, region_of on crossing
// circles (the overlay path), and auto_bridge_region on a plate with 50 to
// 1000 letters cut in and on 100 to 5000 nested frames. Cost should grow no
// faster than n log n.
// BM_classify_cuts_plate_pasted_twice finds and leaves out a copy of every
// hole of the plate, BM_classify_cuts_plate_at_kerf tests every hole for
// room for the torch line, and BM_classify_cuts_nested_at_kerf every island
// for being burnt away beside steel. BM_classify_cuts_big_drawing classifies the entities of
// the DXF of bench_window (run that first to make it, or name another file in
// BENCH_REGIONS_DXF), and BM_region_of_big_drawing works out their even-odd
// region (100,000 overlapping hexagons among them), the classification its
// reference.
// bench_regions_shapely.py beside this file times the same contours combined
// the classic way (one symmetric difference per contour) with python3-shapely
// on the same GEOS.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "geom/regions/auto_bridge.h"
#include "geom/regions/cut_sides.h"
#include "geom/entities/entity_kinds.h"
#include "geom/regions/regions.h"
#include "zorncad/files/dxf_import.h"

namespace {

using namespace zorncad::geom;

const double QUARTER_BULGE = std::tan(3.141592653589793 / 8);

EntityPtr rect(double x0, double y0, double x1, double y1) {
    return std::make_shared<Poly>(std::vector<Pt>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, std::nullopt, true);
}

// A rectangle with quarter-circle corners of radius r, as bulges.
EntityPtr rounded_rect(double x0, double y0, double x1, double y1, double r) {
    std::vector<Pt> pts{{x0 + r, y0}, {x1 - r, y0}, {x1, y0 + r}, {x1, y1 - r},
                        {x1 - r, y1}, {x0 + r, y1}, {x0, y1 - r}, {x0, y0 + r}};
    std::vector<double> bulges{0, QUARTER_BULGE, 0, QUARTER_BULGE, 0, QUARTER_BULGE, 0, QUARTER_BULGE};
    return std::make_shared<Poly>(std::move(pts), std::move(bulges), true);
}

// A plate with n - 1 round holes in a square grid: n contours.
std::vector<EntityPtr> perforated_plate(int n) {
    const int holes = n - 1;
    const int cols = static_cast<int>(std::ceil(std::sqrt(holes)));
    std::vector<EntityPtr> ents{rect(-0.5, -0.5, cols * 0.5, cols * 0.5)};
    for (int k = 0; k < holes; ++k)
        ents.push_back(std::make_shared<Circle>(Pt{(k % cols) * 0.5, (k / cols) * 0.5}, 0.15));
    return ents;
}

// Letter k of a sign: an "O" (outline and counter) on even k, an "L" on odd k.
void add_letter(std::vector<EntityPtr>& ents, double x, double y, bool o) {
    if (o) {
        ents.push_back(rounded_rect(x, y, x + 0.7, y + 1.0, 0.2));
        ents.push_back(rounded_rect(x + 0.2, y + 0.2, x + 0.5, y + 0.8, 0.1));
    } else {
        ents.push_back(std::make_shared<Poly>(
            std::vector<Pt>{
                {x, y}, {x + 0.7, y}, {x + 0.7, y + 0.2}, {x + 0.2, y + 0.2}, {x + 0.2, y + 1.0}, {x, y + 1.0}},
            std::nullopt, true));
    }
}

// A plate with letters cut in until it has n contours.
std::vector<EntityPtr> text_sign(int n) {
    const int cols = static_cast<int>(std::ceil(std::sqrt(n / 1.5)));
    std::vector<EntityPtr> ents{rect(-0.5, -0.5, cols * 1.0, cols * 1.4)};
    for (int k = 0; static_cast<int>(ents.size()) < n; ++k)
        add_letter(ents, (k % cols) * 1.0, (k / cols) * 1.4, k % 2 == 0 && static_cast<int>(ents.size()) + 2 <= n);
    return ents;
}

// Circles in a grid, each crossing its neighbours: the overlay path.
std::vector<EntityPtr> crossing_circles(int n) {
    const int cols = static_cast<int>(std::ceil(std::sqrt(n)));
    std::vector<EntityPtr> ents;
    for (int k = 0; k < n; ++k) ents.push_back(std::make_shared<Circle>(Pt{(k % cols) * 0.5, (k / cols) * 0.5}, 0.3));
    return ents;
}

// n rounded frames, each inside the one before: every contour nests in all
// the larger ones.
std::vector<EntityPtr> nested_frames(int n) {
    std::vector<EntityPtr> ents;
    const double outer = n * 0.1;
    for (int k = 0; k < n; ++k)
        ents.push_back(rounded_rect(k * 0.05, k * 0.05, outer - k * 0.05, outer - k * 0.04, 0.02));
    return ents;
}

// A plate with `letters` O's cut in: every counter is an island.
std::vector<EntityPtr> plate_with_os(int letters) {
    const int cols = static_cast<int>(std::ceil(std::sqrt(letters)));
    std::vector<EntityPtr> ents{rect(-0.5, -0.5, cols * 1.0, cols * 1.4)};
    for (int k = 0; k < letters; ++k) add_letter(ents, (k % cols) * 1.0, (k / cols) * 1.4, true);
    return ents;
}

void BM_region_of_plate(benchmark::State& state) {
    std::vector<EntityPtr> ents = perforated_plate(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(region_of(ents));
    state.SetComplexityN(state.range(0));
}

void BM_region_of_sign(benchmark::State& state) {
    std::vector<EntityPtr> ents = text_sign(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(region_of(ents));
    state.SetComplexityN(state.range(0));
}

// The perforated plate with one extra circle crossing two holes: only those
// three contours need the overlay.
void BM_region_of_plate_one_crossing(benchmark::State& state) {
    std::vector<EntityPtr> ents = perforated_plate(static_cast<int>(state.range(0)) - 1);
    ents.push_back(std::make_shared<Circle>(Pt{0.25, 0.0}, 0.2));
    for (auto _ : state) benchmark::DoNotOptimize(region_of(ents));
    state.SetComplexityN(state.range(0));
}

void BM_region_of_nested(benchmark::State& state) {
    std::vector<EntityPtr> ents = nested_frames(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(region_of(ents));
    state.SetComplexityN(state.range(0));
}

void BM_region_of_crossing(benchmark::State& state) {
    std::vector<EntityPtr> ents = crossing_circles(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(region_of(ents));
    state.SetComplexityN(state.range(0));
}

void BM_classify_cuts_plate(benchmark::State& state) {
    std::vector<EntityPtr> ents = perforated_plate(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(classify_cuts(ents));
    state.SetComplexityN(state.range(0));
}

// The perforated plate of n contours with every hole pasted a second time,
// nudged by half a thou: n - 1 copies to find and leave out. Its reference
// is BM_classify_cuts_plate of the same n.
void BM_classify_cuts_plate_pasted_twice(benchmark::State& state) {
    std::vector<EntityPtr> ents = perforated_plate(static_cast<int>(state.range(0)));
    const std::size_t holes = ents.size();
    for (std::size_t k = 1; k < holes; ++k) {
        const Circle& hole = *ents[k]->as<Circle>();
        ents.push_back(std::make_shared<Circle>(Pt{hole.c.x + 0.0005, hole.c.y}, hole.r));
    }
    for (auto _ : state) benchmark::DoNotOptimize(classify_cuts(ents));
    state.SetComplexityN(state.range(0));
}

// The perforated plate classified with a kerf of 0.06: every hole is tested
// for room for the torch line. Its reference is BM_classify_cuts_plate of the
// same n.
void BM_classify_cuts_plate_at_kerf(benchmark::State& state) {
    std::vector<EntityPtr> ents = perforated_plate(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(classify_cuts(ents, {}, 0.06));
    state.SetComplexityN(state.range(0));
}

void BM_classify_cuts_sign(benchmark::State& state) {
    std::vector<EntityPtr> ents = text_sign(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(classify_cuts(ents));
    state.SetComplexityN(state.range(0));
}

void BM_classify_cuts_nested(benchmark::State& state) {
    std::vector<EntityPtr> ents = nested_frames(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(classify_cuts(ents));
    state.SetComplexityN(state.range(0));
}

// The nested frames classified with a kerf of 0.06: every other frame is an
// island tested for being burnt away beside steel. Its reference is
// BM_classify_cuts_nested of the same n.
void BM_classify_cuts_nested_at_kerf(benchmark::State& state) {
    std::vector<EntityPtr> ents = nested_frames(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(classify_cuts(ents, {}, 0.06));
    state.SetComplexityN(state.range(0));
}

// The entities of a big DXF file, read once.
const std::vector<EntityPtr>& big_drawing() {
    static const std::vector<EntityPtr> ents = [] {
        const char* named = std::getenv("BENCH_REGIONS_DXF");
        const std::string path = named != nullptr ? named : BENCH_DXF_FILE;
        if (!std::filesystem::exists(path)) return std::vector<EntityPtr>{};
        return zorncad::files::import_dxf(QString::fromStdString(path), "in").entities;
    }();
    return ents;
}

// Times `work` on the big drawing's entities.
template <class Work>
void on_big_drawing(benchmark::State& state, const Work& work) {
    const std::vector<EntityPtr>& ents = big_drawing();
    if (ents.empty()) {
        state.SkipWithError("no big DXF file: run bench_window first or set BENCH_REGIONS_DXF");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(work(ents));
    state.counters["entities"] = static_cast<double>(ents.size());
}

void BM_classify_cuts_big_drawing(benchmark::State& state) {
    on_big_drawing(state, [](const std::vector<EntityPtr>& ents) { return classify_paths(ents); });
}

// The same with a kerf of 0.06, as the screen classifies it; its reference
// is BM_classify_cuts_big_drawing.
void BM_classify_cuts_big_drawing_at_kerf(benchmark::State& state) {
    on_big_drawing(state, [](const std::vector<EntityPtr>& ents) { return classify_paths(ents, {}, 0.06); });
}

void BM_region_of_big_drawing(benchmark::State& state) {
    on_big_drawing(state, [](const std::vector<EntityPtr>& ents) { return region_of(ents); });
}

void BM_auto_bridge_region(benchmark::State& state) {
    std::optional<Region> reg = region_of(plate_with_os(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(auto_bridge_region(*reg, 0.125));
    state.SetComplexityN(state.range(0));
}

// Nested frames read as a plate: every ring of material is an island in the
// hole of the ring around it.
void BM_auto_bridge_nested(benchmark::State& state) {
    std::optional<Region> reg = region_of(nested_frames(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(auto_bridge_region(*reg, 0.01));
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_region_of_plate)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_region_of_sign)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_region_of_plate_one_crossing)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_region_of_nested)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_region_of_crossing)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_classify_cuts_plate)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_classify_cuts_plate_pasted_twice)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_classify_cuts_plate_at_kerf)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_classify_cuts_sign)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_classify_cuts_nested)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_classify_cuts_nested_at_kerf)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_classify_cuts_big_drawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_classify_cuts_big_drawing_at_kerf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_region_of_big_drawing)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_auto_bridge_region)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_auto_bridge_nested)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
