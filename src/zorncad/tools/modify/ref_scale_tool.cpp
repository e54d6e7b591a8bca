/*
 * Collects two points, then turns a typed length into a scaling of the selection. The number of
 * points in pts is the tool's state, on which the prompt, the anchor, clicks and typed input
 * branch. segment() feeds both paint hooks, with the cursor standing in for the second end until
 * that is clicked.
 */
#include "zorncad/tools/modify/ref_scale_tool.h"

#include <QPainter>

#include "base/numbers.h"
#include "geom/edit/reference_scale.h"
#include "zorncad/canvas/canvas.h"

namespace zorncad::tools {

RefScaleTool::RefScaleTool(canvas::Canvas& cv) : XformTool(cv, "Scale to Size") {}

std::string RefScaleTool::prompt() const {
    if (pts.empty()) return "Click the FIRST end of a known distance";
    if (pts.size() == 1) return "Click the SECOND end";
    return "Type what that distance should really be, Enter";
}

std::optional<Pt> RefScaleTool::anchor() const {
    if (pts.size() == 1) return pts.front();
    return std::nullopt;
}

void RefScaleTool::on_point(Pt p) {
    if (pts.size() < 2) pts.push_back(p);
}

bool RefScaleTool::on_text(const std::string& s) {
    const std::optional<double> v = num(s);
    if (!v || pts.size() < 2) return false;
    const double real_len = cv.to_in(*v);
    // When ref_scale() yields nothing, the selection stays as it is and no message is sent, but
    // the tool ends all the same.
    if (const std::optional<geom::Affine> M = geom::ref_scale(pts[0], pts[1], real_len)) {
        apply(*M, QStringLiteral("Scale to size"));
        // Ends 2 inches apart and a true length of 5 inches give 5 / 2 = 2.5.
        const double f = real_len / geom::dist(pts[0], pts[1]);
        emit cv.message(QString::fromStdString("Scaled x" + base::format_fixed(f, 5)));
    }
    done();
    return true;
}

std::optional<std::pair<Pt, Pt>> RefScaleTool::segment() const {
    if (pts.size() >= 2) return std::make_pair(pts[0], pts[1]);
    if (pts.size() == 1 && cur) return std::make_pair(pts[0], *cur);
    return std::nullopt;
}

void RefScaleTool::paint(QPainter& qp) {
    const auto seg = segment();
    if (!seg) return;
    qp.setPen(pen(DIM, 1.6));
    qp.drawLine(QPointF(seg->first.x, seg->first.y), QPointF(seg->second.x, seg->second.y));
}

void RefScaleTool::paint_screen(QPainter& qp) {
    const auto seg = segment();
    if (!seg) return;
    label(qp, QString::fromStdString("now " + cv.fmt(geom::dist(seg->first, seg->second))));
}

}  // namespace zorncad::tools
