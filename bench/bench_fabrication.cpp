// The fabrication generators that a dialog preview rebuilds on every change,
// at the sizes their dialogs allow: the fire-pit ring from the dialog's
// defaults up to its largest ring (120 inch, 60 pictures, 24 inch table,
// air holes every inch), and the square-to-round pattern from 6 to 24
// divisions per corner.
#include <benchmark/benchmark.h>

#include "zorncad/generators/fabrication/fire_ring.h"
#include "zorncad/generators/fabrication/square_to_round.h"

namespace {

using namespace zorncad::generators::fabrication;

// Arguments: ring diameter, pictures, longest piece, air hole spacing.
void BM_FireRing(benchmark::State& state) {
    FireRingSpec spec;
    spec.D = static_cast<double>(state.range(0));
    spec.repeats = static_cast<int>(state.range(1));
    spec.max_len = static_cast<double>(state.range(2));
    spec.hole_pitch = static_cast<double>(state.range(3));
    spec.arts = {"Pine tree", "Deer head", "Flame"};
    int sections = 0;
    for (auto _ : state) {
        const auto ring = make_fire_ring(spec);
        sections = ring.info.sections;
        benchmark::DoNotOptimize(ring.entities.data());
    }
    state.counters["sections"] = sections;
}
BENCHMARK(BM_FireRing)
    ->Args({36, 8, 95, 4})
    ->Args({72, 24, 95, 4})
    ->Args({120, 60, 24, 1})
    ->Unit(benchmark::kMillisecond);

void BM_SquareToRound(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(square_to_round(12, 12, 8, 10, n).entities.data());
}
BENCHMARK(BM_SquareToRound)->Arg(6)->Arg(24)->Unit(benchmark::kMicrosecond);

}  // namespace
