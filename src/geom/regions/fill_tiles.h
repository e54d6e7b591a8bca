#pragma once
// Shapes that fill an outline edge to edge. Artwork often draws an outline as
// a stroke and colours it in with fills of its own (the two halves of a
// compass needle, the segments of a badge, or one fill under a stroke
// that does not quite follow it). Nested inside the outline they
// would count as its holes and take all its steel with them, though the
// picture shows that steel solid: they are the outline's colour, not cuts,
// so the drawing and the cutting engine both leave them out, as they leave
// out copies.
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"

namespace zorncad::geom {

// For each outline, the outline it helps fill, or nothing. The children of
// an outline (those whose parent it is, or, past a parent they cross, whose
// nearest holder it is within 2 tol, or, straying from the box of every
// holder past their parent, the smallest larger outline holding them within
// 2 tol) fill it when their union and the
// outline differ only by slivers: no more than `tol` times the outline's
// length in all, and nowhere wider than 2 tol (narrower than any kerf, so
// nothing that could be cut); a child standing out of the outline farther
// than 2 tol (drawn across its edge) fills none of it, and the others may
// still fill it so. A single child that fills its outline so is
// the outline drawn twice, a stroke over its fill that strays from it a
// little more than a copy may. parent and areas are per outline; box(i) and
// polygon(i) give outline i's bounds and polygon; polygon is called from
// several threads at once.
std::vector<std::optional<std::size_t>> fill_tiles(const std::vector<std::optional<std::size_t>>& parent,
                                                   const std::vector<double>& areas,
                                                   const std::function<base::Box(std::size_t)>& box,
                                                   const std::function<geos::Geometry(std::size_t)>& polygon,
                                                   double tol);

// Whether a hole that an outline crossing itself leaves in one of its pieces
// is a speck of a crossing, as a gap between fills may be: nowhere wider
// than 2 tol, so that no kerf could cut it.
bool speck_of_crossing(const geos::Geometry& hole, double tol);

// Which outlines fill another, from the fills among their rings (fill_tiles
// of every outline's ring, an outline that crosses itself as the outer rings
// and holes of the pieces it is cut as): ring_fills[j] the ring that ring j
// fills, owner[j] the outline of ring j, specks[j] whether ring j is a hole
// that is a speck_of_crossing. An outline fills another when each of its
// rings but its specks fills a ring of that one: an outline that crosses
// itself is cut whole or not at all, and a speck it leaves, which no kerf
// could cut, goes with the fill round it. Per outline of outline_count.
std::vector<std::optional<std::size_t>> outline_fills(const std::vector<std::optional<std::size_t>>& ring_fills,
                                                      const std::vector<std::size_t>& owner,
                                                      const std::vector<bool>& specks, std::size_t outline_count);

}  // namespace zorncad::geom
