#pragma once
// Where the paths of two entities meet.
#include <vector>

#include "geom/entities/entity.h"

namespace zorncad::geom {

// Every point between a segment of e1 and a segment of e2 whose boxes come
// within 1e-7, in the order of e1's segments, then e2's; duplicates at joints
// are kept (callers that need distinct places remove them).
std::vector<Pt> entity_intersections(const Entity& e1, const Entity& e2);

}  // namespace zorncad::geom
