#pragma once
// Lead-ins for the pieces of a bridged cut. Each piece starts where the
// torch stopped short of a bridge; it is entered from the scrap by a
// straight lead tilted away from that bridge, so that neither the pierce nor
// the lead's kerf touches the bridge, and the lead passes the same clearance
// test as every other lead. Inches.
#include <vector>

#include "geos/geometry.h"
#include "geos/prepared.h"
#include "torvex/intake/records.h"
#include "torvex/leads/lead_context.h"
#include "torvex/toolpaths/cut_path.h"

namespace torvex::toolpaths {

namespace detail {

// One lead-in per piece (pierce first, ending on the piece's first point),
// `length` long or, where that is not clear, shorter; an empty list for a
// piece that no lead of 0.02 or more enters cleanly. ring: the whole torch
// ring the pieces were cut from, in cutting order; strips: the bridges as
// drawn (not grown by the kerf), prepared once for every bridged ring, which
// each lead keeps half a kerf off.
std::vector<Points> _piece_leads(const intake::Contour& c, const Points& ring, const std::vector<Points>& pieces,
                                 bool is_hole, double length, const leads::Context& ctx,
                                 const geos::PreparedGeometry& strips);
}  // namespace detail

}  // namespace torvex::toolpaths
