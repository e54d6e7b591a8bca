#pragma once
// The centres of the largest circles in polygons, each shape searched once:
// copies of one shape moved elsewhere (the counters of one letter, the slots
// of a row of signs) share the search, which on a long slot costs thousands
// of distance tests. Inches.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"

namespace torvex::leads {

class ShapePoles {
public:
    // geos::pole_of_inaccessibility(poly, tolerance); for a copy of a shape
    // searched before (the same rings, point for point, within a nanometre
    // of the first copy's once moved onto it), that copy's centre moved by
    // the offset between the two. Safe to call from several threads.
    std::optional<base::Pt> centre(const geos::GeomRef& poly, double tolerance);

private:
    struct Found {
        std::optional<base::Pt> offset;  // the centre less the shape's first point
    };
    std::mutex mutex_;
    std::map<std::vector<std::int64_t>, Found> found_;
};

}  // namespace torvex::leads
