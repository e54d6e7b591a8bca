#include "torvex/toolpaths/bridge_gaps.h"

#include <vector>

#include "geos/ops.h"
#include "torvex/tolerances.h"

namespace torvex::toolpaths {

geos::Geometry footprint_core(const geos::GeomRef& footprint) { return geos::buffer(footprint, -KERF_CHORD_SLACK); }

std::optional<geos::Geometry> line_off_bridges(const geos::GeomRef& line, const geos::GeomRef& footprint,
                                               const geos::GeomRef& core) {
    const geos::Geometry under = geos::intersection(line, footprint);
    std::vector<geos::Geometry> along_edge;
    bool crosses = false;
    for (int i = 0; i < under.num_parts(); ++i) {
        const geos::GeomRef stretch = under.part(i);
        if (stretch.is_empty()) continue;
        if (!core.is_empty() && geos::intersects(core, stretch)) crosses = true;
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
