// Sign making: a complete sign of three 30-character lines with its letters
// cut out and bridged, a trophy plate with a clipart motif and three lines,
// and every built-in motif drawn once. "Cold" runs change the size a little
// every iteration, so the letters are outlined anew as in a dialog whose
// fields are being edited; "Warm" runs repeat the same sign, so the text
// outlines come from the text cache as in a preview that is only repainted.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "zorncad/generators/common/clipart/clipart_table.h"
#include "zorncad/generators/signs/complete_sign.h"
#include "zorncad/generators/signs/trophy.h"
#include "zorncad/text/text_build.h"

namespace {

using namespace zorncad::generators;

signs::SignSpec three_line_sign() {
    signs::SignSpec s;
    s.kind = "Rounded rectangle";
    s.W = 36;
    s.H = 18;
    s.radius = 1.0;
    s.lines = {{"WELCOME TO THE SMITH FAMILY BBQ", 1.5},
               {"OPEN FRIDAY AND SATURDAY NIGHTS", 1.0},
               {"BRISKET RIBS PULLED PORK & MORE", 1.0}};
    s.family = "Arial";
    s.style = "Bold";
    s.margin = 0.75;
    s.hole_mode = "4 corners";
    s.hole_d = 0.25;
    s.hole_inset = 0.6;
    s.border_w = 0.25;
    s.border_inset = 1.0;
    s.bridge_w = 0.15;
    return s;
}

signs::TrophySpec award() {
    signs::TrophySpec t;
    t.place_text = "GRAND CHAMPION PULLED PORK";
    t.event = "COUNTY FAIR BBQ COOK OFF 2026";
    t.category = "PROFESSIONAL BACKYARD DIVISION";
    t.year = "2026";
    t.icon = "Deer head";
    t.family = "Arial";
    t.style = "Bold";
    return t;
}

// Makes the piece of `spec` every iteration; cold runs widen it a little each time.
template <class Spec, class Make>
void run_maker(benchmark::State& state, Spec spec, Make make) {
    const bool cold = state.range(0) != 0;
    for (auto _ : state) {
        if (cold) spec.W += 1e-3;
        benchmark::DoNotOptimize(make(spec));
    }
}

void BM_CompleteSign(benchmark::State& state) { run_maker(state, three_line_sign(), signs::make_sign); }

void BM_TrophyWithMotif(benchmark::State& state) { run_maker(state, award(), signs::make_trophy); }

void BM_EveryMotif(benchmark::State& state) {
    for (auto _ : state) {
        for (const common::clipart::ClipartEntry& entry : common::clipart::CLIPART)
            benchmark::DoNotOptimize(common::clipart::clipart_region(entry.name, 4.0));
    }
}

void BM_Motif(benchmark::State& state) {
    const common::clipart::ClipartEntry& entry = common::clipart::CLIPART[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(entry.name));
    for (auto _ : state) benchmark::DoNotOptimize(common::clipart::clipart_region(entry.name, 4.0));
}

BENCHMARK(BM_CompleteSign)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrophyWithMotif)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EveryMotif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Motif)
    ->DenseRange(0, static_cast<int>(common::clipart::CLIPART.size()) - 1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int app_argc = 1;
    QGuiApplication app(app_argc, argv);  // fonts need the GUI application
    zorncad::text::install_text_builder();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
