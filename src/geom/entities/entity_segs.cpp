/*
 * Reduces a chain of segments to a line, circle, arc or polyline, filtering out degenerate
 * segments before the count decides which.
 */
#include "geom/entities/entity_segs.h"

#include <cmath>

#include "geom/core/tolerances.h"
#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"

namespace zorncad::geom {

MutableEntityPtr segs_to_entity(const std::vector<Seg>& segs, std::string layer, std::optional<bool> closed) {
    std::vector<Seg> kept;
    for (const Seg& s : segs) {
        if (geom::length(s) > EPS) kept.push_back(s);
    }
    if (kept.empty()) return nullptr;
    // An unset flag and an explicit false both allow a single-segment entity.
    if (kept.size() == 1 && !closed.value_or(false)) {
        if (const LineSeg* line = std::get_if<LineSeg>(&kept[0])) {
            return std::make_shared<Line>(line->p0, line->p1, std::move(layer));
        }
        const ArcSeg& arc = std::get<ArcSeg>(kept[0]);
        // The inner abs accepts either direction, so a sweep of -TAU also becomes a Circle. Its
        // direction and start angle are lost, as Circle::seg() starts at 0 and turns
        // counter-clockwise.
        if (std::abs(std::abs(arc.sw) - TAU) < SWEEP_SLACK) {
            return std::make_shared<Circle>(arc.c, arc.r, std::move(layer));
        }
        return Arc::from_seg(arc, std::move(layer));
    }
    return Poly::from_segs(kept, closed, std::move(layer));
}

}  // namespace zorncad::geom
