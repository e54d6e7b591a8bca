#include "torvex/toolpaths/bridge_gaps.h"

#include <vector>

#include "geos/ops.h"
#include "torvex/tolerances.h"

namespace torvex::toolpaths {

std::optional<geos::Geometry> line_off_bridges(const geos::GeomRef& line, const geos::GeomRef& footprint) {
    if (!geos::intersects(footprint, line)) return std::nullopt;
    const geos::Geometry under = geos::intersection(line, footprint);
    const geos::Geometry deep = geos::buffer(footprint, -KERF_CHORD_SLACK);
    std::vector<geos::Geometry> along_edge;
    bool crosses = false;
    for (int i = 0; i < under.num_parts(); ++i) {
        const geos::GeomRef stretch = under.part(i);
        if (stretch.is_empty()) continue;
        if (!deep.is_empty() && geos::intersects(deep, stretch)) crosses = true;
        else along_edge.push_back(stretch.clone());
    }
    if (!crosses) return std::nullopt;
    if (along_edge.empty()) return geos::difference(line, footprint);
    // The footprint is notched where the line only runs along its edge, so
    // that those stretches stay with the pieces they join.
    const geos::Geometry notches = geos::buffer(geos::unary_union(std::move(along_edge)), 2 * KERF_CHORD_SLACK);
    return geos::difference(line, geos::difference(footprint, notches));
}

}  // namespace torvex::toolpaths
