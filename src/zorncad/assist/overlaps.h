#pragma once
// Closed shapes whose outlines cross: a sort-and-sweep over the shapes' left
// edges, a box test, and the exact crossing points only for pairs whose boxes
// overlap.
#include <cstddef>
#include <limits>
#include <vector>

#include "base/progress.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::assist {

// Crossing points closer than this (inches) count as one.
inline constexpr double DISTINCT_POINT_TOL = 0.00001;

// The candidates (in their order) that cross another candidate in two or more
// distinct points, each listed once, in the order the sweep flags them: the
// candidates sorted stably by the left edge of bbox(), each against the later
// ones up to the first that starts right of its right edge. A pair whose
// crossing points cannot be computed does not overlap. Once more than
// `flag_limit` shapes are flagged, each further shape stops its scan after
// the first pair it examines. bbox() failures pass on. `progress`, when given,
// stops the sweep with base::Cancelled once cancelled.
std::vector<geom::EntityPtr> overlapping(const std::vector<geom::EntityPtr>& candidates,
                                         std::size_t flag_limit = std::numeric_limits<std::size_t>::max(),
                                         const base::Progress* progress = nullptr);

// True when the outlines of a and b cross in two or more points more than
// DISTINCT_POINT_TOL apart.
bool crosses_twice(const geom::Entity& a, const geom::Entity& b);

}  // namespace zorncad::assist
