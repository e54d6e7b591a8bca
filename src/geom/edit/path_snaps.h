#pragma once
// The perpendicular and tangent object snaps: points on nearby segments where
// a line from the tool's anchor would meet the segment at a right angle, or
// just touch a circle or arc. Inches, Y up.
#include <vector>

#include "geom/entities/entity.h"

namespace zorncad::geom {

// For each segment in order, the points within `ap` of the cursor:
//   a line: the foot of the perpendicular from the anchor, when it lies on the
//     segment (1e-9 of its length of slack at each end) and more than 1e-6
//     from the anchor; segments shorter than 1e-6 give none;
//   an arc or circle: the nearest and farthest circle points seen from the
//     anchor ("perp", when the anchor is off the centre and the point lies on
//     the arc), then the two tangent points ("tan", only for an anchor outside
//     the circle), the one counter-clockwise of the centre-to-anchor ray first.
// Kinds are "perp" and "tan"; a point given by two segments appears twice.
std::vector<SnapPoint> perp_tangent_snaps(Pt anchor, const std::vector<Seg>& segs, Pt cursor, double ap);

}  // namespace zorncad::geom
