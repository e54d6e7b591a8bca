// The photo dot portrait of a 12-megapixel photo (4000 by 3000 JPEG) on a
// 24 inch plate, at hole spacings that give about 1250 to 10000 holes: the
// photo read and shrunk to 500 pixels as the dialog does, the portrait made,
// and the steel that stays (the plate less the union of every hole) built as
// one region. The parts are also timed alone at about 5000 holes.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <cmath>
#include <string>

#include "geos/geos.h"
#include "geom/entities/entity_kinds.h"
#include "geom/regions/regions.h"
#include "zorncad/generators/decorative/dot_portrait.h"
#include "zorncad/generators/common/metal.h"
#include "zorncad/generators/common/part_geometry.h"

namespace {

using namespace zorncad::generators::decorative;

constexpr double PLATE_W = 24.0;
// Grid positions of a 24 inch plate with a 4:3 picture, times the pitch squared.
constexpr double POSITIONS_PER_PITCH2 = (PLATE_W - 1.5) * (PLATE_W - 1.5) * 0.75 / (std::sqrt(3.0) / 2);

// A photo-like 4000 by 3000 picture: a dark face in a lighter field, with noise.
const std::string& photo_path() {
    static QTemporaryDir dir;
    static const std::string path = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&image);
        QRadialGradient face(2000, 1500, 1800);
        face.setColorAt(0, QColor(20, 20, 30));
        face.setColorAt(1, QColor(200, 190, 180));
        painter.fillRect(image.rect(), face);
        for (int y = 0; y < 3000; y += 7) painter.fillRect(0, y, 4000, 2, QColor(60, 60, 60, 80));
        painter.end();
        const QString file = dir.filePath("photo.jpg");
        image.save(file, "JPG", 90);
        return file.toStdString();
    }();
    return path;
}

DotPortraitSpec spec_for_holes(double holes) {
    DotPortraitSpec spec;
    spec.shape = "Rectangle";
    spec.pitch = std::sqrt(POSITIONS_PER_PITCH2 / holes);
    spec.dmin = 0.0;
    return spec;
}

// The plate less every hole, as one region. The holes keep a web between
// them, so they form a valid multipolygon without a union of their own.
geos::Geometry steel(const DotPortrait& p) {
    std::vector<zorncad::geom::EntityPtr> plate;
    std::vector<geos::Geometry> holes;
    for (const auto& e : p.entities) {
        if (const auto* c = e->as<zorncad::geom::Circle>())
            holes.push_back(zorncad::generators::common::disc(c->c, c->r));
        else plate.push_back(e);
    }
    return geos::difference(*zorncad::geom::region_of(plate), geos::multipolygon(std::move(holes)));
}

void BM_PortraitFromPhoto(benchmark::State& state) {
    const DotPortraitSpec spec = spec_for_holes(static_cast<double>(state.range(0)));
    int holes = 0;
    for (auto _ : state) {
        const DotPortrait p = make_dot_portrait(load_gray(photo_path(), 500), PLATE_W, spec);
        benchmark::DoNotOptimize(steel(p));
        holes = p.info.holes;
    }
    state.counters["holes"] = holes;
}

void BM_ReadPhoto(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(load_gray(photo_path(), 500));
}

void BM_PortraitOnly(benchmark::State& state) {
    const BrightnessGrid gray = load_gray(photo_path(), 500);
    const DotPortraitSpec spec = spec_for_holes(5000);
    for (auto _ : state) benchmark::DoNotOptimize(make_dot_portrait(gray, PLATE_W, spec));
}

void BM_SteelUnion(benchmark::State& state) {
    const DotPortrait p = make_dot_portrait(load_gray(photo_path(), 500), PLATE_W, spec_for_holes(5000));
    for (auto _ : state) benchmark::DoNotOptimize(steel(p));
    state.counters["holes"] = p.info.holes;
}

BENCHMARK(BM_PortraitFromPhoto)
    ->ArgName("positions")
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PortraitOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SteelUnion)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int app_argc = 1;
    QGuiApplication app(app_argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
