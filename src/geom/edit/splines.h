#pragma once
// Smooth curves through clicked points: a centripetal Catmull-Rom spline,
// sampled densely, and the drawing entity made from it. Inches, Y up.
#include <string>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::geom {

// Samples of the spline through pts, `per_seg` to a span (span i runs from
// point i to point i + 1; a closed curve adds the span back to point 0). The
// knots are spaced by distance^alpha (0.5: centripetal), each interval at least
// 1e-9^alpha, so repeated points divide by nothing. An open curve's ends are
// extended by reflecting the neighbouring point and its list ends on the last
// point: (n - 1) * per_seg + 1 points; a closed one gives n * per_seg points and
// does not repeat its start. Fewer than 3 points come back unchanged.
std::vector<Pt> catmull_rom(const std::vector<Pt>& pts, bool closed = false, int per_seg = 20, double alpha = 0.5);

// The entity of the spline through pts: null for fewer than 2 points, a Line
// for 2 (closed or not), otherwise a polyline of the 20-per-span samples
// thinned within 0.0004 in with runs on circles turned into arcs (0.0008 in).
MutableEntityPtr spline_entity(const std::vector<Pt>& pts, bool closed = false, const std::string& layer = "CUT");

}  // namespace zorncad::geom
