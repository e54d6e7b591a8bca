#pragma once
// Dash patterns cut out of pixel polylines. Done here rather than by the
// painter so that a dash falls in the same place whatever part of the
// picture is being painted and wherever the path was clipped.
#include <cstddef>
#include <vector>

#include "zorncad/canvas/polylines.h"

namespace zorncad::canvas {

inline constexpr std::size_t MAX_DASHES = 100000;

// The dashes of `pattern` (lengths in pixels: a dash, a gap, a dash...) along
// each polyline of `in`, as polylines of `out`; the pattern stands at a
// polyline's offset where it begins. False, with nothing added, when the
// pattern has no length or would cut more than MAX_DASHES dashes: the caller
// then strokes the lines solid.
bool cut_dashes(const Polylines& in, const std::vector<double>& pattern, Polylines& out);

}  // namespace zorncad::canvas
