/*
 * Cuts straight chamfers at the corners of a polyline and between two separate lines. chamfer_poly
 * walks the vertices once and builds new lists, measuring each cut on the input's edges rather
 * than on edges already shortened. chamfer_lines has fillet_lines find the corner with radius 0,
 * then pulls both lines back from it.
 */
#include "geom/edit/chamfer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geom/core/tolerances.h"
#include "geom/edit/curve_edit.h"
#include "geom/edit/fillet.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"

namespace zorncad::geom {

std::shared_ptr<const Poly> chamfer_poly(const std::shared_ptr<const Poly>& p, double d) {
    const std::size_t n = p->pts.size();
    if (n < 3 || !(d > 0)) return p;  // a distance that is not a number cuts nothing
    const std::vector<Pt>& pts = p->pts;
    const std::vector<double>& bul = p->bulges;
    std::vector<Pt> out_pts;
    std::vector<double> out_bulges;
    // Point and bulge go in together, because bulge i belongs to the span that leaves point i.
    auto append = [&](Pt q, double b) {
        out_pts.push_back(q);
        out_bulges.push_back(b);
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (!p->closed && (i == 0 || i == n - 1)) {
            append(pts[i], bul[i]);
            continue;
        }
        // Adding n first keeps the unsigned index from wrapping at i = 0.
        const std::size_t before = (i + n - 1) % n;
        const Pt prev = pts[before];
        const Pt cur = pts[i];
        const Pt nxt = pts[(i + 1) % n];
        if (is_arc_bulge(bul[before]) || is_arc_bulge(bul[i])) {
            append(cur, bul[i]);
            continue;
        }
        const double l1 = dist(prev, cur);
        const double l2 = dist(cur, nxt);
        // With d = 3 and edges of 10 and 4, the cut is min(3, 5, 2) = 2 on both sides.
        const double dd = std::min({d, 0.5 * l1, 0.5 * l2});
        if (dd < EPS || std::abs(cross(prev, cur, nxt)) < COLLINEAR_AREA) {
            append(cur, 0.0);
            continue;
        }
        // The point towards prev goes first to keep the travel order; its zero bulge makes the
        // chamfer straight.
        append(lerp(cur, prev, dd / l1), 0.0);
        append(lerp(cur, nxt, dd / l2), 0.0);
    }
    auto chamfered = std::make_shared<Poly>(std::move(out_pts), std::move(out_bulges), p->closed, p->layer);
    take_identity(*chamfered, *p);
    return chamfered;
}

std::optional<LineChamfer> chamfer_lines(const Line& l1, Pt pick1, const Line& l2, Pt pick2, double d) {
    // A distance of 0 would leave a zero-length chamfer line in the drawing.
    if (!(d > 0)) return std::nullopt;
    const std::optional<LineFillet> corner = fillet_lines(l1, pick1, l2, pick2, 0.0);
    if (!corner) return std::nullopt;
    const Pt X = corner->line1->p1;
    const Pt f1 = corner->line1->p0;
    const Pt f2 = corner->line2->p0;
    const double L1 = dist(f1, X);
    const double L2 = dist(f2, X);
    // Equality is refused too, since A or B would then fall on the kept end and leave a line
    // without length.
    if (L1 <= d || L2 <= d) return std::nullopt;
    const Pt A = lerp(X, f1, d / L1);
    const Pt B = lerp(X, f2, d / L2);
    return LineChamfer{std::make_shared<Line>(f1, A, l1.layer), std::make_shared<Line>(f2, B, l2.layer),
                       std::make_shared<Line>(A, B, l1.layer)};
}

}  // namespace zorncad::geom
