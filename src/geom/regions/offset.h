#pragma once
// Offset: closed shapes grow or shrink as one even-odd region; open entities
// get one-sided parallel curves.
#include <memory>
#include <string>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::geom {

// d is signed inches: for closed shapes positive grows and negative shrinks;
// for open paths positive lies left of the direction of travel. join is
// "round", "miter" or "bevel" (exact names; anything else is round). tol is
// the chord tolerance for flattening arcs.
//
// Returns new polylines: first the closed outlines of the offset region (on
// the first closed entity's layer), then one open polyline per piece of each
// open path's offset curve (on its entity's layer). Shapes that vanish and
// paths too short to offset add nothing.
std::vector<std::shared_ptr<Poly>> offset_entities(const std::vector<EntityPtr>& ents, double d,
                                                   const std::string& join = "round", double tol = 0.0005);

}  // namespace zorncad::geom
