// A plan of one million points to G-code text, against a bare loop that writes
// the same number of coordinate lines with std::to_chars; peak heap memory of
// the writer against the size of its text.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "torvex/gcode/plan_gcode.h"

namespace {

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void reset_peak() { peak = live.load(); }

constexpr std::size_t POINTS = 1'000'000;
constexpr std::size_t PER_PATH = 200;

// Cuts of 200 points each on a 100-inch plate.
torvex::toolpaths::ToolpathPlan big_plan() {
    torvex::toolpaths::ToolpathPlan plan{{}, 0.06};
    for (std::size_t p = 0; p < POINTS / PER_PATH; ++p) {
        torvex::toolpaths::Points ring;
        const double cx = 1.0 + static_cast<double>(p % 70) * 1.4, cy = 1.0 + static_cast<double>(p / 70) * 1.4;
        for (std::size_t i = 0; i < PER_PATH; ++i) {
            const double a = 6.283185307179586 * static_cast<double>(i) / PER_PATH;
            ring.push_back({cx + 0.6 * std::cos(a), cy + 0.6 * std::sin(a)});
        }
        plan.paths.push_back(
            {static_cast<int>(p + 1), static_cast<int>(p), "OUTSIDE", 0, "outside", {ring}, true, 0.0});
    }
    return plan;
}

void BM_PlanToGCode(benchmark::State& state) {
    const auto plan = big_plan();
    std::size_t size = 0;
    for (auto _ : state) {
        reset_peak();
        const std::size_t before = live;
        const std::string text = torvex::gcode::plan_to_gcode(plan);
        size = text.size();
        state.counters["peak_over_text"] = static_cast<double>(peak - before) / static_cast<double>(size);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["text_MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_PlanToGCode)->Unit(benchmark::kMillisecond);

// The limit: the same number of "G1 X.. Y.." lines straight from to_chars.
void BM_BareToChars(benchmark::State& state) {
    const auto plan = big_plan();
    for (auto _ : state) {
        std::string text;
        char buf[96];
        for (const auto& path : plan.paths) {
            for (const auto& p : path.segments.front()) {
                char* end = std::to_chars(buf, buf + 40, p.x, std::chars_format::fixed, 4).ptr;
                text.append("G1 X").append(buf, end);
                end = std::to_chars(buf, buf + 40, p.y, std::chars_format::fixed, 4).ptr;
                text.append(" Y").append(buf, end).push_back('\n');
            }
        }
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_BareToChars)->Unit(benchmark::kMillisecond);

}  // namespace

// Counting replacements of the global allocation functions; GCC takes the
// malloc/free pair inside them for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    const std::size_t now = live += malloc_usable_size(p);
    for (std::size_t seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (p) live -= malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
