/*
 * Settles whether islands join a hole to the steel round it in two steps: a touch test with all
 * the islands, then the kerf test with only those that are not burnt away.
 */
#include "torvex/check/joined_islands.h"

#include <utility>

#include "geom/regions/joined_islands.h"

namespace torvex::check {

std::optional<std::vector<const intake::Contour*>> joined_islands(
    const intake::Contour& hole, const std::vector<const intake::Contour*>& islands,
    const std::function<bool(const intake::Contour&)>& burnt, double kerf) {
    std::vector<geos::Geometry> steel;
    for (const intake::Contour* island : islands) steel.push_back(island->polygon());
    const geos::Geometry outline = hole.polygon();
    if (!zorncad::geom::touches_rim(outline, steel)) return std::nullopt;
    std::vector<const intake::Contour*> cut;
    std::vector<geos::Geometry> cut_steel;
    for (std::size_t k = 0; k < islands.size(); ++k)
        if (!burnt(*islands[k])) {
            cut.push_back(islands[k]);
            // Moved only after touches_rim has read the whole list; each slot is visited once.
            cut_steel.push_back(std::move(steel[k]));
        }
    if (!zorncad::geom::joined_closer_than_kerf(outline, cut_steel, kerf)) return std::nullopt;
    // Borrowed pointers in the order of `islands`, valid only while the caller's contours live.
    return cut;
}

}  // namespace torvex::check
