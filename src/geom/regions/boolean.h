#pragma once
// Boolean operations on the welded areas of two sets of entities.
#include <memory>
#include <string>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::geom {

// op: "union" welds ents_a (ents_b unused); "subtract" is a minus b;
// "intersect" is a and b; any other op is the exclusive or. Each set is welded
// with union_region at tol; a set without closed contours has no area: then
// subtract and xor keep a's area, and intersect has no result.
//
// Returns the outlines of the result as closed polylines on the layer of the
// first entity of ents_a; an empty list when there is no result area.
std::vector<std::shared_ptr<Poly>> boolean(const std::string& op, const std::vector<EntityPtr>& ents_a,
                                           const std::vector<EntityPtr>& ents_b = {}, double tol = 0.0005);

}  // namespace zorncad::geom
