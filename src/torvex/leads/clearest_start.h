#pragma once
// Where an outside cut that has no room for a lead pierces on its kerf line.
#include <optional>
#include <span>

#include "base/pt.h"
#include "torvex/intake/records.h"
#include "torvex/leads/lead_context.h"

namespace torvex::leads {

// The point of the closed torch ring (its vertices, and points a quarter
// kerf apart along its edges) farthest from the other steel, up to a kerf
// off it: parts nested closer than the kerf have rings that run through
// their neighbours, and a pierce there blows its crater into a neighbour's
// steel. Nothing when no other steel lies within a kerf of the ring.
std::optional<base::Pt> clearest_start(std::span<const base::Pt> ring, const Context& ctx,
                                       const intake::Contour& contour);

}  // namespace torvex::leads
