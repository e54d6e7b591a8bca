#include "geom/edit/smoothing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/core/arc_fit.h"
#include "geom/core/paths.h"
#include "geom/core/simplify.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"

namespace zorncad::geom {

namespace {

// Finest flattening of the polyline's arcs before smoothing, inches.
constexpr double MAX_FLATTEN_TOL = 0.002;
// Arcs are never fitted tighter than this, inches.
constexpr double MIN_ARC_FIT_TOL = 0.0005;

// One Chaikin pass: every edge gives its points at 1/4 and 3/4; an open
// polyline keeps its two end points. An empty list stays empty.
std::vector<Pt> chaikin(const std::vector<Pt>& pts, bool closed) {
    const std::size_t n = pts.size();
    if (n == 0) return pts;
    std::vector<Pt> out;
    out.reserve(2 * n + 2);
    if (!closed) out.push_back(pts.front());
    const std::size_t edges = closed ? n : n - 1;
    for (std::size_t i = 0; i < edges; ++i) {
        const Pt a = pts[i];
        const Pt b = pts[(i + 1) % n];
        out.push_back({0.75 * a.x + 0.25 * b.x, 0.75 * a.y + 0.25 * b.y});
        out.push_back({0.25 * a.x + 0.75 * b.x, 0.25 * a.y + 0.75 * b.y});
    }
    if (!closed) out.push_back(pts.back());
    return out;
}

long long pass_count(double smooth) {
    if (!(smooth >= 1)) return 0;  // also NaN
    return smooth >= 64 ? 64 : static_cast<long long>(smooth);
}

}  // namespace

std::shared_ptr<Poly> smooth_entity(const Entity& e, double tol, double smooth, bool fit) {
    const Poly* p = e.as<Poly>();
    if (p == nullptr) return nullptr;
    if (!std::isfinite(tol))
        throw base::ValueError("Smoothing deviation must be a finite number: " + base::py_repr(tol) + ".");

    const std::vector<Seg> segs = p->segs();
    std::vector<Pt> pts = segs.empty() ? p->pts : flatten_segs(segs, std::min(tol / 4, MAX_FLATTEN_TOL));
    if (p->closed && pts.size() > 2 && dist(pts.back(), pts.front()) < EPS) pts.pop_back();

    const long long passes = pass_count(smooth);
    for (long long k = 0; k < passes; ++k) {
        if (pts.size() > MAX_SMOOTH_POINTS / 2) {
            throw base::ValueError("Too many smoothing passes: " + std::to_string(passes) + " would make more than " +
                                   std::to_string(MAX_SMOOTH_POINTS) + " points.");
        }
        pts = chaikin(pts, p->closed);
    }

    std::vector<Pt> thinned = simplify_poly_pts(pts, p->closed, tol);
    std::shared_ptr<Poly> result;
    if (fit) {
        ArcFit fitted = arc_fit(thinned, p->closed, std::max(tol, MIN_ARC_FIT_TOL));
        result = std::make_shared<Poly>(std::move(fitted.pts), std::move(fitted.bulges), p->closed, p->layer);
    } else {
        result = std::make_shared<Poly>(std::move(thinned), std::nullopt, p->closed, p->layer);
    }
    result->id = p->id;
    result->cut = p->cut;
    result->lead = p->lead;
    return result;
}

std::size_t node_count(const Entity& e) {
    const Poly* p = e.as<Poly>();
    return p == nullptr ? 0 : p->pts.size();
}

}  // namespace zorncad::geom
