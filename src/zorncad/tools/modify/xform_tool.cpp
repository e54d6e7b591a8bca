#include "zorncad/tools/modify/xform_tool.h"

#include "zorncad/canvas/canvas.h"

namespace zorncad::tools {

XformTool::XformTool(canvas::Canvas& cv, std::string name, std::vector<OptionRow> options)
    : Tool(cv, std::move(name), true, std::move(options)) {}

void XformTool::ghost(QPainter& qp, const geom::Affine& M) const {
    std::vector<geom::EntityPtr> images;
    for (const geom::EntityPtr& e : cv.selected()) {
        if (images.size() == GHOST_LIMIT) break;
        images.push_back(e->transformed(M));
    }
    draw_ents(qp, images);
}

void XformTool::apply(const geom::Affine& M, const QString& label) {
    if (canvas::CanvasHost* host = cv.host()) host->transform_selection(M, label, COPY);
}

}  // namespace zorncad::tools
