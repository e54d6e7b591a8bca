// Cost of joining shuffled segments into polylines. The grid of chain-end
// neighbours keeps the work linear: 10k segments should take at most 15 times
// 1k, where a scan over every piece per step grows with the square of the
// count. What remains above tenfold is the processor's cache: 1k pieces fit
// its nearest levels and 10k do not; the read benchmark shows how much that
// alone adds on this machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "zorncad/geom/entity_line.h"
#include "zorncad/geom/join.h"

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
std::vector<EntityPtr> shuffled_rings(int segments) {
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
    return lines_in_shuffled_order(std::move(ends), 12345);
}

// One open chain through every segment, shuffled: the worst case for passes.
std::vector<EntityPtr> shuffled_chain(int segments) {
    std::vector<std::pair<Pt, Pt>> ends;
    for (int k = 0; k < segments; ++k) {
        ends.emplace_back(Pt{0.5 * k, (k % 2) * 0.3}, Pt{0.5 * (k + 1), ((k + 1) % 2) * 0.3});
    }
    return lines_in_shuffled_order(std::move(ends), 54321);
}

void BM_join_shuffled_rings(benchmark::State& state) {
    const std::vector<EntityPtr> ents = shuffled_rings(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        JoinResult joined = join_entities(ents);
        benchmark::DoNotOptimize(joined);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_join_shuffled_rings)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_join_shuffled_chain(benchmark::State& state) {
    const std::vector<EntityPtr> ents = shuffled_chain(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        JoinResult joined = join_entities(ents);
        benchmark::DoNotOptimize(joined);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_join_shuffled_chain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// For scale: reading the segments of every entity once, the least any join
// must do. Its own 10k/1k ratio shows what memory alone adds on this machine.
void BM_read_shuffled_segments(benchmark::State& state) {
    const std::vector<EntityPtr> ents = shuffled_rings(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t count = 0;
        for (const EntityPtr& e : ents) count += e->all_segs().size();
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_read_shuffled_segments)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
