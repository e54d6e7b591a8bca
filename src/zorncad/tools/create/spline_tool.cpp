/*
 * Collects points in pts and turns them into a curve at finish; until then paint rebuilds a
 * preview from the same points, so undo needs only to drop the last one. The preview is drawn
 * open, even if the curve is then closed.
 */
#include "zorncad/tools/create/spline_tool.h"

#include <QPainter>

#include "zorncad/canvas/canvas.h"
#include "geom/entities/entity_poly.h"
#include "geom/edit/splines.h"
#include "zorncad/tools/typed_input.h"

namespace zorncad::tools {

SplineTool::SplineTool(canvas::Canvas& cv) : Tool(cv, "Spline") {}

std::string SplineTool::prompt() const {
    if (pts.empty()) return "Click first point";
    return "Click points the curve passes through  [C=close, U=undo, Enter=done]";
}

bool SplineTool::on_text(const std::string& s) {
    const std::string k = typed_letter(s);
    // With fewer than three points C is not taken and the function returns false.
    if (k == "c" && pts.size() >= 3) {
        finish(true);
        return true;
    }
    if (k == "u" && !pts.empty()) {
        pts.pop_back();
        return true;
    }
    return false;
}

void SplineTool::finish(bool closed) {
    if (pts.size() >= 2) add({geom::spline_entity(pts, closed, layer())});
    done();
}

void SplineTool::paint(QPainter& qp) {
    // A copy, so the cursor position never becomes a vertex of the finished curve.
    std::vector<Pt> through = pts;
    if (cur) through.push_back(*cur);
    if (through.size() >= 2)
        draw_ents(qp, {std::make_shared<geom::Poly>(geom::catmull_rom(through, false, 12), std::nullopt, false)});
    qp.setPen(pen(QColor(255, 255, 255, 90), 1, Qt::DotLine));
    for (std::size_t i = 0; i + 1 < through.size(); ++i)
        qp.drawLine(QPointF(through[i].x, through[i].y), QPointF(through[i + 1].x, through[i + 1].y));
}

}  // namespace zorncad::tools
