#pragma once
// Breaking an entity at the point of its outline nearest to a pick.
#include "geom/core/segments.h"
#include "geom/edit/curve_edit.h"

namespace zorncad::geom {

// An open path (line, arc, open polyline) becomes two pieces meeting at the
// break point, the one from the path's start first; a closed path (circle,
// closed polyline) becomes one open piece that starts and ends there (a circle
// broken at its start gives two half-turn arcs). Pieces are new entities on
// e's layer (fresh ids, cut "auto", no lead). Nothing for a text, dimension or
// underlay, an entity without exactly one path, a break point within 1e-6 of
// an open path's end, and when no piece can be made.
EditResult break_entity(const Entity& e, Pt pick);

}  // namespace zorncad::geom
