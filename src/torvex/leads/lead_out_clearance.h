#pragma once
// The clearance test of a straight lead-out, and the shorter lengths a lead
// is tried at when the one asked for runs into steel. Inches.
#include <array>

#include "base/pt.h"
#include "geos/geometry.h"
#include "torvex/intake/records.h"
#include "torvex/leads/lead_context.h"
#include "torvex/leads/lead_geometry.h"

namespace torvex::leads {

// The lead lengths tried, as fractions of the one asked for, longest first.
inline constexpr std::array<double, 3> SHORTER_LEADS{1.0, 0.6, 0.35};
// Inches: a lead-in shorter than this is not worth trying.
inline constexpr double SHORTEST_TRIED_LEAD = 0.02;

// The longest of the straight lead-outs from s0 toward `end` (whole, or cut
// to the fractions of SHORTER_LEADS) that keeps its kerf in the scrap: all
// but its first tenth on the scrap side of ring_poly (inside it for a hole,
// outside it otherwise), half a kerf off the steel of every contour but c's
// own and a kerf inside the sheet. Distances only: no buffer is made, as
// nearly every closed cut asks. As {s0, tip}; empty when none keeps clear or
// the next would be 0.01 long or less.
Points clear_lead_out(Pt s0, Pt end, const geos::GeomRef& ring_poly, bool is_hole, const Context& ctx,
                      const intake::Contour& c);

}  // namespace torvex::leads
