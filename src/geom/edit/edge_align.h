#pragma once
// The transform behind "Align Edge": turn a drawing so that a picked edge lies
// along a chosen direction.
#include "geom/core/affine.h"

namespace zorncad::geom {

// The rotation about p0 that makes the edge p0 -> p1 parallel to the direction
// target_deg (degrees counter-clockwise from +X), by the smaller turn: never
// more than a quarter turn, so the edge may end up pointing the opposite way.
// Exactly a quarter turn goes clockwise. Equal points count as an edge along
// +X; points that are not finite give the identity.
Affine align_edge(Pt p0, Pt p1, double target_deg = 0.0);

}  // namespace zorncad::geom
