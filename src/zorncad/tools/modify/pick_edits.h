#pragma once
// What the tools that edit the picked entity one click at a time (Trim,
// Extend, Break) share.
#include <QColor>
#include <vector>

#include "zorncad/tools/tool.h"

namespace zorncad::document {
class Document;
}

namespace zorncad::tools {

// The entities that cut (Trim) or bound (Extend) the picked one: every entity
// on a visible layer, locked ones included, in drawing order, except
// dimensions and image underlays, which are no material edges.
std::vector<geom::EntityPtr> edge_entities(const document::Document& doc);

// True, after telling the user, when e is a dimension or an image underlay,
// which these tools leave as they are.
bool refuse_annotation(Tool& tool, const geom::Entity& e);

// Draws the entity a click at the cursor would act on, dashed in `color`.
void highlight_hit(Tool& tool, QPainter& qp, const QColor& color);

}  // namespace zorncad::tools
