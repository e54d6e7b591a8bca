// One G-code text (`cam::make_text` with the export dialog's defaults, the
// cut sides worked out first as the export's worker does) of drawings that
// are many contours or many crossings rather than many parts: a clipart of
// 3,435 contours from Debian's openclipart-svg and one of 455 crossing
// contours whose islands are bridged, sized to 12 inches (1, 2 and 4 copies
// side by side), a
// 93-point star polygon stepping 13, 25 and 49 points (its crossings
// double each time), a sheet of 50 to 400 address signs, and the photo dot
// portrait beside a few parts. Each "/reference" row is a bare loop over the
// same drawing's contours in the same run: every path flattened and its
// points written as G01 lines. Processor time is the whole process's, beside
// the wall time.
//
//   bench_art_export --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "geom/core/paths.h"
#include "shop_drawings.h"
#include "zorncad/cam/gcode_export.h"
#include "zorncad/files/svg_import.h"
#include "zorncad/text/text_build.h"

namespace {

using namespace zorncad;

constexpr char APPLES[] = BENCH_CLIPART_FILE;
constexpr char LIGHTNING[] = BENCH_BRIDGED_CLIPART_FILE;

// `copies` of the clipart, each its width and an inch right of the last;
// each scaled until its larger side is `Inches` as a shop sizes clipart to
// the plate, or as drawn for 0.
template <const char* File, int Inches>
std::vector<geom::EntityPtr> clipart(int copies) {
    std::vector<geom::EntityPtr> art;
    for (const auto& e : files::import_svg(QString::fromUtf8(File))) art.push_back(e);
    base::Box box;
    for (const auto& e : art) box = base::merged(box, e->bbox());
    if (Inches > 0) {
        const double scale = Inches / std::max(box.x1 - box.x0, box.y1 - box.y0);
        for (auto& e : art) e = e->transformed(geom::Affine::scale(scale));
        box = {box.x0 * scale, box.y0 * scale, box.x1 * scale, box.y1 * scale};
    }
    std::vector<geom::EntityPtr> ents;
    for (int i = 0; i < copies; ++i)
        for (const auto& e : art) ents.push_back(e->transformed(geom::Affine::translate(i * (box.x1 - box.x0 + 1), 0)));
    return ents;
}

// The star polygon of 93 points on a circle 20 inches across, each joined to
// the one `step` further on.
std::vector<geom::EntityPtr> star(int step) {
    constexpr int POINTS = 93;
    std::vector<geom::Pt> pts;
    for (int i = 0; i < POINTS; ++i) {
        const double a = 2 * M_PI * i * step / POINTS;
        pts.push_back({10 + 10 * std::cos(a), 10 + 10 * std::sin(a)});
    }
    return {std::make_shared<geom::Poly>(pts, std::nullopt, true)};
}

void export_text(benchmark::State& state, const std::vector<geom::EntityPtr>& ents) {
    const auto doc = shop_drawings::drawing_of(ents);
    std::size_t bytes = 0, paths = 0;
    for (auto _ : state) {
        cam::PlanRequest request;
        request.sides = geom::classify_cuts(doc->export_entities());
        request.leads = torvex::leads::LeadSettings();
        const cam::GCodeText made = cam::make_text(*doc, cam::GCodeChoices(), request);
        bytes = made.text.size();
        paths = made.plan.paths.size();
    }
    state.counters["objects"] = static_cast<double>(doc->entities.size());
    state.counters["cut_paths"] = static_cast<double>(paths);
    state.counters["gcode_bytes"] = static_cast<double>(bytes);
}

// The bare loop: every exported contour read, flattened and written point by point.
void reference_text(benchmark::State& state, const std::vector<geom::EntityPtr>& ents) {
    const auto doc = shop_drawings::drawing_of(ents);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text;
        for (const geom::EntityPtr& e : doc->export_entities())
            for (const geom::Path& path : e->paths())
                for (const geom::Pt& p : geom::flatten_segs(path.segs))
                    text += "G01 X" + base::format_fixed(p.x, 4) + " Y" + base::format_fixed(p.y, 4) + "\n";
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["objects"] = static_cast<double>(doc->entities.size());
    state.counters["gcode_bytes"] = static_cast<double>(bytes);
}

template <std::vector<geom::EntityPtr> (*Drawing)(int)>
void BM_Export(benchmark::State& state) {
    export_text(state, Drawing(static_cast<int>(state.range(0))));
    state.SetComplexityN(state.range(0));
}

template <std::vector<geom::EntityPtr> (*Drawing)(int)>
void BM_Reference(benchmark::State& state) {
    reference_text(state, Drawing(static_cast<int>(state.range(0))));
}

std::vector<geom::EntityPtr> dot_portrait(int) { return shop_drawings::dot_portrait_drawing(); }

void define(const char* name, void (*run)(benchmark::State&), void (*reference)(benchmark::State&),
            std::vector<int> args) {
    for (auto [row, fn] : {std::pair{std::string(name), run}, {std::string(name) + "/reference", reference}}) {
        auto* b = benchmark::RegisterBenchmark(row.c_str(), fn);
        for (const int a : args) b->Arg(a);
        b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
        if (args.size() > 2 && fn == run) b->Complexity(benchmark::oNLogN);
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* file : {APPLES, LIGHTNING})
        if (!QFile::exists(QString::fromUtf8(file))) {
            std::fprintf(stderr, "bench_art_export: %s is missing (install openclipart-svg)\n", file);
            return 1;
        }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int app_argc = 1;
    QGuiApplication app(app_argc, argv);  // the signs' lettering needs the GUI application's fonts
    text::install_text_builder();
    define("Clipart", BM_Export<clipart<APPLES, 0>>, BM_Reference<clipart<APPLES, 0>>, {1, 2, 4});
    define("BridgedClipart", BM_Export<clipart<LIGHTNING, 12>>, BM_Reference<clipart<LIGHTNING, 12>>, {1, 2, 4});
    define("Star", BM_Export<star>, BM_Reference<star>, {13, 25, 49});
    define("SignSheet", BM_Export<shop_drawings::sign_sheet>, BM_Reference<shop_drawings::sign_sheet>, {50, 100, 200, 400});
    define("DotPortrait", BM_Export<dot_portrait>, BM_Reference<dot_portrait>, {1});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
