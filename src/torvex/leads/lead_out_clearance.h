#pragma once
// The clearance test of a straight lead-out. Inches.
#include "base/pt.h"
#include "geos/geometry.h"
#include "torvex/intake/records.h"
#include "torvex/leads/lead_context.h"
#include "torvex/leads/lead_geometry.h"
#include "torvex/leads/shorter_leads.h"

namespace torvex::leads {

// The longest of the straight lead-outs from s0 toward `end` (whole, or cut
// to the fractions of SHORTER_LEADS) that keeps its kerf in the scrap: all
// but its first tenth on the scrap side of ring_poly (inside it for a hole,
// outside it otherwise), half a kerf off the steel of every contour but c's
// own and a kerf inside the sheet. Distances only: no buffer is made, as
// nearly every closed cut asks. As {s0, tip}; empty when none keeps clear or
// the next would be under 0.01 long.
Points clear_lead_out(Pt s0, Pt end, const geos::GeomRef& ring_poly, bool is_hole, const Context& ctx,
                      const intake::Contour& c);

}  // namespace torvex::leads
