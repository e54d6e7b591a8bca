/*
 * Computes the rotation from the edge's atan2 angle, then folds it into a half-turn range centred
 * on zero.
 */
#include "geom/edit/edge_align.h"

#include <cmath>
#include <numbers>

#include "base/angles.h"
#include "base/numbers.h"

namespace zorncad::geom {

namespace {}  // namespace

Affine align_edge(Pt p0, Pt p1, double target_deg) {
    const double a = std::atan2(p1.y - p0.y, p1.x - p0.x);
    double r = base::radians(target_deg) - a;
    if (!std::isfinite(r) || !std::isfinite(p0.x) || !std::isfinite(p0.y)) return Affine{};
    // An edge at 170 degrees with target 0 gives r = -170, folded to +10.
    r = base::py_mod(r + std::numbers::pi / 2, std::numbers::pi) - std::numbers::pi / 2;
    return Affine::rotate(r, p0);
}

}  // namespace zorncad::geom
