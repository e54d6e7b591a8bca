#pragma once
// Where a cut that no lead from its usual entry points can leave clear may
// still pierce: the spots of its scrap that lie a kerf clear of all steel
// within reach of its ring, each led to straight from the nearest point of
// the ring. A boxed-in part, or one beside its wall, often has such a spot
// off a corner or a short edge that no entry candidate points at. Inches.
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"
#include "torvex/intake/records.h"
#include "torvex/leads/lead_context.h"

namespace torvex::leads {

struct SpotLead {
    base::Pt pierce;
    base::Pt entry;  // the point of the ring nearest to the pierce
};

// ring_poly: the torch ring's polygon; ring_line: the ring itself.
// own_poly: where a hole's leads run (its scrap), unused for an outside cut.
// reach: the longest lead, inches. The spots nearest the ring first: each
// piece of clear scrap gives its point nearest the ring and a point well
// inside it. Empty when no clear scrap lies within reach, when the steel
// within reach is crowded (over 32 pieces), or when GEOS cannot work it out.
// obstacles: the steel an outside cut's spot keeps clear of.
std::vector<SpotLead> clear_spot_leads(const geos::GeomRef& ring_poly, const geos::GeomRef& ring_line,
                                       const geos::GeomRef& own_poly, bool is_hole, double reach, const Context& ctx,
                                       const intake::Contour& contour, Obstacles obstacles = Obstacles::AllSteel);

}  // namespace torvex::leads
