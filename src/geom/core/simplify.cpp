#include "geom/core/simplify.h"

#include "geos/geos.h"

namespace zorncad::geom {

std::vector<Pt> simplify_poly_pts(const std::vector<Pt>& pts, bool closed, double tol) {
    try {
        if (closed && pts.size() >= 4) {
            std::vector<Pt> kept = geos::simplify(geos::linear_ring(pts), tol).coords();
            if (!kept.empty()) kept.pop_back();  // the repeated closing point
            return kept.size() >= 3 ? kept : pts;
        }
        if (pts.size() < 3) return pts;
        return geos::simplify(geos::line_string(pts), tol).coords();
    } catch (const geos::GeosError&) {
        return pts;
    }
}

}  // namespace zorncad::geom
