#pragma once
// Drill marks: a drill mark is a Circle on a drill layer (is_drill_layer);
// its centre is the drill position and its diameter the finished drill size.
// And holes cut to size: round holes whose drawn diameter is the finished one.
#include <memory>
#include <vector>

#include "geom/entities/entity_circle.h"

namespace zorncad::geom {

// True exactly for a Circle on a drill layer.
bool is_drill(const Entity& e);

// True for a Circle off drill layers whose cut side is "inside": the torch
// runs inside the line, so the hole finishes at the drawn diameter. The hole
// tool and the generators make their holes of a stated size (a movement
// shaft, a bolt, a dot of a portrait) this way; no fix may resize or replace
// them unasked.
bool is_sized_hole(const Entity& e);

// A drill mark of diameter max(dia, 0.001) inches at c, cut side "online".
// The layer is used unchanged, drill layer or not.
std::shared_ptr<Circle> drill_mark(Pt c, double dia, std::string layer = std::string(DRILL_LAYER));

// The entities not on a drill layer (of any kind), in their order.
std::vector<EntityPtr> not_drill(const std::vector<EntityPtr>& ents);

}  // namespace zorncad::geom
