#pragma once
// The line the torch centre follows round a contour cut on its inner side:
// half a kerf in, with mitred corners. A contour whose inset leaves nothing
// is narrower than the kerf: the torch never runs along it, so it is not cut.
// The drawing and the cutting engine both ask this, so that what the screen,
// the measures and the cut file leave out is one answer.
#include "geos/geometry.h"
#include "geos/ops.h"

namespace zorncad::geom {

// How the torch line runs half a kerf off a contour: mitred corners, the
// mitre cut off at twice the offset.
inline constexpr geos::BufferStyle KERF_OFFSET_STYLE{.join = geos::JoinStyle::Mitre, .mitre_limit = 2.0};

// The polygon shrunk by `half` (inches) with KERF_OFFSET_STYLE: the area the
// torch centre runs round when the contour is cut inside. Empty when the
// polygon is nowhere wider than twice `half`.
geos::Geometry kerf_inset(const geos::GeomRef& poly, double half);

// Whether a contour cut inside with a kerf of `kerf` inches leaves the torch
// no line to run along: the kerf is above 0 and its inset is empty.
bool narrower_than_kerf(const geos::GeomRef& poly, double kerf);

}  // namespace zorncad::geom
