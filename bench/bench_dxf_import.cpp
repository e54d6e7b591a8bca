// Opening a large DXF file beside a bare tokenizer over the same bytes. The file
// (about 53 MB: 150,000 random LINEs, 50,000 closed LWPOLYLINEs with bulges, 5,000
// SPLINEs and 2,000 references to a small block) is made once by
// make_dxf_import_file.py with python3-ezdxf; MENDREL_BENCH_DXF names another place
// for it. Each case runs in a fresh copy of this program, so its peak memory is its own:
//   tokenizer  the reference: the file read, every group code and every real value parsed;
//   reader     dxf::read_file, the model space kept;
//   import     the program's import (read, conversion, flattening and arc fitting);
//   open       File > Open as the window runs it, on an offscreen canvas, until the
//              new drawing is in place;
//   shown      the same open until the drawing is painted with its cut sides.
// Reported per case (the quickest of its runs): wall and processor time, the wall time
// as a multiple of the tokenizer's from the same run, and the peak resident memory of
// the process in MiB. Targets: the import within 4 times the tokenizer, the peak of the
// open shown under 300 MiB.
// Run: build/bench/bench_dxf_import
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QSettings>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/allocator.h"
#include "dxf/reader.h"
#include "quiet_prompter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/file_commands.h"
#include "zorncad/files/dxf_import.h"

namespace {

using namespace zorncad;

std::string input_path() {
    const char* chosen = std::getenv("MENDREL_BENCH_DXF");
    return chosen && *chosen ? chosen : BENCH_DXF_IMPORT_FILE;
}

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long long peak_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool is_real_code(long code) {
    return (code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
           (code >= 1010 && code <= 1059);
}

// The reference: the bytes read, each line pair split, its group code parsed and,
// for a real-valued code, its value. Returns a sum so nothing is optimised away.
double tokenize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text(std::filesystem::file_size(path), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    double sum = 0.0;
    std::size_t pos = 0;
    const auto next_line = [&](std::string_view& line) {
        if (pos >= text.size()) return false;
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        line = std::string_view(text).substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = end + 1;
        return true;
    };
    std::string_view code_line, value;
    while (next_line(code_line) && next_line(value)) {
        while (!code_line.empty() && code_line.front() == ' ') code_line.remove_prefix(1);
        long code = 0;
        std::from_chars(code_line.data(), code_line.data() + code_line.size(), code);
        sum += static_cast<double>(code);
        if (!is_real_code(code)) continue;
        double v = 0.0;
        std::from_chars(value.data(), value.data() + value.size(), v);
        sum += v;
    }
    return sum;
}

// One window's worth of drawing, canvas and File commands, as the program has them.
struct Window {
    Window() { canvas.resize(1500, 920); }
    void open(const std::string& path) {
        files.file_open(QString::fromStdString(path));
        if (!files.reading.busy()) return;
        QEventLoop loop;
        QObject::connect(&files.reading, &dialogs::BackgroundJob::finished, &loop, [&] {
            if (!files.reading.busy()) loop.quit();
        });
        loop.exec();
    }
    document::Document doc;
    canvas::Canvas canvas{doc};
    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("MendrelBench")};
    QuietPrompter prompter;
    commands::FileCommands files{commands::Context{.canvas = canvas, .doc = doc, .settings = settings}, prompter};
};

// What one case made, for the label: entities, or the failure.
std::string run_case(const std::string& name, const std::string& path) {
    if (name == "tokenizer") return "sum " + std::to_string(tokenize(path));
    if (name == "reader") return std::to_string(dxf::read_file(path).modelspace().size()) + " entities";
    if (name == "import") {
        const files::DxfImport import = files::import_dxf(QString::fromStdString(path));
        return files::import_summary(import).toStdString();
    }
    if (name == "open" || name == "shown") {
        Window window;
        window.open(path);
        if (!window.prompter.failure.empty()) return "failed: " + window.prompter.failure;
        if (name == "shown") {
            window.canvas.grab();
            // The paint asks for the sides only once the drawing's index is
            // made: asked here, their job is sure to run before the wait.
            window.canvas.side_table();
            window.canvas.finish_cut_sides();
            window.canvas.grab();
            window.canvas.finish_painting();
            window.canvas.grab();
        }
        return std::to_string(window.doc.entities.size()) + " entities in the drawing";
    }
    return "unknown case";
}

// The child's side: "<wall s> <cpu s> <peak KiB> <outcome>".
int run_child(int argc, char** argv, const std::string& name, const std::string& path) {
    base::return_big_blocks_at_once();  // as the program does first thing
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double cpu_start = cpu_seconds();
    const auto wall_start = std::chrono::steady_clock::now();
    std::string outcome;
    try {
        outcome = run_case(name, path);
    } catch (const std::exception& e) {
        outcome = std::string("error: ") + e.what();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    std::printf("%.4f %.4f %lld %s\n", wall, cpu_seconds() - cpu_start, peak_kib(), outcome.c_str());
    return 0;
}

bool ensure_input(benchmark::State& state) {
    const std::string path = input_path();
    if (std::filesystem::exists(path)) return true;
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral(BENCH_DXF_IMPORT_MAKER), QString::fromStdString(path)}) == 0)
        return true;
    state.SkipWithError("cannot make the input file with /usr/bin/python3 and python3-ezdxf");
    return false;
}

double tokenizer_wall = 0.0;

void measure(benchmark::State& state, const char* name) {
    if (!ensure_input(state)) return;
    double wall = 1e9, cpu = 0.0, peak_mib = 0.0;
    std::string outcome;
    for (auto _ : state) {
        QProcess child;
        child.start(QStringLiteral("/proc/self/exe"),
                    {QStringLiteral("--case"), QString::fromLatin1(name), QString::fromStdString(input_path())});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit) {
            state.SkipWithError("the case's process failed");
            return;
        }
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() < 4) {
            state.SkipWithError("the case's process gave no figures");
            return;
        }
        const double run_wall = fields[0].toDouble();
        state.SetIterationTime(run_wall);
        if (run_wall < wall) {
            wall = run_wall;
            cpu = fields[1].toDouble();
        }
        peak_mib = std::max(peak_mib, fields[2].toDouble() / 1024.0);
        outcome = fields.mid(3).join(' ').toStdString();
    }
    if (std::string_view(name) == "tokenizer") tokenizer_wall = wall;
    state.counters["wall_ms"] = wall * 1e3;
    state.counters["cpu_ms"] = cpu * 1e3;
    state.counters["peak_MiB"] = peak_mib;
    if (tokenizer_wall > 0.0) state.counters["x_tokenizer"] = wall / tokenizer_wall;
    state.SetLabel(outcome);
}

void BM_Tokenizer(benchmark::State& state) { measure(state, "tokenizer"); }
BENCHMARK(BM_Tokenizer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_Reader(benchmark::State& state) { measure(state, "reader"); }
BENCHMARK(BM_Reader)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_Import(benchmark::State& state) { measure(state, "import"); }
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_Open(benchmark::State& state) { measure(state, "open"); }
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_OpenShown(benchmark::State& state) { measure(state, "shown"); }
BENCHMARK(BM_OpenShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--case") return run_child(argc, argv, argv[2], argv[3]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
