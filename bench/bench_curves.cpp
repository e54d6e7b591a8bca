// Cost of joining shuffled segments into polylines. The grid of chain-end
// neighbours keeps the work linear: 10k segments should take at most 15 times
// 1k, where a scan over every piece per step grows with the square of the
// count.
//
// Every size works through the same 10k segments: the 1k runs take ten
// different drawings in turn. Joining one small drawing over and over would
// let it run from a warm cache and a branch history trained on that very
// input, which no real join has, and would make 1k look faster than it is.
// Run with --benchmark_repetitions and --benchmark_enable_random_interleaving
// on a shared machine; the "min" row is the steadiest figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "geom/entities/entity_line.h"
#include "geom/edit/join.h"

namespace {

using namespace zorncad::geom;

// Lines made in the order of the shuffled list, as a drawing read from a file
// holds them: the chains are scattered through the list, not through memory.
std::vector<EntityPtr> lines_in_shuffled_order(std::vector<std::pair<Pt, Pt>> ends, unsigned seed) {
    std::mt19937 random(seed);
    std::shuffle(ends.begin(), ends.end(), random);
    std::vector<EntityPtr> ents;
    ents.reserve(ends.size());
    for (const auto& [a, b] : ends) ents.push_back(std::make_shared<const Line>(a, b));
    return ents;
}

// Closed zig-zag rings of 50 segments each, laid out on a grid of places,
// listed in a shuffled order with every other segment drawn backwards.
std::vector<EntityPtr> shuffled_rings(int segments, unsigned seed) {
    constexpr int per_ring = 50;
    const int rings = segments / per_ring;
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(rings))));
    std::vector<std::pair<Pt, Pt>> ends;
    for (int ring = 0; ring < rings; ++ring) {
        const Pt origin{12.0 * (ring % columns), 12.0 * (ring / columns)};
        std::vector<Pt> pts;
        for (int k = 0; k < per_ring; ++k) {
            const double angle = 2 * 3.141592653589793 * k / per_ring;
            const double radius = k % 2 == 0 ? 5.0 : 4.5;
            pts.push_back({origin.x + radius * std::cos(angle), origin.y + radius * std::sin(angle)});
        }
        for (int k = 0; k < per_ring; ++k) {
            Pt a = pts[static_cast<std::size_t>(k)];
            Pt b = pts[static_cast<std::size_t>((k + 1) % per_ring)];
            if (k % 2 == 1) std::swap(a, b);
            ends.emplace_back(a, b);
        }
    }
    return lines_in_shuffled_order(std::move(ends), seed);
}

// One open chain through every segment, shuffled: the worst case for passes.
std::vector<EntityPtr> shuffled_chain(int segments, unsigned seed) {
    std::vector<std::pair<Pt, Pt>> ends;
    for (int k = 0; k < segments; ++k) {
        ends.emplace_back(Pt{0.5 * k, (k % 2) * 0.3}, Pt{0.5 * (k + 1), ((k + 1) % 2) * 0.3});
    }
    return lines_in_shuffled_order(std::move(ends), seed);
}

using Drawing = std::vector<EntityPtr>;

// Drawings of `segments` each, as many as make up 10k segments, each listed
// in its own order.
std::vector<Drawing> drawings(Drawing (*make)(int, unsigned), int segments) {
    constexpr int footprint = 10000;
    std::vector<Drawing> all;
    for (int k = 0; k < std::max(1, footprint / segments); ++k)
        all.push_back(make(segments, 1000u + static_cast<unsigned>(k)));
    return all;
}

// Runs work on the drawings in turn.
template <class Work>
void each_drawing_in_turn(benchmark::State& state, const std::vector<Drawing>& all, Work work) {
    std::size_t next = 0;
    for (auto _ : state) {
        work(all[next]);
        next = (next + 1) % all.size();
    }
    state.SetComplexityN(state.range(0));
}

void BM_join_shuffled_rings(benchmark::State& state) {
    each_drawing_in_turn(state, drawings(shuffled_rings, static_cast<int>(state.range(0))), [](const Drawing& ents) {
        JoinResult joined = join_entities(ents);
        benchmark::DoNotOptimize(joined);
    });
}

// The fastest of repeated runs: on a shared machine other work only ever adds
// time, so the minimum is the steadiest estimate of the join's own cost.
double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

BENCHMARK(BM_join_shuffled_rings)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity()
    ->ComputeStatistics("min", fastest);

void BM_join_shuffled_chain(benchmark::State& state) {
    each_drawing_in_turn(state, drawings(shuffled_chain, static_cast<int>(state.range(0))), [](const Drawing& ents) {
        JoinResult joined = join_entities(ents);
        benchmark::DoNotOptimize(joined);
    });
}
BENCHMARK(BM_join_shuffled_chain)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity()
    ->ComputeStatistics("min", fastest);

// For scale: reading the segments of every entity once, the least any join
// must do. Its own 10k/1k ratio shows what memory alone adds on this machine.
void BM_read_shuffled_segments(benchmark::State& state) {
    each_drawing_in_turn(state, drawings(shuffled_rings, static_cast<int>(state.range(0))), [](const Drawing& ents) {
        std::size_t count = 0;
        for (const EntityPtr& e : ents) count += e->all_segs().size();
        benchmark::DoNotOptimize(count);
    });
}
BENCHMARK(BM_read_shuffled_segments)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);

}  // namespace
