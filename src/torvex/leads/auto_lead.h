#pragma once
// The automatic lead choice of one closed cut: where the torch enters, arc or
// straight, how long, and a one-line reason; small holes are pierced in the
// middle. Plain geometry; no settings, no state.
#include <optional>
#include <span>

#include "base/pt.h"
#include "torvex/intake/records.h"
#include "torvex/leads/lead_choice.h"
#include "torvex/leads/lead_context.h"

namespace torvex::leads {

// The centre pierce of a hole: the centre of the largest circle in its scrap
// and the point of the ring nearest to it. Nothing when the scrap is not one
// polygon, or when island_test (given for holes that hold islands) refuses
// the run from the centre to the ring. The circle is searched through ctx.
struct CentreEntry {
    base::Pt centre;
    base::Pt entry;
    double radius;  // of that circle
};
std::optional<CentreEntry> centre_entry(const geos::GeomRef& scrap, const geos::GeomRef& ring_line,
                                        const LeadTest* island_test, const Context& ctx);

// ring_coords: the torch ring in cutting order (closing point optional).
// Nothing when the ring has fewer than 3 points, does not make one polygon,
// or no candidate gets a clear lead. For a hole that holds islands, leads,
// room and the centre pierce are judged in the hole less its islands (grown
// by half the kerf), and a hole whose scrap falls apart is not centre-pierced.
std::optional<LeadChoice> choose(const intake::Contour& contour, std::span<const base::Pt> ring_coords, bool is_hole,
                                 const Context& ctx, double thickness = 0.1345, double center_pierce_below = 0.375,
                                 double angle = 0.0);

}  // namespace torvex::leads
