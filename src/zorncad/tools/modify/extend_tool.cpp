/*
 * Lengthens the clicked entity to a boundary and swaps the result in for the original, with no
 * state kept between clicks.
 */
#include "zorncad/tools/modify/extend_tool.h"

#include "geom/edit/extend.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/tools/modify/pick_edits.h"

namespace zorncad::tools {

ExtendTool::ExtendTool(canvas::Canvas& cv) : Tool(cv, "Extend") {}

std::string ExtendTool::prompt() const {
    return "Click near the end of a line to extend it to the next boundary. Enter when done";
}

void ExtendTool::on_point(Pt p) {
    const geom::EntityPtr e = cv.hit(p);
    if (!e || refuse_annotation(*this, *e)) return;
    // The boundaries are gathered from the document at each click, so earlier changes are taken
    // into account.
    const geom::EditResult extended = geom::extend_entity(*e, p, edge_entities(cv.doc));
    if (!extended || extended->empty()) {
        emit cv.message(QStringLiteral("No boundary found (lines / open polyline ends only)."));
        return;
    }
    cv.doc.replace({e}, {extended->begin(), extended->end()});
}

}  // namespace zorncad::tools
