#pragma once
// Trimming: removing the picked stretch of an entity between the places where
// other entities cross or touch it.
#include <vector>

#include "geom/core/segments.h"
#include "geom/edit/curve_edit.h"

namespace zorncad::geom {

// Removes the piece of ent that contains the point nearest to pick and is
// bounded on either side by the nearest cut: a crossing or touching point with
// an entity of others (ent itself, the same object, never cuts). Cut positions
// along the path are rounded to 9 decimals; cuts within 1e-7 of an open path's
// ends do not count, and on a closed path they stand for one cut at its start.
// Pieces are new open entities on ent's layer (fresh ids, cut "auto", no lead),
// in travel order; a closed path keeps everything but the picked piece as one.
// Nothing for a Text, an entity without exactly one path, and a closed path with
// exactly one cut; an empty list when nothing cuts the picked piece off (the
// whole entity goes).
EditResult trim_entity(const Entity& ent, Pt pick, const std::vector<EntityPtr>& others);

}  // namespace zorncad::geom
