// The ghosts of the paint pass: the selection at its dragged place and the
// entity under a grip edit, stroked in pixels and clipped to the view.
#include <QPainter>

#include "zorncad/annotate/grips.h"
#include "zorncad/canvas/canvas.h"
#include "geom/entities/drill.h"
#include "geom/core/paths.h"
#include "zorncad/canvas/layer_painter.h"

namespace zorncad::canvas {
namespace {

// The move ghost shows at most this many selected entities.
constexpr std::size_t GHOST_LIMIT = 400;

}  // namespace

void Canvas::paint_move_ghost(QPainter& qp) {
    if (!drag || !drag->active) return;
    const geom::Affine M = geom::Affine::translate(cur_w.x - drag->base.x, cur_w.y - drag->base.y);
    // One pixel wide: the width the painter strokes, dashes included, without
    // first building an outline of the stroke, which for a selected text of
    // thousands of letters costs a tenth of a second per move.
    const QPen pen = ghost_pen(PREVIEW, 1.0, Qt::DashLine);
    const QRectF keep = keep_box();
    const qreal dpr = qp.device()->devicePixelRatioF();
    qp.setBrush(Qt::NoBrush);
    std::size_t count = 0;
    for (const EntityPtr& e : selected()) {
        if (count++ == GHOST_LIMIT) break;
        stroke_world_paths(qp, e->transformed(M)->paths(), pen, {scale, ox, oy}, keep, dpr);
    }
}

void Canvas::paint_grip_ghost(QPainter& qp) {
    if (!grip_drag) return;
    std::vector<geom::Path> ghost;
    try {
        ghost = annotate::apply_grip(*grip_drag->ent, grip_drag->key, cur_w, grip_drag->base)->paths();
    } catch (const std::exception&) {
        return;  // a grip that cannot be applied here shows no ghost
    }
    qp.setBrush(Qt::NoBrush);
    stroke_world_paths(qp, ghost, ghost_pen(PREVIEW, 1.4, Qt::DashLine), {scale, ox, oy}, keep_box(),
                       qp.device()->devicePixelRatioF());
}

}  // namespace zorncad::canvas
