// SVG import of 10k subpaths (reader alone and the whole import, plain and under a
// clip path), of <use> fan-outs (imported and refused), the peak memory of a 238 MiB
// file of one path (refused) beside that of the 10k subpaths, and the bitmap trace
// of a 4000 x 3000 picture, stage by stage.
#include <sys/resource.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "support/peak_memory.h"
#include "svg/document.h"
#include "zorncad/files/svg_import.h"
#include "zorncad/files/trace.h"

namespace {

QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

// 10k subpaths in 2.5k path elements: rounded squares of arcs, cubic blobs,
// straight zig-zags and quadratic waves, a grid of them 0.2 inch apart.
QString make_svg() {
    const QString path = scratch().filePath(QStringLiteral("bench.svg"));
    if (QFile::exists(path)) return path;
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000\" height=\"2000\">\n";
    for (int i = 0; i < 2500; ++i) {
        const int x = (i % 50) * 20;
        const int y = (i / 50) * 20;
        const std::string at = "M" + std::to_string(x) + " " + std::to_string(y);
        text += "<path d=\"" + at + "m2 0h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2h-8a2 2 0 0 1-2-2v-8a2 2 0 0 1 2-2z " + at +
                "m14 2c4 0 4 6 0 6s-4-6 0-6z " + at + "m0 14l2 4 2-4 2 4 2-4 2 4 " + at +
                "m0 19q2-2 4 0t4 0 4 0 4 0\"/>\n";
    }
    text += "</svg>\n";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

// A 4000 x 3000 grey picture: discs, rings and bars on white with a little noise,
// written as PNG.
QString make_picture() {
    const QString path = scratch().filePath(QStringLiteral("bench.png"));
    if (QFile::exists(path)) return path;
    cv::Mat img(3000, 4000, CV_8UC1, cv::Scalar(255));
    cv::RNG rng(7);
    for (int i = 0; i < 400; ++i) {
        const cv::Point c(rng.uniform(0, 4000), rng.uniform(0, 3000));
        const int r = rng.uniform(10, 120);
        if (i % 3 == 0) cv::circle(img, c, r, cv::Scalar(0), cv::FILLED, cv::LINE_AA);
        else if (i % 3 == 1) cv::circle(img, c, r, cv::Scalar(30), r / 4 + 2, cv::LINE_AA);
        else cv::rectangle(img, c, c + cv::Point(r * 2, r / 2), cv::Scalar(60), cv::FILLED);
    }
    cv::Mat noise(img.size(), CV_8UC1);
    rng.fill(noise, cv::RNG::UNIFORM, 0, 20);
    cv::subtract(img, noise, img);
    cv::imwrite(path.toStdString(), img);
    return path;
}

// The 10k subpaths again, each path under a clip that cuts every shape in two.
QString make_clipped_svg() {
    const QString path = scratch().filePath(QStringLiteral("bench_clipped.svg"));
    if (QFile::exists(path)) return path;
    QFile plain(make_svg());
    plain.open(QIODevice::ReadOnly);
    QByteArray text = plain.readAll();
    text.replace("<path d=", "<path clip-path=\"url(#stripes)\" d=");
    QByteArray stripes = "<clipPath id=\"stripes\">";
    for (int x = 0; x < 1000; x += 10) stripes += "<rect x=\"" + QByteArray::number(x) + "\" width=\"5\" height=\"2000\"/>";
    stripes += "</clipPath>\n";
    text.insert(text.indexOf('\n') + 1, stripes);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One import of `path`, measured: the peak memory above the start, wall and processor
// time, and the outcome as the label.
void measure_import(benchmark::State& state, const QString& path) {
    for (auto _ : state) {
        const zorncad::test_support::PeakMemory peak(zorncad::test_support::Counting::AsTheProgramRuns);
        const double cpu = cpu_seconds();
        const auto wall = std::chrono::steady_clock::now();
        std::string outcome;
        try {
            outcome = zorncad::files::svg_import_history_line(zorncad::files::import_svg_counted(path)).toStdString();
        } catch (const svg::SvgError& e) {
            outcome = e.what();
        }
        state.counters["peak_MB"] = static_cast<double>(peak.growth()) / 1e6;
        state.counters["wall_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
        state.counters["cpu_ms"] = (cpu_seconds() - cpu) * 1e3;
        state.SetLabel(outcome);
    }
}

// The same-run reference of the figure below: a drawing of real size.
void BM_SvgMemory10kSubpaths(benchmark::State& state) { measure_import(state, make_svg()); }
BENCHMARK(BM_SvgMemory10kSubpaths)->Unit(benchmark::kMillisecond)->Iterations(1);

// 238 MiB of one path's data: refused once its element passes what one may hold.
void BM_SvgMemory238MiBOnePath(benchmark::State& state) {
    const QString path = scratch().filePath(QStringLiteral("one_path.svg"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><path d="M0 0)");
        const QByteArray megabyte = QByteArray(" l1 1").repeated(200'000);
        for (int i = 0; i < 238 * 1024 * 1024 / megabyte.size(); ++i) f.write(megabyte);
        f.write("\"/></svg>");
    }
    measure_import(state, path);
    QFile::remove(path);
}
BENCHMARK(BM_SvgMemory238MiBOnePath)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SvgParse10kSubpaths(benchmark::State& state) {
    const QString path = make_svg();
    for (auto _ : state) benchmark::DoNotOptimize(svg::parse_file(path));
}
BENCHMARK(BM_SvgParse10kSubpaths)->Unit(benchmark::kMillisecond);

void import_contours(benchmark::State& state, const QString& path) {
    for (auto _ : state) {
        const auto polys = zorncad::files::import_svg(path);
        state.counters["contours"] = static_cast<double>(polys.size());
    }
}

void BM_SvgImport10kSubpaths(benchmark::State& state) { import_contours(state, make_svg()); }
BENCHMARK(BM_SvgImport10kSubpaths)->Unit(benchmark::kMillisecond);

// Against the plain import above: every shape cut by a clip of 100 stripes.
void BM_SvgImport10kSubpathsClipped(benchmark::State& state) { import_contours(state, make_clipped_svg()); }
BENCHMARK(BM_SvgImport10kSubpathsClipped)->Unit(benchmark::kMillisecond);

// About 1 KB of nested <use>: ten copies a level, `levels` levels, of one circle of
// radius `r` user units, so 10^(levels - 1) circles.
QString make_use_fan_out(int levels, int r) {
    const QString path = scratch().filePath(QStringLiteral("fan_%1_%2.svg").arg(levels).arg(r));
    if (QFile::exists(path)) return path;
    const std::string radius = std::to_string(r);
    std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000\" height=\"2000\"><defs>"
        "<circle id=\"c0\" cx=\"" +
        radius + "\" cy=\"" + radius + "\" r=\"" + radius + "\"/>";
    for (int level = 1; level < levels; ++level) {
        text += "<g id=\"c" + std::to_string(level) + "\">";
        for (int i = 0; i < 10; ++i)
            text += "<use href=\"#c" + std::to_string(level - 1) + "\" x=\"" + std::to_string(i) + "\"/>";
        text += "</g>";
    }
    text += "</defs><use href=\"#c" + std::to_string(levels - 1) + "\"/></svg>\n";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

// 100,000 small circles from 1 KB: within the limits, imported whole.
void BM_SvgImportUseFanOut100kCircles(benchmark::State& state) {
    const QString path = make_use_fan_out(6, 4);
    for (auto _ : state) {
        const auto polys = zorncad::files::import_svg(path);
        state.counters["contours"] = static_cast<double>(polys.size());
    }
}
BENCHMARK(BM_SvgImportUseFanOut100kCircles)->Unit(benchmark::kMillisecond);

// 100,000 circles an inch across from 1 KB: beyond the points limit, refused.
void BM_SvgRefuseUseFanOut100kLargeCircles(benchmark::State& state) {
    const QString path = make_use_fan_out(6, 48);
    for (auto _ : state) {
        try {
            zorncad::files::import_svg(path);
            state.SkipWithError("the fan-out was imported");
        } catch (const svg::SvgError&) {
        }
    }
}
BENCHMARK(BM_SvgRefuseUseFanOut100kLargeCircles)->Unit(benchmark::kMillisecond);

// 10^12 elements from 1.5 KB: refused by the count before anything is drawn.
void BM_SvgRefuseUseFanOutTrillion(benchmark::State& state) {
    const QString path = make_use_fan_out(13, 4);
    for (auto _ : state) {
        try {
            svg::parse_file(path);
            state.SkipWithError("the fan-out was read");
        } catch (const svg::SvgError&) {
        }
    }
}
BENCHMARK(BM_SvgRefuseUseFanOutTrillion)->Unit(benchmark::kMicrosecond);

void BM_TraceLoadGray(benchmark::State& state) {
    const QString path = make_picture();
    for (auto _ : state) benchmark::DoNotOptimize(zorncad::files::load_gray(path));
}
BENCHMARK(BM_TraceLoadGray)->Unit(benchmark::kMillisecond);

void BM_TraceThreshold(benchmark::State& state) {
    const zorncad::files::GrayImage gray = zorncad::files::load_gray(make_picture());
    for (auto _ : state) benchmark::DoNotOptimize(zorncad::files::threshold(gray, 128, false, 1, true));
}
BENCHMARK(BM_TraceThreshold)->Unit(benchmark::kMillisecond);

void BM_TraceOutlines(benchmark::State& state) {
    const zorncad::files::GrayImage mask =
        zorncad::files::threshold(zorncad::files::load_gray(make_picture()), 128, false, 1, true);
    for (auto _ : state) {
        const auto outlines = zorncad::files::trace(mask, 40.0);
        state.counters["outlines"] = static_cast<double>(outlines.size());
    }
}
BENCHMARK(BM_TraceOutlines)->Unit(benchmark::kMillisecond);

}  // namespace
