#pragma once
// A polygonal zone that many axis-parallel lines cross, each needing only the
// stretch of line around one spot: a plate with a thousand holes is crossed
// once per hole, and an overlay with the whole plate each time would make
// that quadratic. The rings are indexed once; a cut hands the overlay only
// the rings that can bound the pieces next to the spot.
#include <cstddef>
#include <vector>

#include "geos/geometry.h"
#include "geos/strtree.h"

namespace zorncad::geom {

class LineZone {
public:
    // zone: a polygon or multipolygon; it must outlive this index.
    explicit LineZone(const geos::GeomRef& zone);

    base::Box bounds() const { return zone_.bounds(); }

    // The pieces of `line` (vertical, or horizontal when !vertical) inside
    // the zone. The pieces that meet the stretch [lo, hi] along the line (y
    // for a vertical line, x otherwise) are exactly those of the whole zone;
    // pieces farther off may be missing or run on through rings left out.
    geos::Geometry cut_near(const geos::GeomRef& line, bool vertical, double lo, double hi) const;

private:
    struct Ring {
        base::Box box;
        std::size_t part = 0;
        int hole = -1;  // -1: the part's outline
    };
    geos::GeomRef zone_;
    std::vector<Ring> rings_;
    geos::StrTree tree_;

    static std::vector<Ring> rings_of(const geos::GeomRef& zone);
    geos::GeomRef part(std::size_t k) const;
    geos::Geometry build(const std::vector<std::size_t>& kept) const;
};

}  // namespace zorncad::geom
