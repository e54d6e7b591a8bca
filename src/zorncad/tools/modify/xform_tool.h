#pragma once
// The base of the tools that move the selection as a whole (Move, Copy,
// Rotate, Scale, Mirror, Scale to Size, Align Edge): they need a selection,
// preview it under the transform being chosen, and change the drawing only by
// handing one transform to the window's transform_selection, one undo step each.
#include <QPolygonF>
#include <QString>
#include <QTransform>
#include <cstddef>
#include <vector>

#include "geom/core/affine.h"
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class XformTool : public Tool {
public:
    // The preview shows at most this many selected entities, so that a cursor
    // move costs the same however large the selection; the transform itself
    // always takes the whole editable selection.
    static constexpr std::size_t GHOST_LIMIT = 500;

    XformTool(canvas::Canvas& cv, std::string NAME);
    XformTool(canvas::Canvas& cv, std::string NAME, std::vector<OptionRow> OPTIONS);

    // What apply asks for: transformed copies (true) or the entities moved in place.
    bool COPY = false;

    // Draws the first GHOST_LIMIT selected entities, in drawing order, under M.
    void ghost(QPainter& qp, const geom::Affine& M) const;
    // Hands M (world inches) to the window's transform_selection with COPY.
    void apply(const geom::Affine& M, const QString& label);

private:
    // The selected texts' outlines flattened once to screen polylines for the
    // view they were made in: a text of thousands of letters is a path of
    // some hundred thousand curve segments, too costly to flatten and stroke
    // anew on every cursor move.
    struct TextGhost {
        QTransform view;
        std::vector<geom::EntityPtr> texts;
        std::vector<QPolygonF> outline;
    };
    const std::vector<QPolygonF>& text_outline(const QTransform& view, const std::vector<geom::EntityPtr>& texts) const;
    mutable TextGhost text_ghost_;
};

}  // namespace zorncad::tools
