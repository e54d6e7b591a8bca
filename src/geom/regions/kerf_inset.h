#pragma once
// The line the torch centre follows round a contour cut on its inner side:
// half a kerf in, with mitred corners. A contour whose inset leaves nothing
// is narrower than the kerf: the torch never runs along it, so it is not cut.
// The drawing and the cutting engine both ask this, so that what the screen,
// the measures and the cut file leave out is one answer.
#include <functional>

#include "geos/geometry.h"
#include "geos/ops.h"

namespace zorncad::geom {

// How the torch line runs half a kerf off a contour: mitred corners, the
// mitre cut off at twice the offset.
inline constexpr geos::BufferStyle KERF_OFFSET_STYLE{.join = geos::JoinStyle::Mitre, .mitre_limit = 2.0};

// The polygon shrunk by `half` (inches) with KERF_OFFSET_STYLE: the area the
// torch centre runs round when the contour is cut inside. Where a point of
// steel stands into the scrap and its mitre shuts a neck the torch fits
// through, the corner there is rounded: the pieces beyond stay one, cut
// through the neck from where there is room to pierce. Empty when the
// polygon is nowhere wider than twice `half`.
geos::Geometry kerf_inset(const geos::GeomRef& poly, double half);

// The room the torch centre has, as mitred offsets leave it (`mitred`), with
// every neck a mitre shuts opened again: where it falls into pieces that the
// same room with round corners holds as one through a passage the torch
// fits, the rounded corner there joins them. rounded(extra) is that room
// with round corners, every steel edge standing `extra` inches nearer.
geos::Geometry join_at_necks(geos::Geometry mitred, const std::function<geos::Geometry(double extra)>& rounded);

// Whether a contour cut inside with a kerf of `kerf` inches leaves the torch
// no line to run along: the kerf is above 0 and its inset is empty.
bool narrower_than_kerf(const geos::GeomRef& poly, double kerf);

// How much shorter (inches, 0 or less) the cut round the polygon cut outside
// is, along the drawing, than its outline: the torch line half a kerf out
// closes over a notch narrower than the kerf and runs across its mouth. 0
// when it closes over nothing worth a finding (a kerf squared over 4), or
// for a kerf of 0.
double notch_skipped_length(const geos::GeomRef& poly, double kerf);

// Whether the kerf burns a piece of steel away whole: no point of it lies
// half a kerf from its edge. A kerf of 0 or less burns nothing.
bool burnt_by_kerf(const geos::GeomRef& steel, double kerf);

// How near (inches) other steel stands to a part that touches it: one piece
// of steel with it, as the check's union of the steel has it.
inline constexpr double TOUCHING = 1e-9;

// Whether a part or island is left uncut: the kerf burns it away whole, and
// other steel lies closer to it than a kerf, which the kerf round it would
// only gouge; it goes out with the scrap around it instead. A part touching
// other steel is one piece with it, not lost, and is cut. steel_within(d)
// tells whether other steel (a steel outline less its holes, never the
// piece's own) lies closer than d to the piece; it is asked only of a burnt one.
template <class SteelWithin>
bool burnt_beside_steel(const geos::GeomRef& piece, bool is_part, double kerf, const SteelWithin& steel_within) {
    return burnt_by_kerf(piece, kerf) && steel_within(kerf) && !(is_part && steel_within(TOUCHING));
}

}  // namespace zorncad::geom
