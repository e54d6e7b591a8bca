/*
 * Adds a shape from two picks, using make for both the preview and the final entity so that they
 * follow the same rule.
 */
#include "zorncad/tools/two_click_tool.h"

#include "zorncad/canvas/canvas.h"

namespace zorncad::tools {

void TwoClickTool::on_point(Pt p) {
    if (pts.empty()) {
        pts.push_back(p);
        return;
    }
    // A refusal returns before done, keeping pts[0] for another try.
    if (const std::string why = refusal(p); !why.empty()) {
        emit cv.message(QString::fromStdString(why));
        return;
    }
    add({make(p)});
    done();
}

void TwoClickTool::paint(QPainter& qp) {
    if (pts.empty() || !cur) return;
    draw_ents(qp, {make(*cur)});
}

}  // namespace zorncad::tools
