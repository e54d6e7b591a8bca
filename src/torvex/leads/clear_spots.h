#pragma once
// Where a cut that no lead from its usual entry points can leave clear may
// still pierce: the spots of its scrap that lie a kerf clear of all steel
// within reach of its ring, each led to straight from the nearest point of
// the ring. A boxed-in part, or one beside its wall, often has such a spot
// off a corner or a short edge that no entry candidate points at. Inches.
#include <optional>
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

// The torch ring and what lies within `reach` (the longest lead, inches) of
// it. The ring's polygon grown by the reach, which holds that band on the
// outside and the inside too, is buffered on first use and kept for every
// search of the cut's spots (over all steel and over the steel kept). The
// ring must outlive it.
class RingReach {
public:
    RingReach(const geos::GeomRef& ring_poly, const geos::GeomRef& ring_line, double reach)
        : ring_poly_(ring_poly), ring_line_(ring_line), reach_(reach) {}
    const geos::GeomRef& ring_poly() const { return ring_poly_; }
    const geos::GeomRef& ring_line() const { return ring_line_; }
    double reach() const { return reach_; }
    const geos::Geometry& grown() const;

private:
    geos::GeomRef ring_poly_;
    geos::GeomRef ring_line_;
    double reach_;
    mutable std::optional<geos::Geometry> grown_;
};

// own_poly: where a hole's leads run (its scrap, inside the ring's polygon),
// unused for an outside cut. The spots nearest the ring first: each piece of
// clear scrap gives its point nearest the ring and a point well inside it.
// Empty when no clear scrap lies within reach, when the steel within reach is
// crowded (over 32 pieces), or when GEOS cannot work it out. obstacles: the
// steel an outside cut's spot keeps clear of.
std::vector<SpotLead> clear_spot_leads(const RingReach& ring, const geos::GeomRef& own_poly, bool is_hole,
                                       const Context& ctx, const intake::Contour& contour,
                                       Obstacles obstacles = Obstacles::AllSteel);

}  // namespace torvex::leads
