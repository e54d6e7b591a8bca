#pragma once
// A whole repaint of the drawing layer made on a worker: everything it reads
// that the window's thread may change meanwhile is held here (the view, the
// state the picture will show). The entities are read through the index,
// which holds them and which every change of the drawing waits to change.
#include <QFuture>
#include <QThreadPool>
#include <QImage>
#include <exception>
#include <functional>
#include <memory>

#include "zorncad/canvas/canvas.h"
#include "zorncad/canvas/layer_painter.h"
#include "zorncad/canvas/layer_state.h"
#include "zorncad/canvas/paint_progress.h"

namespace zorncad::canvas {

struct LayerJob {
    // `rows_ready`: see PaintProgress.
    explicit LayerJob(std::function<void()> rows_ready) : progress(std::move(rows_ready)) {}
    LayerState state;
    std::unique_ptr<LayerPainter> painter;
    LayerFrame frame;
    const EntityIndex* index = nullptr;
    std::uint64_t index_build = 0;  // of `index`, which the kept details follow
    QImage image;                   // painted by the worker
    // What the window shows until then: the rows of `image` finished so far
    // over the picture that stands in for it.
    QImage shown;
    PaintProgress progress;
    std::exception_ptr failure;
    QFuture<void> done;
};

// The thread that runs the repaints, one at a time: the bands are shared
// out from there, and a repaint stopped ends before the next begins.
QThreadPool& layer_pool();

}  // namespace zorncad::canvas
