// Canvas costs on big drawings, painted offscreen into a QImage: a whole
// paint, the repaints for a cursor move, a hover change and a pan step, and
// the per-move queries (object snap plus hit test) and grip lookup, at the fit
// view and zoomed in so that 1 % of the drawing's area is visible; and the
// hover and snap queries over one 2000-letter text.
#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <sys/resource.h>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>

#include "offscreen_app.h"
#include "geom/entities/entity.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/files/dxf_import.h"
#include "zorncad/text/text_build.h"
#include "geom/entities/entity_kinds.h"
#include "geos/build.h"

#include "big_dxf.h"

namespace {

using zorncad::canvas::Canvas;
using zorncad::geom::Pt;

void ensure_app() { ensure_offscreen_app("bench_canvas", true); }

// n entities on a square grid of 1.5-inch cells, cycling through a line, a
// circle, a closed polyline with an arc and an arc.
void fill(zorncad::document::Document& doc, int n) {
    const int side = static_cast<int>(std::ceil(std::sqrt(n)));
    std::vector<zorncad::geom::EntityPtr> ents;
    for (int i = 0; i < n; ++i) {
        const double x = (i % side) * 1.5, y = (i / side) * 1.5;
        switch (i % 4) {
        case 0: ents.push_back(std::make_shared<zorncad::geom::Line>(Pt{x, y}, Pt{x + 1, y + 0.7})); break;
        case 1: ents.push_back(std::make_shared<zorncad::geom::Circle>(Pt{x + 0.5, y + 0.5}, 0.4)); break;
        case 2:
            ents.push_back(
                std::make_shared<zorncad::geom::Poly>(std::vector<Pt>{{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}},
                                                      std::vector<double>{0, 0.3, 0, 0}, true));
            break;
        default: ents.push_back(std::make_shared<zorncad::geom::Arc>(Pt{x + 0.5, y + 0.5}, 0.45, 0.2, 2.5)); break;
        }
    }
    doc.add(ents);
}

struct Scene {
    explicit Scene(int n, bool deep) : canvas(doc), image(1200, 800, QImage::Format_ARGB32_Premultiplied) {
        ensure_app();
        fill(doc, n);
        settle(deep);
    }
    Scene(const std::vector<zorncad::geom::EntityPtr>& ents, bool deep)
        : canvas(doc), image(1200, 800, QImage::Format_ARGB32_Premultiplied) {
        ensure_app();
        doc.add(ents);
        settle(deep);
    }
    // The view, then the index, the cut sides and the kept pictures, as after
    // the first repaints (a big drawing's index and picture are made on workers).
    void settle(bool deep) {
        canvas.resize(1200, 800);
        canvas.zoom_extents();
        if (deep) {
            const auto ext = *doc.extents();
            const double w = (ext.x1 - ext.x0) * 0.1, h = (ext.y1 - ext.y0) * 0.1;
            const double cx = (ext.x0 + ext.x1) / 2, cy = (ext.y0 + ext.y1) / 2;
            canvas.zoom_box(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, 0.0);
        }
        paint();
        canvas.finish_index();
        paint();
        canvas.finish_painting();
        paint();
    }
    void paint() { canvas.render(&image); }
    zorncad::document::Document doc;
    Canvas canvas;
    QImage image;
};

double process_cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A full repaint of the drawing, as after a wheel notch: the scale moves by a
// hair every time, so nothing kept can serve; a big drawing's until the
// picture its worker paints has landed.
void BM_Paint(benchmark::State& state) {
    ensure_app();
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    int i = 0;
    for (auto _ : state) {
        scene.canvas.scale *= (i++ % 2) ? 1.0001 : 1 / 1.0001;
        scene.paint();
        scene.canvas.finish_painting();
        scene.paint();
    }
    state.SetLabel(state.range(1) ? "deep zoom" : "fit");
}

// A repaint for a cursor move that changes nothing in the drawing.
void BM_PaintCursorMove(benchmark::State& state) {
    ensure_app();
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) scene.paint();
    state.SetLabel(state.range(1) ? "deep zoom" : "fit");
}

// A repaint for a move that changes the hovered entity.
void BM_PaintHoverChange(benchmark::State& state) {
    ensure_app();
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    const std::vector<zorncad::geom::EntityPtr>& ents = scene.doc.entities;
    std::size_t i = 0;
    for (auto _ : state) {
        scene.canvas.hover = ents[(i++ * 7919) % ents.size()];
        scene.paint();
    }
    state.SetLabel(state.range(1) ? "deep zoom" : "fit");
}

// A repaint for one step of a middle-button pan, 6 by 3 pixels.
void BM_PaintPan(benchmark::State& state) {
    ensure_app();
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    int i = 0;
    for (auto _ : state) {
        const double step = i++ % 40 < 20 ? 1.0 : -1.0;
        scene.canvas.ox += 6 * step;
        scene.canvas.oy += 3 * step;
        scene.paint();
    }
    state.SetLabel(state.range(1) ? "deep zoom" : "fit");
}

// The DXF of bench_dxf (229k entities) at the fit view, wall time beside the
// processor time of every thread: range(0) 0 is a wheel notch, in and out by
// turns, until the new zoom's picture (painted on the worker: nothing kept
// serves at it) has landed; "hold_ms" and "hold_thread_cpu_ms" the longest
// the window's thread was held by a notch and its first paint, which shows
// the last picture zoomed meanwhile; 1 a full repaint after a layer's colour
// changed (on the worker, until its picture lands; the kept details serve),
// 2 the reference: one walk of the drawing asking every entity for its box,
// the least any look at every entity costs.
void BM_PaintBigDrawing(benchmark::State& state) {
    ensure_app();
    static const std::vector<zorncad::geom::EntityPtr> big = [] {
        if (!ensure_big_dxf(BENCH_DXF_FILE)) throw std::runtime_error("cannot make " BENCH_DXF_FILE);
        return zorncad::files::import_dxf(QStringLiteral(BENCH_DXF_FILE)).entities;
    }();
    Scene scene(big, false);
    // The exact cut sides, and their picture.
    scene.canvas.finish_cut_sides();
    scene.paint();
    scene.canvas.finish_painting();
    scene.paint();
    zorncad::document::Layer* layer = scene.doc.layers.find("CUT");
    const std::string colour = layer->color;
    const QPointF centre(scene.canvas.width() / 2.0, scene.canvas.height() / 2.0);
    const int kind = static_cast<int>(state.range(0));
    int i = 0;
    double hold_ms = 0, hold_thread_cpu_ms = 0;  // the worst of the notches
    for (auto _ : state) {
        const bool odd = i++ % 2 != 0;
        if (kind == 0) {
            const auto start = std::chrono::steady_clock::now();
            const double thread_start = thread_cpu_ms();
            scene.canvas.zoom_at(odd ? 1 / 1.2 : 1.2, centre);
            scene.paint();
            const std::chrono::duration<double, std::milli> held = std::chrono::steady_clock::now() - start;
            hold_ms = std::max(hold_ms, held.count());
            hold_thread_cpu_ms = std::max(hold_thread_cpu_ms, thread_cpu_ms() - thread_start);
            scene.canvas.finish_painting();
            scene.paint();
        } else if (kind == 1) {
            layer->color = odd ? colour : "#fefefe";
            scene.paint();
            scene.canvas.finish_painting();
            scene.paint();
        } else {
            zorncad::geom::Box walked;
            for (const zorncad::geom::EntityPtr& e : scene.doc.entities) walked = base::merged(walked, e->bbox());
            benchmark::DoNotOptimize(walked);
        }
    }
    if (kind == 0) {
        state.counters["hold_ms"] = hold_ms;
        state.counters["hold_thread_cpu_ms"] = hold_thread_cpu_ms;
    }
    const char* const labels[] = {"wheel notch", "full repaint, layer colour changed", "reference: walk"};
    state.SetLabel(labels[kind]);
}
BENCHMARK(BM_PaintBigDrawing)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The Cut Check's markers over a drawing of 50,000 entities at the fit view:
// range(0) markers, one small square per grid cell (0 is the reference: the
// same repaint without markers; 400,000 about what the check of the DXF of
// bench_dxf finds); range(1) 1 for a full repaint as after a wheel notch, 0
// for a cursor move. "shapes_ms" is the check's worker making the markers'
// shapes, "hand_ms" the window's thread taking them over and painting them
// the first time.
void BM_PaintMarkers(benchmark::State& state) {
    ensure_app();
    Scene scene(50000, false);
    const int count = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(count)));
    std::vector<geos::Geometry> markers;
    for (int i = 0; i < count; ++i) {
        const double x = (i % side) * 1.5 * 224 / side, y = (i / side) * 1.5 * 224 / side;
        const std::vector<Pt> ring{{x, y}, {x + 0.05, y}, {x + 0.05, y + 0.05}, {x, y + 0.05}, {x, y}};
        markers.push_back(geos::polygon(ring));
    }
    const auto made = std::chrono::steady_clock::now();
    zorncad::canvas::MarkerShapes shapes = zorncad::canvas::marker_shapes(markers);
    const auto handed = std::chrono::steady_clock::now();
    scene.canvas.set_markers(std::move(shapes));
    scene.paint();
    const auto painted = std::chrono::steady_clock::now();
    state.counters["shapes_ms"] = std::chrono::duration<double, std::milli>(handed - made).count();
    state.counters["hand_ms"] = std::chrono::duration<double, std::milli>(painted - handed).count();
    const bool full = state.range(1) != 0;
    int i = 0;
    for (auto _ : state) {
        if (full) scene.canvas.scale *= (i++ % 2) ? 1.0001 : 1 / 1.0001;
        scene.paint();
        scene.canvas.finish_painting();
        scene.paint();
    }
    state.SetLabel(full ? "full repaint" : "cursor move");
}
BENCHMARK(BM_PaintMarkers)
    ->ArgsProduct({{0, 10000, 100000, 400000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// A messy drawing just opened: range(0) 0 is 450,000 overlapping squares, 1
// 100,000 coincident LINEs, 2 one closed polyline of 2,000 points that
// crosses itself 1,000,000 times, 3 a sheet of 5,000 part-number texts (more
// than the index keeps apart, so they are laid out to build it). Each figure
// ending in _ms but walk_ms and the waits is one hold of the window's thread. "window_ms" is the fit, asking
// for the cut sides and the first paint (only the background while a big
// drawing's index is built on a worker); "index_wait_ms" the wait for that
// index, "paint_ms" the first paint of the drawing after it (a big drawing's
// picture is then painted on a worker, and this paint shows none yet),
// "picture_ms" the time until the picture is complete ("paint_cpu_ms" the
// processor time of the whole process over it, its painting helpers and
// the cut-side worker included); "worker_ms"
// the wait after that for the cut sides made on the canvas's
// worker; "window_cpu_ms" the processor
// time of the whole process over the window's part (its painting helpers, and
// the cut-side worker once it starts); "sides_paint_ms" the repaint once the
// cut sides have arrived ("sides_paint_thread_cpu_ms" the window thread's
// processor time over it), "sides_picture_ms" the time until the picture in
// the sides' colours is complete; "add_ms" adding the entities alone;
// "add_thread_cpu_ms" and "window_thread_cpu_ms" the processor time of the
// window's thread alone over each (on a busy machine the wall times also
// hold waits for helper threads to be scheduled); "walk_ms" the reference:
// one walk of the drawing on the window's thread asking every entity for its
// box, the least that any look at every entity costs; "peak_MiB" the
// process's high-water mark (run one kind per process to read it for that kind).
std::vector<zorncad::geom::EntityPtr> messy_drawing(int kind) {
    std::vector<zorncad::geom::EntityPtr> ents;
    if (kind == 0) {
        for (int i = 0; i < 450000; ++i) {
            const double x = (i % 700) * 0.3, y = (i / 700) * 0.3;
            ents.push_back(std::make_shared<zorncad::geom::Poly>(
                std::vector<Pt>{{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}}, std::nullopt, true));
        }
    } else if (kind == 1) {
        for (int i = 0; i < 100000; ++i) ents.push_back(std::make_shared<zorncad::geom::Line>(Pt{0, 0}, Pt{10, 0}));
    } else if (kind == 2) {
        // A thousand strokes across, then a thousand down: each crosses
        // every stroke of the other kind.
        std::vector<Pt> pts;
        for (int i = 0; i < 1000; ++i) pts.push_back({(i % 2) * 40.0, i * 0.04});
        for (int i = 0; i < 1000; ++i) pts.push_back({i * 0.04, (i % 2) * 40.0});
        ents.push_back(std::make_shared<zorncad::geom::Poly>(std::move(pts), std::nullopt, true));
    } else {
        for (int i = 0; i < 5000; ++i)
            ents.push_back(std::make_shared<zorncad::geom::Text>(
                zorncad::geom::Record{{"text", "P-" + std::to_string(10000 + i)}, {"height", 0.25}},
                zorncad::geom::Affine::translate((i % 100) * 2.0, (i / 100) * 0.5)));
    }
    return ents;
}

void BM_OpenMessy(benchmark::State& state) {
    ensure_app();
    const int kind = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The reference walks a copy of the drawing of its own: a text keeps
        // the outline a walk lays out, which the drawing's own must still do.
        const auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
        {
            const std::vector<zorncad::geom::EntityPtr> copy = messy_drawing(kind);
            const auto w0 = std::chrono::steady_clock::now();
            zorncad::geom::Box walked;
            for (const zorncad::geom::EntityPtr& e : copy) walked = base::merged(walked, e->bbox());
            benchmark::DoNotOptimize(walked);
            state.counters["walk_ms"] = ms(w0, std::chrono::steady_clock::now());
        }
        std::vector<zorncad::geom::EntityPtr> ents = messy_drawing(kind);
        zorncad::document::Document doc;
        Canvas canvas(doc);
        canvas.resize(1200, 800);
        QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
        const auto t0 = std::chrono::steady_clock::now();
        const double thread0 = thread_cpu_ms();
        doc.add(ents);
        const auto t1 = std::chrono::steady_clock::now();
        const double cpu1 = process_cpu_ms(), thread1 = thread_cpu_ms();
        canvas.zoom_extents();
        benchmark::DoNotOptimize(canvas.side_table());
        canvas.render(&image);
        const auto t2 = std::chrono::steady_clock::now();
        const double cpu2 = process_cpu_ms(), thread2 = thread_cpu_ms();
        // One repaint: how long the window's thread is held, and when the
        // picture the workers paint meanwhile has landed.
        struct Paint {
            double hold_ms, hold_thread_cpu_ms, picture_ms, cpu_ms;
        };
        const auto paint = [&] {
            const auto a = std::chrono::steady_clock::now();
            const double thread_a = thread_cpu_ms(), cpu_a = process_cpu_ms();
            canvas.render(&image);
            const auto b = std::chrono::steady_clock::now();
            const double thread_b = thread_cpu_ms();
            canvas.finish_painting();
            canvas.render(&image);
            return Paint{ms(a, b), thread_b - thread_a, ms(a, std::chrono::steady_clock::now()),
                         process_cpu_ms() - cpu_a};
        };
        canvas.finish_index();
        const auto p0 = std::chrono::steady_clock::now();
        const Paint first = paint();
        const auto p2 = std::chrono::steady_clock::now();
        canvas.finish_cut_sides();
        const auto t3 = std::chrono::steady_clock::now();
        const Paint sides = paint();
        state.counters["sides_paint_ms"] = sides.hold_ms;
        state.counters["sides_paint_thread_cpu_ms"] = sides.hold_thread_cpu_ms;
        state.counters["sides_picture_ms"] = sides.picture_ms;
        state.counters["picture_ms"] = first.picture_ms;
        state.counters["add_ms"] = ms(t0, t1);
        state.counters["add_thread_cpu_ms"] = thread1 - thread0;
        state.counters["window_ms"] = ms(t1, t2);
        state.counters["window_cpu_ms"] = cpu2 - cpu1;
        state.counters["window_thread_cpu_ms"] = thread2 - thread1;
        state.counters["index_wait_ms"] = ms(t2, p0);
        state.counters["paint_ms"] = first.hold_ms;
        state.counters["paint_thread_cpu_ms"] = first.hold_thread_cpu_ms;
        state.counters["paint_cpu_ms"] = first.cpu_ms;
        state.counters["worker_ms"] = ms(p2, t3);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024.0;
    const char* const labels[] = {"450k overlapping squares", "100k coincident lines",
                                  "polyline crossing itself 10^6 times", "5,000 texts"};
    state.SetLabel(labels[kind]);
}
BENCHMARK(BM_OpenMessy)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SnapAndHit(benchmark::State& state) {
    ensure_app();
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    const Pt centre = scene.canvas.s2w(QPointF(600, 400));
    int i = 0;
    for (auto _ : state) {
        const Pt wp{centre.x + 0.01 * (i % 50), centre.y};
        ++i;
        benchmark::DoNotOptimize(scene.canvas.find_snap(wp));
        benchmark::DoNotOptimize(scene.canvas.hit(wp));
    }
    state.SetLabel(state.range(1) ? "deep zoom" : "fit");
}

void BM_GripAt(benchmark::State& state) {
    ensure_app();
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    std::vector<std::string> ids;
    for (std::size_t k = 0; k < scene.doc.entities.size() && ids.size() < 40; k += 7)
        ids.push_back(scene.doc.entities[k]->id);
    scene.canvas.set_selection(ids);
    for (auto _ : state) benchmark::DoNotOptimize(scene.canvas.grip_at(QPointF(600, 400)));
    state.SetLabel(state.range(1) ? "deep zoom" : "fit");
}

// The first cursor move after a change of the document: the index compares
// the entity list with its own and follows what changed.
void BM_FirstMoveAfterEdit(benchmark::State& state) {
    ensure_app();
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    const Pt centre = scene.canvas.s2w(QPointF(600, 400));
    for (auto _ : state) {
        scene.canvas.doc_changed();
        benchmark::DoNotOptimize(scene.canvas.find_snap(centre));
    }
    state.SetLabel(state.range(1) ? "deep zoom" : "fit");
}

// Hover queries over a text of 2000 letters in 40 lines, half an inch high,
// filling the view: range(0) 0 asks hit() alone, 1 object snap and hit()
// together. The cursor walks across the text, in and out of the letters.
void BM_HitText(benchmark::State& state) {
    ensure_app();
    const std::string pattern = "PLASMA CUT SIGN 0123456789 OPEN BAR & GRILL WELCOME";
    std::string words;
    for (int i = 0; i < 2000; ++i) words += (i > 0 && i % 50 == 0) ? '\n' : pattern[i % pattern.size()];
    zorncad::document::Document doc;
    doc.add({std::make_shared<zorncad::geom::Text>(
        zorncad::geom::Record{{"text", words}, {"family", "Arial"}, {"height", 0.5}})});
    Canvas canvas(doc);
    canvas.resize(1200, 800);
    canvas.zoom_extents();
    const auto ext = *doc.extents();
    const bool snap = state.range(0) != 0;
    int i = 0;
    for (auto _ : state) {
        const Pt wp{ext.x0 + (ext.x1 - ext.x0) * (i % 97) / 97.0, ext.y0 + (ext.y1 - ext.y0) * (i % 89) / 89.0};
        ++i;
        if (snap) benchmark::DoNotOptimize(canvas.find_snap(wp));
        benchmark::DoNotOptimize(canvas.hit(wp));
    }
    state.SetLabel(snap ? "snap and hit" : "hit");
}
BENCHMARK(BM_HitText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : {1000, 10000, 50000, 200000})
        for (int deep : {0, 1}) b->Args({n, deep});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Paint)->Apply(sizes);
BENCHMARK(BM_PaintCursorMove)->Apply(sizes);
BENCHMARK(BM_PaintHoverChange)->Apply(sizes);
BENCHMARK(BM_PaintPan)->Apply(sizes);
BENCHMARK(BM_SnapAndHit)->Apply(sizes);
BENCHMARK(BM_GripAt)->Apply(sizes);
BENCHMARK(BM_FirstMoveAfterEdit)->Apply(sizes);

}  // namespace
