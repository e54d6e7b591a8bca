#include "geom/edit/splines.h"

#include <algorithm>
#include <cmath>

#include "geom/core/arc_fit.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "geom/core/simplify.h"
#include "geom/core/tolerances.h"

namespace zorncad::geom {

namespace {

// The finished curve: samples per span, thinning and arc-fitting tolerances (inches).
constexpr int ENTITY_SAMPLES_PER_SPAN = 20;
constexpr double THIN_TOL = 0.0004;
constexpr double ARC_FIT_TOL = 0.0008;

struct SpanEvaluator {
    double alpha;

    double tj(double ti, Pt a, Pt b) const { return ti + std::pow(std::max(dist(a, b), EPS), alpha); }

    static Pt lerp2(Pt a, Pt b, double ta, double tb, double t) {
        if (std::abs(tb - ta) < SAME_KNOT) return a;
        const double wa = (tb - t) / (tb - ta);
        const double wb = (t - ta) / (tb - ta);
        return {wa * a.x + wb * b.x, wa * a.y + wb * b.y};
    }

    // Appends the span's samples from p1 (included) towards p2 (excluded).
    void sample(Pt p0, Pt p1, Pt p2, Pt p3, int per_seg, std::vector<Pt>& out) const {
        const double t0 = 0.0;
        const double t1 = tj(t0, p0, p1);
        const double t2 = tj(t1, p1, p2);
        const double t3 = tj(t2, p2, p3);
        for (int j = 0; j < per_seg; ++j) {
            const double t = t1 + (t2 - t1) * j / per_seg;
            const Pt A1 = lerp2(p0, p1, t0, t1, t);
            const Pt A2 = lerp2(p1, p2, t1, t2, t);
            const Pt A3 = lerp2(p2, p3, t2, t3, t);
            const Pt B1 = lerp2(A1, A2, t0, t2, t);
            const Pt B2 = lerp2(A2, A3, t1, t3, t);
            out.push_back(lerp2(B1, B2, t1, t2, t));
        }
    }
};

}  // namespace

std::vector<Pt> catmull_rom(const std::vector<Pt>& pts, bool closed, int per_seg, double alpha) {
    const std::size_t n = pts.size();
    if (n < 3) return pts;
    std::vector<Pt> ctrl;
    ctrl.reserve(n + 3);
    if (closed) {
        ctrl.push_back(pts[n - 1]);
        ctrl.insert(ctrl.end(), pts.begin(), pts.end());
        ctrl.push_back(pts[0]);
        ctrl.push_back(pts[1]);
    } else {
        ctrl.push_back({2 * pts[0].x - pts[1].x, 2 * pts[0].y - pts[1].y});
        ctrl.insert(ctrl.end(), pts.begin(), pts.end());
        ctrl.push_back({2 * pts[n - 1].x - pts[n - 2].x, 2 * pts[n - 1].y - pts[n - 2].y});
    }
    const SpanEvaluator eval{alpha};
    const std::size_t spans = closed ? n : n - 1;
    std::vector<Pt> out;
    out.reserve(spans * static_cast<std::size_t>(std::max(per_seg, 0)) + 1);
    for (std::size_t i = 0; i < spans; ++i) eval.sample(ctrl[i], ctrl[i + 1], ctrl[i + 2], ctrl[i + 3], per_seg, out);
    if (!closed) out.push_back(pts[n - 1]);
    return out;
}

MutableEntityPtr spline_entity(const std::vector<Pt>& pts, bool closed, const std::string& layer) {
    const std::vector<Pt> dense = catmull_rom(pts, closed, ENTITY_SAMPLES_PER_SPAN);
    if (dense.size() < 2) return nullptr;
    if (dense.size() == 2) return std::make_shared<Line>(dense[0], dense[1], layer);
    ArcFit fitted = arc_fit(simplify_poly_pts(dense, closed, THIN_TOL), closed, ARC_FIT_TOL);
    return std::make_shared<Poly>(std::move(fitted.pts), std::move(fitted.bulges), closed, layer);
}

}  // namespace zorncad::geom
