/*
 * Finds where two entities meet by comparing their full segment lists, whatever their kinds.
 */
#include "geom/entities/entity_intersections.h"

#include "geom/core/intersections.h"

namespace zorncad::geom {

std::vector<Pt> entity_intersections(const Entity& e1, const Entity& e2) {
    return segs_intersections(e1.all_segs(), e2.all_segs());
}

}  // namespace zorncad::geom
