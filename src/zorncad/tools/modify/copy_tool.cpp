/*
 * Places a copy at each click after the first; on_point then leaves pts alone and does not call
 * done, so the base point stays valid.
 */
#include "zorncad/tools/modify/copy_tool.h"

namespace zorncad::tools {

CopyTool::CopyTool(canvas::Canvas& cv) : MoveTool(cv, "Copy") { COPY = true; }

std::string CopyTool::prompt() const {
    return pts.empty() ? "Specify base point" : "Specify destination (repeat, Enter to finish)";
}

void CopyTool::on_point(Pt p) {
    if (pts.empty()) {
        pts.push_back(p);
        return;
    }
    apply(to(p), QStringLiteral("Copy"));
}

}  // namespace zorncad::tools
