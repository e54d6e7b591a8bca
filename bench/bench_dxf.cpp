// Import of a large DXF file (about 55 MB: 200k LINE and LWPOLYLINE entities, 5k
// splines, 500 references to a block that holds further references), made once by
// make_bench_dxf.py with python3-ezdxf. Times and peak memory of:
//   our read plus a model-space walk that expands every block reference,
//   the flattening of the file's 5,000 splines at the import's tolerance,
//   the program's whole import (read, conversion, flattening and arc fitting),
//   ezdxf.readfile plus the same walk, in the same run, for comparison.
// Targets: the read and walk at least 20 times faster than ezdxf, the import well
// under 2 s with peak memory below 4 times the file size. Peak memory is measured
// in a child process.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "dxf/blocks.h"
#include "dxf/flatten.h"
#include "dxf/reader.h"
#include "zorncad/files/dxf_import.h"

namespace {

const std::string INPUT = BENCH_DXF_FILE;

// Runs a program without a shell; true when it exits with 0.
bool run_program(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ensure_input(benchmark::State& state) {
    if (!std::filesystem::exists(INPUT) && !run_program({"/usr/bin/python3", BENCH_DXF_MAKER, INPUT})) {
        state.SkipWithError("cannot make the input file with /usr/bin/python3 and python3-ezdxf");
        return false;
    }
    return true;
}

double file_mb() { return static_cast<double>(std::filesystem::file_size(INPUT)) / 1e6; }

// Peak resident memory in MB of `work` run in a child process.
double child_peak_mb(const std::function<void()>& work) {
    const pid_t pid = fork();
    if (pid == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return -1.0;
    return static_cast<double>(usage.ru_maxrss) / 1e3;
}

std::size_t read_and_walk() {
    const dxf::Document doc = dxf::read_file(INPUT);
    dxf::ExpansionBudget budget;
    std::size_t seen = 0;
    dxf::decompose(
        doc, doc.modelspace(), [&](const dxf::Entity&) { ++seen; }, budget);
    return seen;
}

double our_seconds = 0.0;

void BM_ReadAndWalk(benchmark::State& state) {
    if (!ensure_input(state)) return;
    std::size_t seen = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(seen = read_and_walk());
    our_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    const double peak = child_peak_mb([] { read_and_walk(); });
    state.counters["entities"] = static_cast<double>(seen);
    state.counters["file_MB"] = file_mb();
    state.counters["peak_MB"] = peak;
    state.counters["peak_per_file_size"] = peak / file_mb();
}
BENCHMARK(BM_ReadAndWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

// Splines as the import flattens them: 0.0005 inch in this inch file.
void BM_SplineFlattening(benchmark::State& state) {
    if (!ensure_input(state)) return;
    const dxf::Document doc = dxf::read_file(INPUT);
    std::vector<const dxf::Entity*> splines;
    for (const dxf::Entity& e : doc.modelspace())
        if (e.get<dxf::SplineData>()) splines.push_back(&e);
    std::size_t points = 0;
    for (auto _ : state) {
        points = 0;
        for (const dxf::Entity* e : splines) points += dxf::flatten_entity(*e, 0.0005).front().points.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["splines"] = static_cast<double>(splines.size());
    state.counters["points_per_spline"] = static_cast<double>(points) / static_cast<double>(splines.size());
}
BENCHMARK(BM_SplineFlattening)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ProgramImport(benchmark::State& state) {
    if (!ensure_input(state)) return;
    std::size_t made = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(made = zorncad::files::import_dxf(QString::fromStdString(INPUT)).entities.size());
    const double peak = child_peak_mb([] { zorncad::files::import_dxf(QString::fromStdString(INPUT)); });
    state.counters["entities"] = static_cast<double>(made);
    state.counters["peak_MB"] = peak;
    state.counters["peak_per_file_size"] = peak / file_mb();
}
BENCHMARK(BM_ProgramImport)->Unit(benchmark::kMillisecond)->Iterations(3);

// ezdxf.readfile and the same walk; its own timing and peak memory, printed by the script.
void BM_EzdxfReadAndWalk(benchmark::State& state) {
    if (!ensure_input(state)) return;
    const std::string script =
        "import sys, time, resource, ezdxf\n"
        "start = time.perf_counter()\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "def walk(es):\n"
        "    n = 0\n"
        "    for e in es:\n"
        "        if e.dxftype() == 'INSERT':\n"
        "            n += walk(e.virtual_entities())\n"
        "        else:\n"
        "            n += 1\n"
        "    return n\n"
        "n = walk(doc.modelspace())\n"
        "print(time.perf_counter() - start, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1e3, n)\n";
    const std::string script_path = INPUT + ".ezdxf.py";
    if (FILE* f = std::fopen(script_path.c_str(), "w")) {
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    double seconds = 0.0, peak = 0.0, count = 0.0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) break;
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            execl("/usr/bin/python3", "/usr/bin/python3", script_path.c_str(), INPUT.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[256] = {};
        const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (n <= 0 || std::sscanf(buffer, "%lf %lf %lf", &seconds, &peak, &count) != 3) {
            state.SkipWithError("ezdxf run failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["entities"] = count;
    state.counters["peak_MB"] = peak;
    if (our_seconds > 0.0) state.counters["ours_faster_x"] = seconds / our_seconds;
}
BENCHMARK(BM_EzdxfReadAndWalk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
