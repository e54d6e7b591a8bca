#pragma once
// A whole repaint of the drawing layer made on a worker: everything it reads
// that the window's thread may change meanwhile is held here (the entity
// list as it was, the view, the state the picture will show).
#include <QFuture>
#include <QImage>
#include <exception>
#include <memory>
#include <vector>

#include "zorncad/canvas/canvas.h"
#include "zorncad/canvas/layer_painter.h"
#include "zorncad/canvas/layer_state.h"

namespace zorncad::canvas {

struct LayerJob {
    LayerState state;
    std::vector<geom::EntityPtr> entities;
    std::unique_ptr<LayerPainter> painter;  // reads `entities`: declared after them, so it goes first
    LayerFrame frame;
    const EntityIndex* index = nullptr;
    QImage image;  // painted by the worker
    QImage shown;  // what the window shows until then
    std::exception_ptr failure;
    QFuture<void> done;
};

}  // namespace zorncad::canvas
