#pragma once
// What the curve editing operations (trim, extend, break, explode) share: their
// result form and how they place a picked point on a path.
#include <optional>
#include <vector>

#include "geom/entities/entity_fwd.h"

namespace zorncad::geom {

// Nothing when the operation cannot act on the entity, an empty list when the
// entity is to be removed, otherwise the new entities that replace it.
using EditResult = std::optional<std::vector<MutableEntityPtr>>;

// Makes replacement stand in for original under original's id, keeping the
// user's cut side and lead override: an edit never loses them.
void take_identity(Entity& replacement, const Entity& original);

}  // namespace zorncad::geom
