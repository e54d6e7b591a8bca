#pragma once
// Copies of a catalog design to insert, at the size the design was drawn or
// resized to a width. Inches.
#include <cstddef>
#include <vector>

#include "geom/core/points.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::catalog {

// Copies with fresh ids, each carrying the cut side and lead override of its
// source, in the order of ents.
std::vector<geom::EntityPtr> design_copies(const std::vector<geom::EntityPtr>& ents);

// A hole cut to size that a resize could not leave at its size.
struct ScaledHole {
    geom::Pt at;             // its centre in the resized design
    double diameter = 0.0;   // as it was cut to size
    double scaled_to = 0.0;  // as it is now, scaled with the design
};

struct ResizedDesign {
    std::vector<geom::EntityPtr> ents;      // in the order of the design
    std::vector<ScaledHole> scaled_holes;  // in the order of the design
};

// design_copies scaled by s about `about`. A hole cut to size
// (geom::is_sized_hole: a clock movement's shaft hole, a hanging hole, a bolt
// hole) keeps its diameter, so the part it takes still fits, as long as the
// metal around it keeps the cut check's web (geom::THIN_WEB_MIN, or what the
// design gave it where that was less): it moves with the design, or else
// keeps its distance to the outline of its part (a hanging hole to the rim it
// hangs from). Where neither keeps the web, it is scaled with the design and
// listed in scaled_holes.
ResizedDesign resized_design(const std::vector<geom::EntityPtr>& ents, double s, geom::Pt about);

// How many holes cut to size the design holds: those a resize leaves at their size.
std::size_t sized_hole_count(const std::vector<geom::EntityPtr>& ents);

}  // namespace zorncad::catalog
