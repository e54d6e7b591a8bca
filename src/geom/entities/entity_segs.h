#pragma once
// A chain of segments as the simplest entity that draws it.
#include <optional>

#include "geom/entities/entity.h"

namespace zorncad::geom {

// Drops segments of length 1e-9 or less, then: nothing left gives null; one
// segment (unless `closed` is true) gives a Line, a Circle (a full-turn arc)
// or an Arc; anything else Poly::from_segs(kept, closed, layer).
MutableEntityPtr segs_to_entity(const std::vector<Seg>& segs, std::string layer = "CUT",
                                std::optional<bool> closed = std::nullopt);

}  // namespace zorncad::geom
