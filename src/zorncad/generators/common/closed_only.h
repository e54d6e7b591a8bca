#pragma once
// Picking the closed outlines out of a drawing, for the generators that build
// a region from what the user selected.
#include <vector>

#include "geom/entities/entity_fwd.h"

namespace zorncad::generators::common {

// The entities of the list whose every path is closed, in order.
std::vector<geom::EntityPtr> closed_only(const std::vector<geom::EntityPtr>& ents);

}  // namespace zorncad::generators::common
