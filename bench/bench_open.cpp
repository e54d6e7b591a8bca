// Opening a big drawing through the File commands, as the window does: the read
// on the worker, then the new drawing put in place, the listeners told and the
// view fitted, on an offscreen canvas of the window's size. Inputs: the DXF of
// bench_dxf (about 55 MB, 209k entities, made by make_bench_dxf.py) and the same
// drawing saved as a native file. Reported per open: the whole open, the reader
// alone, the rest (the File commands' own part), and the peak memory of one open
// in a fresh process. Targets: the DXF open under 2 s, peak memory under 4
// times the file size. A small import into the open drawing shows the cost of
// building the imported drawing beside the big one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QSettings>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "geom/entities/entity_line.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/files/dxf_import.h"
#include "zorncad/files/native_file.h"
#include "zorncad/commands/file_commands.h"
#include "quiet_prompter.h"

namespace {

using namespace zorncad;

const std::string DXF = BENCH_DXF_FILE;
const std::string NATIVE = BENCH_NATIVE_FILE;
const std::string SMALL_SVG = BENCH_SMALL_SVG;

// One window's worth of drawing, canvas and File commands.
struct Window {
    Window() { canvas.resize(1500, 920); }

    // Runs the event loop until the running read has ended.
    void wait() {
        if (!files.reading.busy()) return;
        QEventLoop loop;
        QObject::connect(&files.reading, &dialogs::BackgroundJob::finished, &loop, [&] {
            if (!files.reading.busy()) loop.quit();
        });
        loop.exec();
    }
    void open(const std::string& path) {
        files.file_open(QString::fromStdString(path));
        wait();
    }

    document::Document doc;
    canvas::Canvas canvas{doc};
    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("MendrelBench")};
    QuietPrompter prompter;
    commands::FileCommands files{commands::Context{.canvas = canvas, .doc = doc, .settings = settings}, prompter};
};

// Makes the DXF (with python3-ezdxf) and the native copy of its drawing when missing.
bool ensure_inputs(benchmark::State& state) {
    if (!std::filesystem::exists(DXF) &&
        QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral(BENCH_DXF_MAKER), QString::fromStdString(DXF)}) != 0) {
        state.SkipWithError("cannot make the input file with /usr/bin/python3 and python3-ezdxf");
        return false;
    }
    if (!std::filesystem::exists(NATIVE)) {
        Window window;
        window.open(DXF);
        files::save_native(QString::fromStdString(NATIVE), window.doc);
    }
    return true;
}

// Peak resident memory in kB of this process so far (a fresh process after exec
// starts its own count, unlike the rusage of a child, which keeps the parent's).
long long own_peak_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        const std::size_t digits = line.find_first_of("0123456789");
        long long kb = -1;
        if (digits != std::string::npos) std::from_chars(line.data() + digits, line.data() + line.size(), kb);
        return kb;
    }
    return -1;
}

// Peak resident memory in MB of one open of `path` in a fresh copy of this program.
double peak_mb_of_open(const std::string& path) {
    QProcess child;
    child.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--open-once"), QString::fromStdString(path)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) return -1.0;
    bool ok = false;
    const long long kb = child.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? static_cast<double>(kb) / 1e3 : -1.0;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// An empty drawing file: the memory of the program itself, without a drawing.
std::string empty_drawing() {
    const std::string path = NATIVE + ".empty.zorncad";
    if (!std::filesystem::exists(path)) files::save_native(QString::fromStdString(path), document::Document());
    return path;
}

// Opens `path` once per iteration and reads it once more with the reader alone;
// the quickest of each counts.
template <class Reader>
void measure_open(benchmark::State& state, const std::string& path, Reader read) {
    if (!ensure_inputs(state)) return;
    double open_s = 1e9, read_s = 1e9;
    std::size_t entities = 0;
    for (auto _ : state) {
        Window window;
        const auto start = std::chrono::steady_clock::now();
        window.open(path);
        open_s = std::min(open_s, seconds_since(start));
        entities = window.doc.entities.size();
        if (!window.prompter.failure.empty()) state.SkipWithError(window.prompter.failure.c_str());
        state.PauseTiming();
        const auto read_start = std::chrono::steady_clock::now();
        read();
        read_s = std::min(read_s, seconds_since(read_start));
        state.ResumeTiming();
    }
    const double file_mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    const double peak = peak_mb_of_open(path);
    const double baseline = peak_mb_of_open(empty_drawing());
    state.counters["entities"] = static_cast<double>(entities);
    state.counters["open_ms"] = open_s * 1e3;
    state.counters["reader_ms"] = read_s * 1e3;
    state.counters["commands_ms"] = (open_s - read_s) * 1e3;
    state.counters["file_MB"] = file_mb;
    state.counters["peak_MB"] = peak;
    state.counters["program_MB"] = baseline;
    state.counters["peak_per_file_size"] = peak / file_mb;
    state.counters["drawing_peak_per_file_size"] = (peak - baseline) / file_mb;
}

void BM_OpenDxf(benchmark::State& state) {
    measure_open(state, DXF, [] { benchmark::DoNotOptimize(files::import_dxf(QString::fromStdString(DXF))); });
}
BENCHMARK(BM_OpenDxf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenNative(benchmark::State& state) {
    measure_open(state, NATIVE, [] { benchmark::DoNotOptimize(files::load_native(QString::fromStdString(NATIVE))); });
}
BENCHMARK(BM_OpenNative)->Unit(benchmark::kMillisecond)->Iterations(3);

// A small SVG imported into the open 209k-entity drawing, with an undo
// history of one step: the part beside the read is the cost of the File commands.
void BM_SmallImportIntoBigDrawing(benchmark::State& state) {
    if (!ensure_inputs(state)) return;
    Window window;
    window.open(NATIVE);
    window.prompter.answer = QString::fromStdString(SMALL_SVG);
    for (auto _ : state) {
        window.files.file_import();
        window.wait();
        state.PauseTiming();
        window.doc.undo();
        state.ResumeTiming();
    }
    state.counters["entities"] = static_cast<double>(window.doc.entities.size());
}
BENCHMARK(BM_SmallImportIntoBigDrawing)->Unit(benchmark::kMillisecond)->Iterations(5);

// A drawing of `count` lines, each on a layer of its own or all on one, saved
// as the program saves it (every layer in the table).
std::string layered_drawing(int count, bool own_layers) {
    const std::string path =
        NATIVE + "." + std::to_string(count) + (own_layers ? ".layers" : ".one-layer") + ".zorncad";
    if (std::filesystem::exists(path)) return path;
    document::Document doc;
    for (int i = 0; i < count; ++i) {
        const std::string layer = own_layers ? "L" + std::to_string(i) : std::string("CUT");
        doc.layers.set(layer, document::new_layer_record(layer));
        doc.entities.push_back(std::make_shared<geom::Line>(geom::Pt{0, double(i)}, geom::Pt{1, double(i)}, layer));
    }
    files::save_native(QString::fromStdString(path), doc);
    return path;
}

double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Opening a drawing whose every line has a layer of its own. The reference,
// measured in the same run, opens the same lines on one layer: the time per
// layer beside it stays flat as the count grows when the open is linear in
// layers (a table searched for every new name grew it with the count).
// Time and CPU are of the whole process (the read runs on a worker) and cover
// both opens; the counters give each alone, the quickest of the iterations.
void BM_OpenManyLayers(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string many = layered_drawing(count, true);
    const std::string one = layered_drawing(count, false);
    double wall = 1e9, cpu = 1e9, reference_wall = 1e9, reference_cpu = 1e9;
    for (auto _ : state) {
        const auto timed_open = [](const std::string& path, double& best_wall, double& best_cpu) {
            Window window;
            const auto start = std::chrono::steady_clock::now();
            const double cpu_start = cpu_seconds();
            window.open(path);
            best_wall = std::min(best_wall, seconds_since(start));
            best_cpu = std::min(best_cpu, cpu_seconds() - cpu_start);
            return window.prompter.failure;
        };
        for (const std::string& failure : {timed_open(many, wall, cpu), timed_open(one, reference_wall, reference_cpu)})
            if (!failure.empty()) state.SkipWithError(failure.c_str());
    }
    state.counters["layers"] = count;
    state.counters["open_wall_ms"] = wall * 1e3;
    state.counters["open_cpu_ms"] = cpu * 1e3;
    state.counters["reference_wall_ms"] = reference_wall * 1e3;
    state.counters["reference_cpu_ms"] = reference_cpu * 1e3;
    // What each layer adds over the reference, in microseconds.
    state.counters["us_per_layer"] = (wall - reference_wall) / count * 1e6;
}
BENCHMARK(BM_OpenManyLayers)
    ->Arg(25'000)
    ->Arg(100'000)
    ->Arg(400'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--open-once") {
        Window window;
        window.open(argv[2]);
        std::printf("%lld\n", own_peak_kb());
        return window.prompter.failure.empty() ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
