#pragma once
// Outlines that touch or cross one another: overlapping artwork, whose cut
// may not look like its preview; and parts so close that the torch cutting
// one eats into the other.
#include <cstddef>
#include <utility>
#include <vector>

#include "base/progress.h"
#include "geos/geometry.h"
#include "torvex/check/analysis.h"
#include "torvex/check/steel.h"
#include "torvex/intake/records.h"

namespace torvex::check {

namespace detail {

// One YELLOW "CROSSING" finding per pair of contours whose outlines share a
// point, ids [i, j] with i < j, found from the lower position. Its place is
// where the outlines meet (its geometry) grown by 0.03 inch. A contour lying inside
// another without touching it is no crossing. It is _crossings_at of
// _meetings: a caller that adds more findings before these counts the
// meetings first, to give its list room for all of them at once.
//
// All these checks step `progress` (when given) through their outlines and
// stop with base::Cancelled once it is cancelled.
void _check_crossing(const std::vector<intake::Contour>& contours, std::vector<intake::Finding>& findings,
                     base::Progress* progress = nullptr);

// Where two outlines meet: at points alone, their coordinates (GEOS points
// take several times the room), else the geometry (null where GEOS finds
// the meeting empty).
struct Meeting {
    std::size_t other = 0;  // the later contour
    geos::Geometry geom;
    intake::Points points;
};

// Where the outlines meet: for each contour, the later ones its outline
// shares a point with and where.
struct Meetings {
    using OfRing = std::vector<Meeting>;
    std::vector<OfRing> of_ring;
    std::size_t count = 0;  // pairs in all
};
Meetings _meetings(const std::vector<intake::Contour>& contours, base::Progress* progress = nullptr);
// The CROSSING findings of the meetings, which move into them.
void _crossings_at(Meetings meetings, std::vector<intake::Finding>& findings, base::Progress* progress = nullptr);

// One YELLOW "PART_GAP" finding per pair of separate parts (pieces of steel)
// that lie less than the kerf apart, numbered as in `parts`: the kerf of
// either outline reaches into the other part. An island that close to the
// steel round it, or to another island, is one YELLOW "ISLAND_GAP" finding
// that names the island first ("Island 0.10" x 0.19" at (0.60, 8.89) and
// part 1 are ..."). Its geometry is the strip where both outlines'
// half-kerfs overlap; its ids are the two outlines.
void _check_part_gaps(const std::vector<geos::GeomRef>& parts, const std::vector<Island>& islands, double kerf,
                      const ContourTree& tree, std::vector<intake::Finding>& findings,
                      base::Progress* progress = nullptr);

}  // namespace detail

}  // namespace torvex::check
