#pragma once
// Rounding corners: every straight corner of a polyline, or the corner where
// two lines meet. Lengths are inches; the inputs are never changed.
#include <memory>
#include <optional>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::geom {

// Rounds every corner between two straight segments with radius r; a corner
// that cannot take r gets the largest arc that fits into half of each adjacent
// segment. Corners touching an arc, straight-through or turned-back corners and
// the ends of an open polyline stay. Returns p itself when it has fewer than 3
// vertices or r is not above 0; otherwise a new polyline with p's id, layer,
// closed flag, cut side and lead override (so a replacement by id loses nothing).
std::shared_ptr<const Poly> fillet_poly(const std::shared_ptr<const Poly>& p, double r);

// The end of l that survives when l is brought to the corner X: the end on the
// side of X where the user picked (only pick's position along l counts). With
// both ends on that side the farther one stays (p0 on a tie); with neither, or
// a pick level with X, p0 stays.
Pt keep_far(const Line& l, Pt pick, Pt X);

// The two lines of a two-line fillet and the arc between them (null for a
// sharp corner). All three are new entities; line1 lies on l1's layer, line2
// on l2's, the arc on l1's.
struct LineFillet {
    std::shared_ptr<Line> line1;
    std::shared_ptr<Line> line2;
    std::shared_ptr<Arc> arc;
};

// Brings l1 and l2 to the crossing X of their unbounded lines, keeping of each
// the end chosen by keep_far. With r <= 1e-9: line1 runs from l1's kept end to
// X and line2 from l2's kept end to X, no arc. Otherwise line1 runs from l1's
// kept end to the tangent point T1, line2 from T2 to l2's kept end, and the arc
// of radius r joins T1 to T2. Nothing for parallel lines, a radius that is not
// a number, and (with an arc) for a kept end on the corner, a straight or
// turned-back corner, a radius whose tangent length exceeds either kept part,
// or a chord T1-T2 shorter than 1e-9.
std::optional<LineFillet> fillet_lines(const Line& l1, Pt pick1, const Line& l2, Pt pick2, double r);

}  // namespace zorncad::geom
