#pragma once
// Outlines drawn more than once: a repeated paste, a block inserted twice, a
// copy nudged by a slip of the mouse. Cut twice, such a stack spoils the part
// (the torch runs round it twice, and every outline nested in it counts one
// level too deep), so the drawing and the cutting engine both keep the first
// of a stack and leave out the rest.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "base/pt.h"
#include "geom/regions/loose_loops.h"

namespace zorncad::geom {

// Two outlines are one contour when each lies within `tol` of the other all
// round: every point and the middle of every edge of each is at most `tol`
// from the other's outline. A spur (a stretch run out and back along itself,
// as artwork closes a circle through its centre) bounds nothing and is left
// out of the comparison.
//
// rings: closed outlines (a repeated closing point is allowed); an empty one
// takes no part. Per ring, the ring it copies (the first ring of its stack,
// which copies none); nothing for a ring kept. Rings are compared only with
// rings whose bounds lie within `tol` of theirs, so the work stays near
// linear in the number of rings.
std::vector<std::optional<std::size_t>> contour_copies(std::span<const std::span<const base::Pt>> rings,
                                                       double tol = LOOSE_JOIN_TOL);

// An outline that crosses itself is cut as the pieces between its
// crossings, and a second outline tracing one of them is that piece drawn
// twice. Which outlines stand for another: per outline, the one it copies
// (contour_copies), or the outline that crosses itself whose piece it
// traces, whichever came first, as an outline cannot be cut in part. Pieces
// of two outlines that cross themselves are told only by the outlines.
//
// pieces: the rings of the pieces (outer rings and holes) of the outlines
// that cross themselves, piece_of[k] the outline of pieces[k].
std::vector<std::optional<std::size_t>> outline_copies(std::span<const std::span<const base::Pt>> outlines,
                                                       std::span<const std::span<const base::Pt>> pieces,
                                                       std::span<const std::size_t> piece_of,
                                                       double tol = LOOSE_JOIN_TOL);

}  // namespace zorncad::geom
