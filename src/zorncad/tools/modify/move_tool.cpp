/*
 * Shifts the selection by the vector between two clicks, with to giving the same shift to the
 * preview and the final change.
 */
#include "zorncad/tools/modify/move_tool.h"

namespace zorncad::tools {

MoveTool::MoveTool(canvas::Canvas& cv) : MoveTool(cv, "Move") {}

MoveTool::MoveTool(canvas::Canvas& cv, std::string name) : XformTool(cv, std::move(name)) {}

std::string MoveTool::prompt() const { return pts.empty() ? "Specify base point" : "Specify destination (or @dx,dy)"; }

// Needs a base point in pts: base (1,2) and p (4,6) give a shift of (3,4).
geom::Affine MoveTool::to(Pt p) const { return geom::Affine::translate(p.x - pts.front().x, p.y - pts.front().y); }

void MoveTool::on_point(Pt p) {
    if (pts.empty()) {
        pts.push_back(p);
        return;
    }
    apply(to(p), QString::fromStdString(NAME));
    done();
}

void MoveTool::paint(QPainter& qp) {
    if (pts.empty() || !cur) return;
    rubber(qp, pts.front(), *cur);
    ghost(qp, to(*cur));
}

}  // namespace zorncad::tools
