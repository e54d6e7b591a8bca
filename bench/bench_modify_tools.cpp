// Modify tool costs: the Offset, Notch and Move previews for one cursor move
// (the move plus the world paint) on a 10k-vertex polyline and on a 2000-letter
// text, steady (the shape and the options unchanged) and cold (a new option
// value each move); and moving a whole selection of n entities in place,
// which must stay one undo step and linear in n.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <numbers>
#include <nlohmann/json.hpp>

#include "offscreen_app.h"
#include "geom/entities/entity_kinds.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/selection_commands.h"
#include "zorncad/text/text_build.h"
#include "zorncad/tools/modify/offset_tool.h"
#include "zorncad/tools/tool.h"
#include "zorncad/tools/tools_registry.h"

namespace {

using zorncad::geom::Pt;
namespace geom = zorncad::geom;

void ensure_app() { ensure_offscreen_app("bench_modify_tools", true); }

// A closed wavy ring of 10 000 vertices around (10, 10), radius about 8.
geom::EntityPtr wavy_ring() {
    constexpr int n = 10000;
    std::vector<Pt> pts;
    pts.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        const double r = 8 + 0.05 * std::sin(200 * a);
        pts.push_back({10 + r * std::cos(a), 10 + r * std::sin(a)});
    }
    return std::make_shared<geom::Poly>(pts, std::nullopt, true);
}

// 2000 letters in 40 lines of 50, half an inch high.
geom::EntityPtr long_text() {
    const std::string pattern = "PLASMA CUT SIGN 0123456789 OPEN BAR & GRILL WELCOME";
    std::string words;
    for (int i = 0; i < 2000; ++i) words += (i > 0 && i % 50 == 0) ? '\n' : pattern[i % pattern.size()];
    return std::make_shared<geom::Text>(geom::Record{{"text", words}, {"family", "Arial"}, {"height", 0.5}});
}

// A point on the entity's outline: the start of its first segment.
Pt on_outline(const geom::EntityPtr& e) { return geom::start(e->paths().front().segs.front()); }

// Made first in a Scene, so that the application exists before its canvas.
struct AppReady {
    AppReady() { ensure_app(); }
};

struct Scene {
    explicit Scene(geom::EntityPtr shape) : canvas(doc), image(1200, 800, QImage::Format_ARGB32_Premultiplied) {
        doc.add({shape});
        canvas.resize(1200, 800);
        canvas.zoom_extents();
        edge = on_outline(shape);
    }
    std::shared_ptr<zorncad::tools::Tool> start(const std::string& name) {
        tool = zorncad::tools::make_tool(name, canvas);
        canvas.set_tool(tool);
        return tool;
    }
    // One cursor move as the canvas handles it: the tool hears it and the
    // world preview is painted, antialiased as in the window.
    void move_to(Pt p) {
        tool->on_move(p);
        image.fill(Qt::transparent);
        QPainter qp(&image);
        qp.setRenderHint(QPainter::Antialiasing, true);  // as the canvas paints
        qp.setTransform(canvas.world_transform());
        tool->paint(qp);
    }
    AppReady app;
    zorncad::document::Document doc;
    zorncad::canvas::Canvas canvas;
    QImage image;
    Pt edge;
    std::shared_ptr<zorncad::tools::Tool> tool;
};

geom::EntityPtr shape_for(int which) { return which == 0 ? wavy_ring() : long_text(); }
const char* shape_name(int which) { return which == 0 ? "10k-vertex polyline" : "2000-letter text"; }

// Offset preview on the GUI thread; range(1) 1: a new distance every move,
// whose offsets are then made by workers while the move returns at once.
void BM_OffsetPreviewPerMove(benchmark::State& state) {
    Scene scene(shape_for(static_cast<int>(state.range(0))));
    const bool cold = state.range(1) != 0;
    auto tool = scene.start("Offset");
    auto* offset = dynamic_cast<zorncad::tools::OffsetTool*>(tool.get());
    scene.canvas.feed_point(scene.edge);
    const Pt sides[2] = {{scene.edge.x + 0.3, scene.edge.y + 0.3}, {scene.edge.x - 0.3, scene.edge.y - 0.3}};
    long long i = 0;
    if (!cold) {
        // Both sides made and painted once: the timed moves are the ones that follow.
        for (const Pt side : sides) {
            offset->result(side);
            scene.move_to(side);
        }
    }
    for (auto _ : state) {
        if (cold) tool->set_opt("dist", 0.1 + 1e-6 * static_cast<double>(++i % 100000));
        scene.move_to(sides[i++ % 2]);
    }
    state.SetLabel(std::string(shape_name(static_cast<int>(state.range(0)))) + (cold ? ", cold" : ", steady"));
}
BENCHMARK(BM_OffsetPreviewPerMove)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// How long a new distance takes until its offset can be shown (worker time).
void BM_OffsetPreviewReady(benchmark::State& state) {
    Scene scene(shape_for(static_cast<int>(state.range(0))));
    auto tool = scene.start("Offset");
    auto* offset = dynamic_cast<zorncad::tools::OffsetTool*>(tool.get());
    scene.canvas.feed_point(scene.edge);
    const Pt outside{scene.edge.x + 0.3, scene.edge.y + 0.3};
    long long i = 0;
    for (auto _ : state) {
        tool->set_opt("dist", 0.1 + 1e-6 * static_cast<double>(++i % 100000));
        benchmark::DoNotOptimize(offset->result(outside));
    }
    state.SetLabel(shape_name(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_OffsetPreviewReady)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Notch preview at points along the shape's edge.
void BM_NotchPreviewPerMove(benchmark::State& state) {
    Scene scene(shape_for(static_cast<int>(state.range(0))));
    scene.start("Notch");
    const Pt along[2] = {scene.edge, {scene.edge.x + 1e-4, scene.edge.y}};
    scene.move_to(along[0]);  // the shape's area is made once, on arrival
    long long i = 0;
    for (auto _ : state) scene.move_to(along[i++ % 2]);
    state.SetLabel(shape_name(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_NotchPreviewPerMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Move preview with the shape selected: the ghost under the cursor's offset.
void BM_MovePreviewPerMove(benchmark::State& state) {
    Scene scene(shape_for(static_cast<int>(state.range(0))));
    scene.canvas.select_all();
    scene.start("Move");
    scene.canvas.feed_point(scene.edge);
    long long i = 0;
    for (auto _ : state) scene.move_to({scene.edge.x + 0.01 * static_cast<double>(++i % 100), scene.edge.y + 0.5});
    state.SetLabel(shape_name(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_MovePreviewPerMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A drag of the selected shape by the mouse: the whole canvas painted with
// the selection's ghost at the cursor's offset, as the window repaints per move.
void BM_DragGhostPerMove(benchmark::State& state) {
    Scene scene(shape_for(static_cast<int>(state.range(0))));
    scene.canvas.select_all();
    scene.canvas.drag = zorncad::canvas::Drag{scene.canvas.w2s(scene.edge), scene.edge, true};
    QImage screen(scene.canvas.size(), QImage::Format_ARGB32_Premultiplied);
    long long i = 0;
    for (auto _ : state) {
        scene.canvas.cur_w = {scene.edge.x + 0.01 * static_cast<double>(++i % 100), scene.edge.y + 0.5};
        scene.canvas.render(&screen);
    }
    state.SetLabel(shape_name(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_DragGhostPerMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The in-place move of a selection of n lines: time per move and undo steps
// taken. Each move is undone untimed, so every move starts from the same drawing.
void BM_MoveSelection(benchmark::State& state) {
    ensure_app();
    const int n = static_cast<int>(state.range(0));
    zorncad::document::Document doc;
    zorncad::canvas::Canvas canvas(doc);
    std::vector<geom::EntityPtr> lines;
    std::vector<std::string> ids;
    for (int i = 0; i < n; ++i) {
        lines.push_back(std::make_shared<geom::Line>(Pt{i * 0.01, 0}, Pt{i * 0.01, 1}));
        ids.push_back(lines.back()->id);
    }
    doc.add(lines);
    canvas.set_selection(ids);
    QSettings settings(QStringLiteral("/dev/null"), QSettings::IniFormat);
    zorncad::commands::SelectionCommands selection({canvas, doc, settings});
    const std::size_t steps = doc.undo_stack.size();
    long long moves = 0;
    std::size_t steps_taken = 0;
    for (auto _ : state) {
        selection.transform_selection(geom::Affine::translate(0.5, 0), QStringLiteral("Move"));
        state.PauseTiming();
        steps_taken += doc.undo_stack.size() - steps;
        doc.undo();
        ++moves;
        state.ResumeTiming();
    }
    state.counters["undo steps per move"] =
        static_cast<double>(steps_taken) / static_cast<double>(std::max(1LL, moves));
    state.SetComplexityN(n);
}
BENCHMARK(BM_MoveSelection)->Arg(5000)->Arg(12500)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
