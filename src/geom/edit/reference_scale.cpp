#include "geom/edit/reference_scale.h"

#include <cmath>

#include "geom/core/tolerances.h"

namespace zorncad::geom {

std::optional<Affine> ref_scale(Pt p0, Pt p1, double real_len) {
    const double d = dist(p0, p1);
    if (!(d >= SHORTEST_REFERENCE) || !(real_len > 0)) return std::nullopt;
    const double k = real_len / d;
    const Affine M = Affine::scale(k, k, p0);
    for (double v : M.tolist()) {
        if (!std::isfinite(v)) return std::nullopt;
    }
    return M;
}

}  // namespace zorncad::geom
