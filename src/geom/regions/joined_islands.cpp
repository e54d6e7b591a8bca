/*
 * Tells whether islands meet a hole's rim, and whether the scrap left between them and the rim is
 * too narrow to outlast a kerf.
 */
#include "geom/regions/joined_islands.h"

#include <algorithm>

#include "geom/regions/loose_loops.h"
#include "geos/ops.h"
#include "geos/prepared.h"

namespace zorncad::geom {

bool touches_rim(const geos::GeomRef& hole, const std::vector<geos::Geometry>& islands) {
    if (islands.empty() || hole.is_null() || hole.is_empty()) return false;
    const geos::PreparedGeometry rim(hole.exterior().clone());
    return std::any_of(islands.begin(), islands.end(),
                       [&](const geos::Geometry& island) { return rim.intersects(island); });
}

bool joined_closer_than_kerf(const geos::GeomRef& hole, const std::vector<geos::Geometry>& islands, double kerf) {
    if (islands.empty() || hole.is_null() || hole.is_empty()) return false;
    if (!touches_rim(hole, islands)) return false;
    const geos::Geometry rim = hole.exterior().clone();
    const geos::Geometry reach = geos::buffer(hole, LOOSE_JOIN_TOL);
    // One island must both meet the rim and stay within the slightly grown hole; one reaching
    // farther out does not count here.
    if (std::none_of(islands.begin(), islands.end(), [&](const geos::Geometry& island) {
            return geos::intersects(island, rim) && geos::covers(reach, island);
        }))
        return false;
    std::vector<geos::Geometry> steel;
    for (const geos::Geometry& island : islands) steel.push_back(island.clone());
    const geos::Geometry scrap = geos::difference(hole, geos::unary_union(std::move(steel)));
    // Shrinking by half the kerf takes that much off both sides: with kerf 0.2, a strip 0.15 wide
    // vanishes and one 0.3 wide remains.
    return geos::buffer(scrap, -(kerf / 2)).is_empty();
}

}  // namespace zorncad::geom
