#pragma once
// Exploding an entity into simpler ones.
#include "geom/edit/curve_edit.h"

namespace zorncad::geom {

// A Text becomes one closed straight polyline per outline ring, in ring order;
// a polyline of two or more vertices becomes one Line or counter-clockwise Arc
// per segment, in segment order (a closed one ends with its closing segment).
// Pieces are new entities on e's layer (fresh ids, cut "auto", no lead).
// Nothing for every other kind and for a polyline of fewer than two vertices.
EditResult explode_entity(const Entity& e);

}  // namespace zorncad::geom
