/*
 * Carries an entity's identity over to its replacement, and measures how far along a path the
 * point nearest to a pick lies.
 */
#include "zorncad/geom/curve_edit.h"

#include <limits>

namespace zorncad::geom {

void take_identity(Entity& replacement, const Entity& original) {
    replacement.id = original.id;
    replacement.cut = original.cut;
    replacement.lead = original.lead;
}

double nearest_path_position(const std::vector<Seg>& segs, Pt p) {
    double best_distance = std::numeric_limits<double>::infinity();
    double best_position = 0.0;
    double acc = 0.0;
    for (const Seg& s : segs) {
        const Projection near = project(s, p);
        if (near.distance < best_distance) {
            best_distance = near.distance;
            // If the nearest point lies 1 into the second of two segments of length 3, the
            // position is 3 + 1 = 4.
            best_position = acc + near.along;
        }
        acc += length(s);
    }
    return best_position;
}

}  // namespace zorncad::geom
