// The jobs a user starts on a whole drawing, each through the functions its
// command calls, on three drawings of a shop's size: the dot portrait beside
// a few parts (4,966 objects), 5,000 separate parts with a hole each (10,000
// objects) and the DXF of bench_dxf (229k entities, written by
// make_bench_dxf.py when missing). A job that takes over 0.3 s here runs off
// the window's thread. Processor time is the whole process's, beside the wall
// time.
//
//   bench_shop_jobs --benchmark_filter=Portrait
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "base/allocator.h"
#include "geom/core/paths.h"
#include "geom/regions/auto_bridge.h"
#include "geom/regions/boolean.h"
#include "geom/regions/cut_sides.h"
#include "geom/regions/thin_areas.h"
#include "geos/build.h"
#include "big_dxf.h"
#include "shop_drawings.h"
#include "support/peak_memory.h"
#include "zorncad/assist/apply_plan.h"
#include "zorncad/assist/cut_check.h"
#include "zorncad/assist/cut_check_run.h"
#include "zorncad/assist/drawing_check.h"
#include "zorncad/assist/fix_plan.h"
#include "zorncad/cam/cut_findings.h"
#include "zorncad/cam/gcode_export.h"
#include "zorncad/files/dxf_export.h"
#include "zorncad/files/dxf_import.h"
#include "zorncad/files/native_file.h"
#include "zorncad/files/print_pdf.h"
#include "zorncad/files/print_png.h"
#include "zorncad/files/svg_export.h"
#include "zorncad/generators/decorative/layered_sign.h"
#include "zorncad/generators/parts/part_info.h"
#include "zorncad/generators/signs/backer.h"
#include "zorncad/shop/quote_pdf.h"
#include "zorncad/shop/tiling.h"
#include "zorncad/shop/work_order_pdf.h"

namespace {

using namespace zorncad;

enum Drawing { PORTRAIT = 0, PARTS = 1, BIG_DXF = 2 };
const char* const DRAWING_NAMES[] = {"portrait", "parts5000", "dxf229k"};

const document::Document& drawing(int which) {
    static std::map<int, std::unique_ptr<document::Document>> made;
    std::unique_ptr<document::Document>& doc = made[which];
    if (doc) return *doc;
    if (which == PORTRAIT) {
        doc = shop_drawings::drawing_of(shop_drawings::dot_portrait_drawing());
    } else if (which == PARTS) {
        doc = shop_drawings::drawing_of(shop_drawings::separate_parts(5'000));
    } else {
        const std::string path = BENCH_DXF_FILE;
        if (!ensure_big_dxf(path)) throw std::runtime_error("no " + path);
        doc = shop_drawings::drawing_of(files::import_dxf(QString::fromStdString(path)).entities);
    }
    return *doc;
}

QString out_path(const char* name) {
    static QTemporaryDir dir;
    return dir.filePath(QString::fromLatin1(name));
}

// Runs `job` on the drawing of the benchmark's argument.
template <typename Job>
void on_drawing(benchmark::State& state, Job job) {
    const document::Document& doc = drawing(static_cast<int>(state.range(0)));
    state.SetLabel(DRAWING_NAMES[state.range(0)]);
    for (auto _ : state) job(doc);
    state.counters["objects"] = static_cast<double>(doc.entities.size());
}

void BM_CutSides(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) {
        benchmark::DoNotOptimize(geom::classify_cuts(doc.export_entities()));
    });
}

void BM_ExportDxf(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) {
        files::DxfExportOptions options;
        options.sides = geom::classify_cuts(doc.export_entities());
        files::export_dxf(out_path("out.dxf"), doc.export_entities(), doc.layers, options);
    });
}

void BM_ExportSvg(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) { files::export_svg(out_path("out.svg"), doc.export_entities()); });
}

void BM_PrintPdfFit(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) { files::export_pdf(out_path("out.pdf"), doc.export_entities()); });
}

void BM_PrintPdfTile(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) {
        // A drawing of more sheets than are written unasked (the DXF's 3,000) is declined.
        files::export_pdf(out_path("tile.pdf"), doc.export_entities(), "tile");
    });
}

void BM_PrintPng(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) {
        try {
            files::export_png(out_path("out.png"), doc.export_entities(), 150.0);
        } catch (const std::exception&) {
            // Too large at this resolution: refused before any work.
        }
    });
}

void BM_SaveNative(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) { files::save_native(out_path("out.zorncad"), doc); });
}

// The same run's reference, in milliseconds of wall time: one bare reading
// of what the check reads, every exported path flattened into a GEOS line
// and measured.
double bare_reading_ms(const document::Document& doc) {
    const auto start = std::chrono::steady_clock::now();
    double length = 0.0;
    for (const geom::EntityPtr& e : doc.export_entities())
        for (const geom::Path& path : e->paths()) {
            const std::vector<geom::Pt> pts = geom::flatten_segs(path.segs);
            if (pts.size() >= 2) length += geos::line_string(pts).length();
        }
    benchmark::DoNotOptimize(length);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The Cut Check as its window runs it: the scan of the entities beside the
// cutting engine's check for the default plate and kerf; "reference_ms" the
// bare reading of the same drawing. "rss_before_MB" is the memory resident
// as the check starts (the drawing's, the exported entities made), "peak_MB"
// the resident peak while it runs, the result held: the check's own share is
// their difference, whatever the machine's allocator kept before.
void BM_CutCheck(benchmark::State& state) {
    double rss_before = 0.0, peak = 0.0;
    on_drawing(state, [&](const document::Document& doc) {
        const std::vector<geom::EntityPtr> ents = doc.export_entities();
        const test_support::PeakMemory counted(test_support::Counting::AsTheProgramRuns);
        benchmark::DoNotOptimize(assist::run_cut_check(ents, doc.layers, assist::MIN_HOLE_DEFAULT,
                                                       cam::DEFAULT_THICKNESS_LABEL, cam::DEFAULT_KERF_IN));
        rss_before = static_cast<double>(counted.start()) / 1e6;
        peak = static_cast<double>(counted.start() + counted.growth()) / 1e6;
    });
    state.counters["rss_before_MB"] = rss_before;
    state.counters["peak_MB"] = peak;
    state.counters["reference_ms"] = bare_reading_ms(drawing(static_cast<int>(state.range(0))));
}

// The scan of the entities alone.
void BM_CutIssues(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) {
        benchmark::DoNotOptimize(assist::cut_issues(doc.export_entities(), assist::MIN_HOLE_DEFAULT));
    });
}

// The webs narrower than the default kerf in the whole drawing's metal, as the
// catalog's resize and the generators look for thin webs.
void BM_ThinAreas(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) {
        benchmark::DoNotOptimize(geom::thin_areas(doc.export_entities(), cam::DEFAULT_KERF_IN));
    });
}

void BM_FixCheck(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) { benchmark::DoNotOptimize(assist::find_issues(doc)); });
}

void BM_FixApply(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) {
        document::Document copy = doc;
        assist::apply_plan(copy, assist::default_plan(assist::find_issues(copy)));
    });
}

void BM_PartInfo(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) {
        benchmark::DoNotOptimize(generators::parts::part_info(doc.export_entities()));
    });
}

// The same at the default kerf, as the Quote and the job sheet measure:
// openings, islands and notches the kerf leaves uncut are found too. Its
// reference is BM_PartInfo of the same drawing.
void BM_PartInfoAtKerf(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) {
        benchmark::DoNotOptimize(generators::parts::part_info(doc.export_entities(), 0.06));
    });
}

// Auto Bridge and Weld on the whole drawing selected.
void BM_AutoBridge(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) {
        std::vector<geom::EntityPtr> closed;
        for (const geom::EntityPtr& e : doc.export_entities())
            if (e->is_closed()) closed.push_back(e);
        benchmark::DoNotOptimize(geom::auto_bridge(closed, 0.125));
    });
}

void BM_Weld(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) {
        std::vector<geom::EntityPtr> closed;
        for (const geom::EntityPtr& e : doc.export_entities())
            if (e->is_closed()) closed.push_back(e);
        benchmark::DoNotOptimize(geom::boolean("union", closed));
    });
}

void BM_GCodeFile(benchmark::State& state) {
    const document::Document& doc = drawing(static_cast<int>(state.range(0)));
    cam::PlanRequest request;
    request.sides = geom::classify_cuts(doc.export_entities());
    const std::string text = cam::make_text(doc, cam::GCodeChoices(), request).text;
    state.SetLabel(DRAWING_NAMES[state.range(0)]);
    for (auto _ : state) cam::write_cut_file(out_path("out.nc"), text);
    state.counters["bytes"] = static_cast<double>(text.size());
}

// The work order and the quote write a page picturing the whole drawing.
void BM_WorkOrderPdf(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) {
        const shop::LengthDisplay display{"in", 1.0, [](double v) { return std::to_string(v); }};
        shop::write_work_order_pdf(out_path("order.pdf"), geom::Record::object(), geom::Record::object(),
                                   doc.export_entities(), display);
    });
}

void BM_QuotePdf(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) {
        shop::QuoteSheet sheet;
        sheet.fmt = [](double v) { return std::to_string(v); };
        sheet.units = "in";
        sheet.has_entities = true;
        shop::write_quote_pdf(out_path("quote.pdf"), sheet, doc.export_entities());
    });
}

// Tile on the whole drawing, pieces up to 12 x 12, as the dialog's preview does on each change.
void BM_Tile(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) {
        benchmark::DoNotOptimize(shop::tile_design(doc.export_entities(), 12.0, 12.0));
    });
}

// A backer plate behind the whole drawing, as its dialog's preview makes it.
void BM_Backer(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) {
        benchmark::DoNotOptimize(generators::signs::make_backer(doc.export_entities(), 1.0));
    });
}

// A layered sign of the whole drawing at its dialog's defaults.
void BM_LayeredSign(benchmark::State& state) {
    on_drawing(state, [](const document::Document& doc) {
        benchmark::DoNotOptimize(generators::decorative::make_layered_sign(doc.export_entities()));
    });
}

void drawings(benchmark::internal::Benchmark* b) {
    b->Arg(PORTRAIT)->Arg(PARTS)->Arg(BIG_DXF);
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1);
}

}  // namespace

BENCHMARK(BM_CutSides)->Apply(drawings);
BENCHMARK(BM_ExportDxf)->Apply(drawings);
BENCHMARK(BM_ExportSvg)->Apply(drawings);
BENCHMARK(BM_PrintPdfFit)->Apply(drawings);
BENCHMARK(BM_PrintPdfTile)->Apply(drawings);
BENCHMARK(BM_PrintPng)->Apply(drawings);
BENCHMARK(BM_SaveNative)->Apply(drawings);
BENCHMARK(BM_CutCheck)->Apply(drawings);
BENCHMARK(BM_CutIssues)->Apply(drawings);
BENCHMARK(BM_ThinAreas)->Apply(drawings);
BENCHMARK(BM_FixCheck)->Apply(drawings);
BENCHMARK(BM_FixApply)->Apply(drawings);
BENCHMARK(BM_PartInfo)->Apply(drawings);
BENCHMARK(BM_PartInfoAtKerf)->Apply(drawings);
BENCHMARK(BM_AutoBridge)->Apply(drawings);
BENCHMARK(BM_Weld)->Apply(drawings);
BENCHMARK(BM_WorkOrderPdf)->Apply(drawings);
BENCHMARK(BM_QuotePdf)->Apply(drawings);
BENCHMARK(BM_Tile)->Apply(drawings);
BENCHMARK(BM_Backer)->Apply(drawings);
BENCHMARK(BM_LayeredSign)->Apply(drawings);
BENCHMARK(BM_GCodeFile)->Arg(PORTRAIT)->Arg(PARTS)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

int main(int argc, char** argv) {
    base::return_big_blocks_at_once();  // as the program does at start, so its peaks are the program's
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
