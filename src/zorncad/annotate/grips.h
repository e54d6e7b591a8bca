#pragma once
// Grip handles of every entity kind, and the entity a dragged grip makes.
//
// Keys by kind, in list order (the canvas takes the first of equally near grips):
//   Line "p0", "p1", "mid"; Circle "c" and four "q" (+x, +y, -x, -y);
//   Arc "c", "a0", "a1", "rad"; Poly "v<i>" per vertex then "m<i>" per segment;
//   Text "move"; Dim "d0", "d1", "dpos"; Underlay "ll", "ur", "move".
#include <vector>

#include "zorncad/annotate/grip.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::annotate {

// The grips of e; empty for a kind without grips.
std::vector<Grip> grips(const geom::Entity& e);

// A new entity of e's kind with the grip `key` dragged from `base` to `p`,
// carrying e's id, cut and lead (a Dim: its id, cut "online"). e is never
// changed. Cheap: it runs on every repaint of a drag. A polyline key that is
// not "v" or "m" with an index of an existing vertex or segment is a ValueError.
geom::MutableEntityPtr apply_grip(const geom::Entity& e, std::string_view key, geom::Pt p, geom::Pt base);

}  // namespace zorncad::annotate
