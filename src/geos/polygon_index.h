#pragma once
// The polygons of a polygonal geometry indexed by their boxes: work near one
// small box of a large job reads the few polygons there, not all of them.
#include <cstddef>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"
#include "geos/strtree.h"

namespace geos {

class PolygonIndex {
public:
    // Borrows `polygonal` (its lines and points passed over), which must
    // outlive the index; a geometry converts to its index where one is asked for.
    PolygonIndex(const GeomRef& polygonal);

    const GeomRef& whole() const { return whole_; }
    // polygons_in(whole()), the order near() answers in.
    const std::vector<GeomRef>& polygons() const { return polygons_; }
    // The positions in polygons() of those whose boxes meet `box` (boundaries
    // included), ascending.
    std::vector<std::size_t> near(const base::Box& box) const { return tree_.query(box); }

private:
    GeomRef whole_;
    std::vector<GeomRef> polygons_;
    StrTree tree_;
};

}  // namespace geos
