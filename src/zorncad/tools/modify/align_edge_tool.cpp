/*
 * Straightens the selection by an edge given with two clicks. The preview and the final change
 * both use turn, so what is drawn under the cursor is what the second click applies. turn reads
 * the first end from pts, so its callers check that pts is not empty.
 */
#include "zorncad/tools/modify/align_edge_tool.h"

#include "geom/edit/edge_align.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/tools/option_row.h"
#include "zorncad/tools/tool_options.h"

namespace zorncad::tools {

namespace {
// An edge shorter than this has no direction.
constexpr double EDGE_MIN = 1e-9;
}  // namespace

AlignEdgeTool::AlignEdgeTool(canvas::Canvas& cv)
    : XformTool(cv, "Align Edge", {{"angle", "Make edge", "choice", "Horizontal", {"Horizontal", "Vertical"}}}) {}

std::string AlignEdgeTool::prompt() const {
    return pts.empty() ? "Click one end of the edge to straighten" : "Click the other end";
}

geom::Affine AlignEdgeTool::turn(Pt p) const {
    const double target = opt_text(*this, "angle") == "Horizontal" ? 0.0 : 90.0;
    return geom::align_edge(pts.front(), p, target);
}

void AlignEdgeTool::on_point(Pt p) {
    if (pts.empty()) {
        pts.push_back(p);
        return;
    }
    // The first end stays in pts after a refusal, so only the second click is repeated.
    if (!(geom::dist(pts.front(), p) > EDGE_MIN)) {
        emit cv.message(QStringLiteral("Click the other end of the edge, away from the first."));
        return;
    }
    apply(turn(p), QStringLiteral("Align edge"));
    done();
}

void AlignEdgeTool::paint(QPainter& qp) {
    if (pts.empty() || !cur || !(geom::dist(pts.front(), *cur) > EDGE_MIN)) return;
    ghost(qp, turn(*cur));
    rubber(qp, pts.front(), *cur);
}

}  // namespace zorncad::tools
