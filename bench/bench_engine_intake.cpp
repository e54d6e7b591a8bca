// Cost of the engine's intake on large drawings: chain_open_paths on 10k to
// 1M loose segments in shuffled order (the time per segment should stay flat
// within a factor 2) and on spokes crowding at one point (linear, not
// quadratic), and build_contours followed by build_hierarchy on a
// plate with a grid of round holes (1k to 100k), on 25 to 400 concentric
// rings (growth no faster than n log n), on 10k to 1M loose segments joined
// into loops and on 1k to 100k lines drawn on top of one another (both
// linear: the smaller sizes of the run are the reference).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "torvex/intake/chaining.h"
#include "torvex/intake/contours.h"
#include "torvex/intake/hierarchy.h"

namespace {

using namespace torvex::intake;

constexpr int SIDES = 12;

Points ring(Pt c, double r, int sides = SIDES) {
    Points pts;
    for (int k = 0; k < sides; ++k) {
        const double a = 2 * std::numbers::pi * k / sides;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

// Twelve-sided outlines in a grid, cut into n loose segments, each drawn
// either way round with a small gap at every joint, in shuffled order. Each
// segment gets its memory in that order, as a reader of a shuffled file would
// give it, or (`drawn_memory`) where it was drawn, as in a file that lists
// the pieces of an outline together but in no useful order.
std::vector<Points> loose_segments(int n, bool drawn_memory) {
    std::mt19937 gen(1);
    std::uniform_real_distribution<double> gap(0.0, 0.002);
    const int outlines = n / SIDES;
    const int cols = static_cast<int>(std::ceil(std::sqrt(outlines)));
    std::vector<Points> pieces;
    pieces.reserve(static_cast<std::size_t>(outlines) * SIDES);
    for (int k = 0; k < outlines; ++k) {
        const Points corners = ring({(k % cols) * 1.0, (k / cols) * 1.0}, 0.4);
        for (int s = 0; s < SIDES; ++s) {
            const Pt a = corners[s], b = corners[(s + 1) % SIDES];
            Points piece = {a, {b.x + gap(gen), b.y}};
            if (gen() % 2) std::swap(piece[0], piece[1]);
            pieces.push_back(piece);
        }
    }
    std::shuffle(pieces.begin(), pieces.end(), gen);
    if (drawn_memory) return pieces;
    std::vector<Points> fresh;
    fresh.reserve(pieces.size());
    for (const Points& piece : pieces) fresh.push_back(Points(piece.begin(), piece.end()));
    return fresh;
}

void chain(benchmark::State& state, const std::vector<Points>& segments) {
    for (auto _ : state) benchmark::DoNotOptimize(chain_open_paths(segments, 0.005));
    // Seconds per segment, shown with an SI prefix ("250n" is 250 ns).
    state.counters["per_segment"] =
        benchmark::Counter(static_cast<double>(segments.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_chain_open_paths(benchmark::State& state) {
    chain(state, loose_segments(static_cast<int>(state.range(0)), false));
}

void BM_chain_open_paths_drawn_memory(benchmark::State& state) {
    chain(state, loose_segments(static_cast<int>(state.range(0)), true));
}

// n spokes whose inner ends crowd within a tenth of the tolerance of one point.
void BM_chain_open_paths_crowded(benchmark::State& state) {
    std::mt19937 gen(2);
    std::uniform_real_distribution<double> jitter(0.0, 0.0005);
    std::vector<Points> spokes;
    for (int k = 0; k < state.range(0); ++k) {
        const double a = 2 * std::numbers::pi * k / static_cast<double>(state.range(0));
        spokes.push_back({{jitter(gen), jitter(gen)}, {std::cos(a), std::sin(a)}});
    }
    chain(state, spokes);
}

// A plate with n - 1 round holes in a grid: n contours.
LoadResult plate_with_holes(int n) {
    LoadResult load;
    const int holes = n - 1;
    const int cols = static_cast<int>(std::ceil(std::sqrt(holes)));
    load.polylines.push_back({{{-1, -1}, {cols * 1.0, -1}, {cols * 1.0, cols * 1.0}, {-1, cols * 1.0}}, true, "CUT"});
    for (int k = 0; k < holes; ++k)
        load.polylines.push_back({ring({(k % cols) * 1.0, (k / cols) * 1.0}, 0.3, 32), true, "CUT"});
    return load;
}

// n concentric rings, each inside the one before.
LoadResult concentric_rings(int n) {
    LoadResult load;
    for (int k = 0; k < n; ++k) load.polylines.push_back({ring({0, 0}, 1.0 + 0.05 * k, 64), true, "CUT"});
    return load;
}

void contours_and_tree(benchmark::State& state, const LoadResult& load) {
    const torvex::rules::CutRules rules;
    for (auto _ : state) {
        BuiltContours built = build_contours(load, rules);
        benchmark::DoNotOptimize(build_hierarchy(built.contours));
    }
    state.SetComplexityN(state.range(0));
}

void BM_contours_plate_with_holes(benchmark::State& state) {
    contours_and_tree(state, plate_with_holes(static_cast<int>(state.range(0))));
}

void BM_contours_concentric_rings(benchmark::State& state) {
    contours_and_tree(state, concentric_rings(static_cast<int>(state.range(0))));
}

void BM_contours_loose_segments(benchmark::State& state) {
    LoadResult load;
    for (Points& piece : loose_segments(static_cast<int>(state.range(0)), false))
        load.polylines.push_back({std::move(piece), false, "CUT"});
    contours_and_tree(state, load);
}

// n copies of one line: every end meets n - 1 others at one of two points.
void BM_contours_stacked_lines(benchmark::State& state) {
    LoadResult load;
    load.polylines.assign(static_cast<std::size_t>(state.range(0)), {{{1, 1}, {3, 2}}, false, "CUT"});
    contours_and_tree(state, load);
}

}  // namespace

// Timed once warm, at every size: by default a million pieces would be
// timed on a single call, the first, which alone pays for making the fixture
// (the allocator sorting out the blocks it freed) and for first touching the
// memory the calls after it reuse, while smaller sizes are timed over
// hundreds of warm calls.
BENCHMARK(BM_chain_open_paths)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->MinWarmUpTime(1)
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_chain_open_paths_drawn_memory)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->MinWarmUpTime(1)
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_chain_open_paths_crowded)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_contours_plate_with_holes)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_contours_concentric_rings)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_contours_loose_segments)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_contours_stacked_lines)
    ->RangeMultiplier(10)
    ->Range(1'000, 100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
