// Cost of the geometry kernel on 1000-segment paths: flattening, segment
// intersections and mapping points to path distances.
#include <benchmark/benchmark.h>

#include <vector>

#include "geom/core/intersections.h"
#include "geom/core/paths.h"

namespace {

using namespace zorncad::geom;

constexpr int path_segments = 1000;

// A chained zig-zag of alternating straight and bulged spans along +X.
std::vector<Seg> wavy_path() {
    std::vector<Seg> segs;
    segs.reserve(path_segments);
    Pt p{0.0, 0.0};
    for (int i = 0; i < path_segments; ++i) {
        const Pt q{p.x + 0.5, i % 2 == 0 ? 0.3 : 0.0};
        segs.push_back(ArcSeg::from_bulge(p, q, i % 2 == 0 ? 0.0 : 0.4));
        p = q;
    }
    return segs;
}

// The zig-zag mirrored across its middle line: each span crosses its twin.
std::vector<Seg> crossing_path() {
    const Affine flip = Affine::mirror({0.0, 0.15}, {1.0, 0.15});
    std::vector<Seg> segs;
    for (const Seg& s : wavy_path()) {
        segs.push_back(transformed(s, flip));
    }
    return segs;
}

void BM_flatten_segs(benchmark::State& state) {
    const std::vector<Seg> path = wavy_path();
    for (auto _ : state) {
        benchmark::DoNotOptimize(flatten_segs(path));
    }
    state.SetItemsProcessed(state.iterations() * path_segments);
}
BENCHMARK(BM_flatten_segs);

// Segment pairs one by one: each span against the twin that crosses it.
void BM_seg_intersections(benchmark::State& state) {
    const std::vector<Seg> a = wavy_path();
    const std::vector<Seg> b = crossing_path();
    for (auto _ : state) {
        size_t found = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            found += seg_intersections(a[i], b[i]).size();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * path_segments);
}
BENCHMARK(BM_seg_intersections);

// Two whole paths: a million box tests and the exact test for close pairs.
void BM_segs_intersections(benchmark::State& state) {
    const std::vector<Seg> a = wavy_path();
    const std::vector<Seg> b = crossing_path();
    for (auto _ : state) {
        benchmark::DoNotOptimize(segs_intersections(a, b));
    }
    state.SetItemsProcessed(state.iterations() * path_segments * path_segments);
}
BENCHMARK(BM_segs_intersections);

void BM_path_positions(benchmark::State& state) {
    const std::vector<Seg> path = wavy_path();
    std::vector<Pt> pts;
    for (int i = 0; i < 100; ++i) {
        pts.push_back(point_at_len(path[static_cast<size_t>(i * 10)], 0.1));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(path_positions(path, pts));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(pts.size()) * path_segments);
}
BENCHMARK(BM_path_positions);

}  // namespace
