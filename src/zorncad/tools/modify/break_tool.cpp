/*
 * Splits the entity under each click and replaces it in the document by its pieces. The tool
 * stores nothing between clicks and on_point does not end it, so each click stands alone.
 */
#include "zorncad/tools/modify/break_tool.h"

#include "geom/edit/break.h"
#include "geom/entities/entity.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/tools/modify/pick_edits.h"

namespace zorncad::tools {

BreakTool::BreakTool(canvas::Canvas& cv) : Tool(cv, "Break") {}

std::string BreakTool::prompt() const {
    return "Click on a line/shape where it should be split (closed shapes open there). Enter when done";
}

void BreakTool::on_point(Pt p) {
    const geom::EntityPtr e = cv.hit(p);
    if (!e || refuse_annotation(*this, *e)) return;
    const geom::EditResult pieces = geom::break_entity(*e, p);
    // No result and an empty one are handled alike: the entity stays as it is.
    if (!pieces || pieces->empty()) {
        emit cv.message(QStringLiteral("Can't break that there (text must be exploded first; not at an end)."));
        return;
    }
    // Both values are set while the pieces are still mutable and outside the document.
    for (const geom::MutableEntityPtr& piece : *pieces) {
        piece->cut = e->cut;
        piece->lead = e->lead;
    }
    cv.doc.replace({e}, {pieces->begin(), pieces->end()});
    emit cv.message(QStringLiteral("Broke into %1 piece(s).").arg(pieces->size()));
}

void BreakTool::paint(QPainter& qp) { highlight_hit(*this, qp, DIM); }

}  // namespace zorncad::tools
