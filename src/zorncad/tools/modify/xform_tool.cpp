#include "zorncad/tools/modify/xform_tool.h"

#include <QPainter>
#include <QTransform>

#include "geom/entities/entity_text.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/tools/option_row.h"

namespace zorncad::tools {

XformTool::XformTool(canvas::Canvas& cv, std::string name) : XformTool(cv, std::move(name), {}) {}

XformTool::XformTool(canvas::Canvas& cv, std::string name, std::vector<OptionRow> options)
    : Tool(cv, std::move(name), true, std::move(options)) {}

void XformTool::ghost(QPainter& qp, const geom::Affine& M) const {
    std::vector<geom::EntityPtr> images;
    std::vector<geom::EntityPtr> texts;
    for (const geom::EntityPtr& e : cv.selected()) {
        if (images.size() + texts.size() == GHOST_LIMIT) break;
        if (e->is<geom::Text>()) {
            texts.push_back(e);
        } else {
            images.push_back(e->transformed(M));
        }
    }
    // One pixel wide, the width the painter strokes without first building
    // an outline of the stroke: a large selection's ghost stays cheap.
    qp.setPen(pen(canvas::PREVIEW, 1.0));
    qp.setBrush(Qt::NoBrush);
    for (const geom::EntityPtr& image : images) qp.drawPath(canvas::entity_qpath(*image));
    if (texts.empty()) return;
    // A text's image is its own outline under M. The outline is kept in the
    // screen pixels of the view it was flattened in, so each move only maps
    // it by M as seen on the screen: view^-1, then M, then view again.
    const QTransform view = qp.transform();
    const std::vector<QPolygonF>& outline = text_outline(view, texts);
    qp.save();
    qp.setTransform(view.inverted() * QTransform(M.a, M.b, M.c, M.d, M.e, M.f) * view);
    for (const QPolygonF& line : outline) qp.drawPolyline(line);
    qp.restore();
}

const std::vector<QPolygonF>& XformTool::text_outline(const QTransform& view,
                                                      const std::vector<geom::EntityPtr>& texts) const {
    if (text_ghost_.view == view && text_ghost_.texts == texts) return text_ghost_.outline;
    text_ghost_.view = view;
    text_ghost_.texts = texts;
    text_ghost_.outline.clear();
    for (const geom::EntityPtr& text : texts)
        for (QPolygonF& line : cv.qpath(text).toSubpathPolygons(view)) text_ghost_.outline.push_back(std::move(line));
    return text_ghost_.outline;
}

void XformTool::apply(const geom::Affine& M, const QString& label) {
    if (canvas::CanvasHost* host = cv.host()) host->transform_selection(M, label, COPY);
}

}  // namespace zorncad::tools
