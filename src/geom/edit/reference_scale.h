#pragma once
// The transform behind "Scale to Size": scale a drawing so that a picked
// distance takes the length it should really have.
#include <optional>

#include "geom/core/affine.h"

namespace zorncad::geom {

// The uniform scale about p0 that takes p1 to the point real_len (inches) from
// p0 in the same direction. Nothing when the points lie closer than 1e-12,
// when real_len is not above 0, or when the factor or transform would not be
// finite (so no infinite or NaN geometry reaches the drawing).
std::optional<Affine> ref_scale(Pt p0, Pt p1, double real_len);

}  // namespace zorncad::geom
