/*
 * Replaces the clicked entity with the pieces left by one trim: the click finds the entity, the
 * document supplies the cutting edges, and the result goes back through a single replace.
 */
#include "zorncad/tools/modify/trim_tool.h"

#include "geom/edit/trim.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/tools/modify/pick_edits.h"

namespace zorncad::tools {

TrimTool::TrimTool(canvas::Canvas& cv) : Tool(cv, "Trim") {}

std::string TrimTool::prompt() const {
    return "Click the part of an object to trim away (all objects are cutting edges). Enter when done";
}

void TrimTool::on_point(Pt p) {
    const geom::EntityPtr e = cv.hit(p);
    if (!e || refuse_annotation(*this, *e)) return;
    const geom::EditResult pieces = geom::trim_entity(*e, p, edge_entities(cv.doc));
    // A failed trim returns before the replace, and the tool stays active for another click.
    if (!pieces) {
        emit cv.message(QStringLiteral("Nothing to trim there (Text must be exploded first)."));
        return;
    }
    cv.doc.replace({e}, {pieces->begin(), pieces->end()});
}

void TrimTool::paint(QPainter& qp) { highlight_hit(*this, qp, QColor(0xff, 0x4d, 0x4d)); }

}  // namespace zorncad::tools
