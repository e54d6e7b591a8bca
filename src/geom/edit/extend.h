#pragma once
// Lengthening a line or an open polyline's end to the next boundary.
#include <vector>

#include "geom/core/segments.h"
#include "geom/edit/curve_edit.h"

namespace zorncad::geom {

// Moves the end of ent nearer to pick (the end point of a Line or the last
// vertex of an open Poly when strictly nearer, else the start) outward along
// its straight end segment to the nearest crossing, more than 1e-7 and at most
// 10000 in away, with a segment of another entity in others (ent itself, the
// same object, is skipped). The result holds one copy of ent with ent's id,
// layer, cut side and lead override and only that end moved. Nothing for any
// other kind, a closed polyline, one with fewer than two vertices, an arc or a
// zero-length segment at the chosen end, or when no boundary is met.
EditResult extend_entity(const Entity& ent, Pt pick, const std::vector<EntityPtr>& others);

}  // namespace zorncad::geom
