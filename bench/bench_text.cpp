// Text to cut contours: build_text for short, medium and long texts, plain
// and stencilled, built cold (a parameter set never seen) and taken from the
// cache. A cached rebuild should cost under a hundredth of a cold one, and
// the cold cost should grow linearly with the number of characters.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <string>
#include <nlohmann/json.hpp>

#include "zorncad/text/text_build.h"

namespace {

using zorncad::text::TextParams;

// Sign lettering: capitals, digits and spaces in lines of up to 50 characters.
std::string sign_text(int characters) {
    const std::string pattern = "PLASMA CUT SIGN 0123456789 OPEN BAR & GRILL WELCOME";
    std::string text;
    for (int i = 0; i < characters; ++i) {
        text += (i > 0 && i % 50 == 0) ? '\n' : pattern[i % pattern.size()];
    }
    return text;
}

TextParams text_params(int characters, bool stencil) {
    return {
        {"text", sign_text(characters)}, {"family", "Arial"}, {"style", "Bold"}, {"height", 2.0}, {"stencil", stencil}};
}

void BM_BuildTextCold(benchmark::State& state) {
    TextParams params = text_params(static_cast<int>(state.range(0)), state.range(1) != 0);
    static long long run = 0;
    for (auto _ : state) {
        params["bench_run"] = ++run;  // an unread key: a parameter set never built before
        benchmark::DoNotOptimize(zorncad::text::build_text(params));
    }
    state.SetComplexityN(state.range(0));
}

void BM_BuildTextCached(benchmark::State& state) {
    const TextParams params = text_params(static_cast<int>(state.range(0)), state.range(1) != 0);
    zorncad::text::build_text(params);
    for (auto _ : state) benchmark::DoNotOptimize(zorncad::text::build_text(params));
}

void lengths(benchmark::internal::Benchmark* b) {
    for (int stencil : {0, 1}) {
        for (int n : {1, 50, 500}) b->Args({n, stencil});
    }
    b->ArgNames({"chars", "stencil"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_BuildTextCold)->Apply(lengths);
BENCHMARK(BM_BuildTextCached)->Apply(lengths);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int app_argc = 1;
    QGuiApplication app(app_argc, argv);  // fonts need the GUI application
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
