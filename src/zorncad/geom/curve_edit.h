#pragma once
// What the curve editing operations (trim, extend, break, explode) share: their
// result form and how they place a picked point on a path.
#include <optional>
#include <vector>

#include "zorncad/geom/entity.h"

namespace zorncad::geom {

// Nothing when the operation cannot act on the entity, an empty list when the
// entity is to be removed, otherwise the new entities that replace it.
using EditResult = std::optional<std::vector<MutableEntityPtr>>;

// Makes replacement stand in for original under original's id, keeping the
// user's cut side and lead override: an edit never loses them.
void take_identity(Entity& replacement, const Entity& original);

// Path position (inches from the path's start) of the point of the path nearest
// to p, however far p lies from it: the segment with the strictly smallest
// projection distance wins, so a point at a joint belongs to the segment that
// ends there. 0.0 for an empty path.
double nearest_path_position(const std::vector<Seg>& segs, Pt p);

}  // namespace zorncad::geom
