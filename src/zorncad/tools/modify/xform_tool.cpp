#include "zorncad/tools/modify/xform_tool.h"

#include <QPainter>
#include <QTransform>

#include "geom/entities/entity_text.h"
#include "zorncad/canvas/canvas.h"

namespace zorncad::tools {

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
    draw_ents(qp, images);
    if (texts.empty()) return;
    // A text's image is its own outline under M: drawn from the path the
    // canvas keeps for the text rather than laid out anew on every move.
    qp.save();
    qp.setTransform(QTransform(M.a, M.b, M.c, M.d, M.e, M.f), true);
    for (const geom::EntityPtr& text : texts) qp.drawPath(cv.qpath(text));
    qp.restore();
}

void XformTool::apply(const geom::Affine& M, const QString& label) {
    if (canvas::CanvasHost* host = cv.host()) host->transform_selection(M, label, COPY);
}

}  // namespace zorncad::tools
