#include "geom/entities/drill.h"

#include <algorithm>

namespace zorncad::geom {

bool is_drill(const Entity& e) { return e.is<Circle>() && is_drill_layer(e.layer); }

bool is_sized_hole(const Entity& e) { return e.is<Circle>() && e.cut == "inside" && !is_drill_layer(e.layer); }

std::shared_ptr<Circle> drill_mark(Pt c, double dia, std::string layer) {
    auto mark = std::make_shared<Circle>(c, std::max(dia, 0.001) / 2.0, std::move(layer));
    mark->cut = "online";
    return mark;
}

std::vector<EntityPtr> not_drill(const std::vector<EntityPtr>& ents) {
    std::vector<EntityPtr> kept;
    for (const EntityPtr& e : ents) {
        if (!is_drill_layer(e->layer)) kept.push_back(e);
    }
    return kept;
}

}  // namespace zorncad::geom
