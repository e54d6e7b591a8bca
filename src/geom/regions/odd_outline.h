#pragma once
// The outline of the area that an odd number of rings hold, from the rings'
// lines noded together: the faces of the noded lines are walked on flat
// arrays and kept by parity, without building them. The library's own
// polygonizer, at millions of edges, runs for seconds where nothing can stop
// it, and takes most of a second more to free what it built.
#include <optional>
#include <vector>

#include "geos/geometry.h"
#include "geom/regions/even_odd_nesting.h"

namespace zorncad::geom {

// rings: closed rings of valid parts; noded: all their lines noded together
// (a line string or a multi line string), which keeps the rings' points.
// The outline's rings as outline_rings gives them of the kept faces.
// Nothing when the noding moved a point of some ring (the library's
// fallback when plain noding fails), so that no ring can be found again
// among the noded lines. Stops with base::Cancelled at the job's cancel.
std::optional<std::vector<PartRing>> odd_outline(const std::vector<PartRing>& rings, const geos::GeomRef& noded);

}  // namespace zorncad::geom
