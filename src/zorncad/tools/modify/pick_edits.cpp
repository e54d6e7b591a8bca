/*
 * Gathers the entities that count as edges, turns away annotations and marks what a click would
 * hit. The helpers keep no state of their own: they work from the drawing or the tool passed in.
 */
#include "zorncad/tools/modify/pick_edits.h"

#include "zorncad/annotate/annotation_reader.h"
#include "zorncad/canvas/canvas.h"

namespace zorncad::tools {

std::vector<geom::EntityPtr> edge_entities(const document::Document& doc) {
    std::vector<geom::EntityPtr> out;
    for (const geom::EntityPtr& e : doc.entities)
        if (doc.visible(*e) && !annotate::is_annotation(e.get())) out.push_back(e);
    return out;
}

bool refuse_annotation(Tool& tool, const geom::Entity& e) {
    if (!annotate::is_annotation(&e)) return false;
    emit tool.cv.message(QString::fromStdString(tool.NAME + " leaves dimensions and image underlays as they are."));
    return true;
}

void highlight_hit(Tool& tool, QPainter& qp, const QColor& color) {
    // Without a cursor point there is nothing to look up.
    if (!tool.cur) return;
    if (const geom::EntityPtr e = tool.cv.hit(*tool.cur)) tool.draw_ents(qp, {e}, color, Qt::DashLine);
}

}  // namespace zorncad::tools
