/*
 * Turns a cylinder's working diameter into its circumference, divides that by the checked piece
 * count and lays out the equal strips from left to right.
 */
#include "zorncad/generators/fabrication/cylinder_pattern.h"

#include <algorithm>
#include <numbers>

#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/generators/fabrication/working_diameter.h"
#include "zorncad/generators/common/argument_checks.h"
#include "zorncad/generators/common/shapes.h"

namespace zorncad::generators::fabrication {

int piece_count(double pieces) {
    // Counts below 1 are raised before the range check, so 0 gives 1; with the arguments in this
    // order NaN passes through max and is refused there.
    return static_cast<int>(common::whole_part(std::max(pieces, 1.0), 1, MAX_PATTERN_PIECES, "Pieces"));
}

Generated<CylinderInfo> cylinder_pattern(double D, double h, double t, const std::string& mode, double pieces,
                                         const std::string& layer) {
    const double md = working_dia(D, t, mode);
    const double height = common::finite(h, "The height");
    const double L = std::numbers::pi * md;
    const int n = piece_count(pieces);
    const double s = L / n;
    Generated<CylinderInfo> out{{}, {L, md, n}};
    for (int i = 0; i < n; ++i) {
        // A 30 long wrap in 3 pieces gives strips starting at 0, 11 and 22.
        const double x0 = i * (s + PIECE_GAP);
        out.entities.push_back(common::rect_poly({x0, 0}, {x0 + s, height}, 0.0, layer));
    }
    return out;
}

}  // namespace zorncad::generators::fabrication
