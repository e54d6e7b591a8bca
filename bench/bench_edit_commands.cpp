// Edit command costs: welding n overlapping contours into one outline; an
// array of a 50-entity part put in as one undo step (with the memory the undo
// stack keeps for it); and the trace of a 12-megapixel photo-like picture.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "geom/entities/entity_kinds.h"
#include "geom/regions/boolean.h"
#include "zorncad/document/document.h"
#include "zorncad/files/trace.h"

namespace {

using zorncad::geom::Pt;
namespace geom = zorncad::geom;

// n unit squares in a grid, each overlapping its right and upper neighbours.
std::vector<geom::EntityPtr> overlapping_squares(int n) {
    std::vector<geom::EntityPtr> out;
    const int side = static_cast<int>(std::ceil(std::sqrt(n)));
    for (int i = 0; i < n; ++i) {
        const double x = (i % side) * 0.8;
        const double y = (i / side) * 0.8;
        out.push_back(std::make_shared<geom::Poly>(std::vector<Pt>{{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}},
                                                   std::nullopt, true));
    }
    return out;
}

void BM_WeldOverlapping(benchmark::State& state) {
    const std::vector<geom::EntityPtr> ents = overlapping_squares(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(geom::boolean("union", ents));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WeldOverlapping)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

// A part of 50 entities: a plate outline, 48 holes and a slot line.
std::vector<geom::EntityPtr> part() {
    std::vector<geom::EntityPtr> out;
    out.push_back(std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {4, 0}, {4, 3}, {0, 3}}, std::nullopt, true));
    for (int i = 0; i < 48; ++i)
        out.push_back(std::make_shared<geom::Circle>(Pt{0.3 + (i % 8) * 0.45, 0.3 + (i / 8) * 0.45}, 0.1));
    out.push_back(std::make_shared<geom::Line>(Pt{0.2, 2.9}, Pt{3.8, 2.9}));
    return out;
}

// The Array command's work for a side x side grid: every copy transformed,
// given a fresh id, and added in one document operation.
void BM_ArrayOfPart(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::vector<geom::EntityPtr> src = part();
    double undo_bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        zorncad::document::Document doc;
        doc.add(src, false);
        state.ResumeTiming();
        std::vector<geom::EntityPtr> copies;
        copies.reserve(static_cast<std::size_t>(side) * side * src.size());
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                if (r == 0 && c == 0) continue;
                const geom::Affine M = geom::Affine::translate(c * 4.5, r * 3.5);
                for (const geom::EntityPtr& e : src) {
                    geom::MutableEntityPtr copy = e->transformed(M);
                    copy->id = geom::new_id();
                    copies.push_back(std::move(copy));
                }
            }
        doc.add(copies);
        state.PauseTiming();
        if (doc.undo_stack.size() != 1) state.SkipWithError("the array took more than one undo step");
        undo_bytes = static_cast<double>(doc.undo_stack.stored_bytes());
        state.ResumeTiming();
    }
    state.counters["undo_bytes"] = undo_bytes;
    state.SetComplexityN(static_cast<long>(side) * side * 50);
}
BENCHMARK(BM_ArrayOfPart)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();

// A 4000 x 3000 picture with soft gradients, dark blobs and grain, like a photo.
zorncad::files::GrayImage photo() {
    zorncad::files::GrayImage img(4000, 3000);
    for (int row = 0; row < img.height; ++row)
        for (int col = 0; col < img.width; ++col) {
            const double v = 128 + 60 * std::sin(col * 0.004) * std::cos(row * 0.005) +
                             50 * std::sin((col + row) * 0.02) + ((col * 7919 + row * 104729) % 23) - 11;
            img.at(row, col) = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
        }
    return img;
}

void BM_TracePhoto(benchmark::State& state) {
    const zorncad::files::GrayImage gray = photo();
    std::size_t outlines = 0;
    for (auto _ : state) {
        const zorncad::files::GrayImage mask = zorncad::files::threshold(gray, 128, false, 1, true);
        outlines = zorncad::files::trace(mask, 12.0, 1.0, 40).size();
    }
    state.counters["outlines"] = static_cast<double>(outlines);
}
BENCHMARK(BM_TracePhoto)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
