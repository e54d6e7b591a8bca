#pragma once
// How often a closed outline meets itself, counted only up to a limit: an
// outline that crosses itself is cut into the cells between its crossings,
// and the work and memory of finding them grow with the crossings, so an
// outline tangled past any use is told apart before that work begins.
#include <cstddef>
#include <vector>

#include "geom/core/points.h"

namespace zorncad::geom {

// The pairs of edges of the closed ring `coords` (the last point may repeat
// the first) that meet, leaving out neighbours, which always share their
// joint: an exact count up to `limit`, and limit + 1 for any more. The work
// grows with the pairs of edges whose boxes overlap, and stops at the limit.
std::size_t ring_crossings(const std::vector<Pt>& coords, std::size_t limit);

}  // namespace zorncad::geom
