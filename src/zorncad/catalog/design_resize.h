#pragma once
// Copies of a catalog design to insert, at the size the design was drawn or
// resized to a width. Inches.
#include <cstddef>
#include <vector>

#include "geom/core/points.h"
#include "geom/entities/entity.h"

namespace zorncad::catalog {

// Copies with fresh ids, each carrying the cut side and lead override of its
// source, in the order of ents.
std::vector<geom::EntityPtr> design_copies(const std::vector<geom::EntityPtr>& ents);

// design_copies scaled by s about `about`. A hole cut to size
// (geom::is_sized_hole: a clock movement's shaft hole, a bolt hole) moves
// with the design but keeps its diameter: the part it takes stays the same.
std::vector<geom::EntityPtr> resized_design(const std::vector<geom::EntityPtr>& ents, double s, geom::Pt about);

// How many holes cut to size the design holds: those a resize leaves at their size.
std::size_t sized_hole_count(const std::vector<geom::EntityPtr>& ents);

}  // namespace zorncad::catalog
