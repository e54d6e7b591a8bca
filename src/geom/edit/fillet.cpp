/*
 * Rounds corners by stepping back from the corner along both sides by the tangent length r /
 * tan(angle / 2) and joining the two tangent points with an arc given as a bulge. fillet_poly does
 * this at each eligible vertex and shortens the tangent length where it does not fit. fillet_lines
 * first finds the crossing with corner_of and the surviving ends with keep_far, and refuses a
 * radius that does not fit.
 */
#include "geom/edit/fillet.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>
#include <vector>

#include "geom/core/tolerances.h"
#include "geom/edit/curve_edit.h"
#include "geom/core/intersections.h"
#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"

namespace zorncad::geom {

namespace {

// The crossing of the unbounded lines through l1 and l2; nothing when parallel.
std::optional<Pt> corner_of(const Line& l1, const Line& l2) {
    std::vector<Pt> hit = line_line(LineSeg{l1.p0, l1.p1}, LineSeg{l2.p0, l2.p1}, true);
    if (!hit.empty()) return hit.front();
    const double x1 = l1.p0.x, y1 = l1.p0.y, x2 = l1.p1.x, y2 = l1.p1.y;
    const double x3 = l2.p0.x, y3 = l2.p0.y, x4 = l2.p1.x, y4 = l2.p1.y;
    // The cross product of the two directions: it shrinks with the lines' lengths as well as with
    // the angle between them.
    const double den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    if (std::abs(den) < PARALLEL_CROSS) return std::nullopt;
    // t is not limited to 0..1, so the crossing may lie beyond the ends of l1.
    const double t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / den;
    return Pt{x1 + t * (x2 - x1), y1 + t * (y2 - y1)};
}

}  // namespace

std::shared_ptr<const Poly> fillet_poly(const std::shared_ptr<const Poly>& p, double r) {
    const std::size_t n = p->pts.size();
    if (n < 3 || !(r > 0)) return p;  // a radius that is not a number rounds nothing
    const std::vector<Pt>& pts = p->pts;
    const std::vector<double>& bul = p->bulges;
    std::vector<Pt> out_pts;
    std::vector<double> out_bulges;
    for (std::size_t i = 0; i < n; ++i) {
        auto keep = [&] {
            // bul[i] belongs to the segment leaving vertex i, so point and bulge are kept
            // together.
            out_pts.push_back(pts[i]);
            out_bulges.push_back(bul[i]);
        };
        if (!p->closed && (i == 0 || i == n - 1)) {
            keep();
            continue;
        }
        // Adding n first keeps the unsigned index from wrapping: for i = 0 and n = 4 this gives 3.
        const std::size_t before = (i + n - 1) % n;
        const Pt prev = pts[before];
        const Pt cur = pts[i];
        const Pt nxt = pts[(i + 1) % n];
        if (is_arc_bulge(bul[before]) || is_arc_bulge(bul[i])) {
            keep();
            continue;
        }
        const double l1 = dist(prev, cur);
        const double l2 = dist(cur, nxt);
        if (l1 < EPS || l2 < EPS) {
            keep();
            continue;
        }
        const Pt u1{(prev.x - cur.x) / l1, (prev.y - cur.y) / l1};
        const Pt u2{(nxt.x - cur.x) / l2, (nxt.y - cur.y) / l2};
        // Rounding can push the dot product just past 1, where acos would return NaN.
        const double theta = std::acos(std::clamp(u1.x * u2.x + u1.y * u2.y, -1.0, 1.0));
        // An angle near 0 is a path turning back on itself, one near pi runs straight on; neither
        // has a usable tangent length.
        if (theta < STRAIGHT_TURN || std::abs(theta - std::numbers::pi) < STRAIGHT_TURN) {
            keep();
            continue;
        }
        // For a right angle and r = 2, t is 2; if the shorter side is 3 long, t drops to 1.5 and
        // so does the radius.
        double t = r / std::tan(theta / 2);
        // Never more than half of either adjacent segment, so neighbouring
        // fillets cannot overlap; a clamped corner gets a smaller radius.
        if (t > std::min(l1, l2) * 0.5 + EPS) t = std::min(l1, l2) * 0.5;
        const double sweep = std::numbers::pi - theta;
        const double sign = cross(prev, cur, nxt) > 0 ? 1.0 : -1.0;
        out_pts.push_back(Pt{cur.x + u1.x * t, cur.y + u1.y * t});
        out_pts.push_back(Pt{cur.x + u2.x * t, cur.y + u2.y * t});
        // The bulge is the tangent of a quarter of the sweep, about 0.414 for a right angle,
        // positive for a left turn. The 0 after it keeps the segment leaving the second tangent
        // point straight.
        out_bulges.push_back(std::tan(sweep / 4) * sign);
        out_bulges.push_back(0.0);
    }
    auto rounded = std::make_shared<Poly>(std::move(out_pts), std::move(out_bulges), p->closed, p->layer);
    take_identity(*rounded, *p);
    return rounded;
}

Pt keep_far(const Line& l, Pt pick, Pt X) {
    const Pt a = l.p0;
    const Pt b = l.p1;
    const Pt d{b.x - a.x, b.y - a.y};
    // Position along l measured from X and scaled by the length of l; only signs and relative
    // sizes matter below.
    auto side = [&](Pt q) { return (q.x - X.x) * d.x + (q.y - X.y) * d.y; };
    const double sp = side(pick);
    const double sa = side(a);
    const double sb = side(b);
    // With l from 0 to 10 on the x axis, X at 4 and the pick at 7, sa = -40, sb = 60 and sp = 30,
    // so b stays.
    if ((sa * sp > 0 && std::abs(sa) >= std::abs(sb)) || sb * sp <= 0) return a;
    return b;
}

std::optional<LineFillet> fillet_lines(const Line& l1, Pt pick1, const Line& l2, Pt pick2, double r) {
    // NaN compares false, so neither the sharp-corner test nor the tangent-length test below would
    // stop it.
    if (std::isnan(r)) return std::nullopt;
    const std::optional<Pt> corner = corner_of(l1, l2);
    if (!corner) return std::nullopt;
    const Pt X = *corner;
    const Pt a = keep_far(l1, pick1, X);
    const Pt b = keep_far(l2, pick2, X);
    // Negative radii also end here, as a sharp corner.
    if (r <= EPS) {
        return LineFillet{std::make_shared<Line>(a, X, l1.layer), std::make_shared<Line>(b, X, l2.layer), nullptr};
    }
    const double da = dist(a, X);
    const double db = dist(b, X);
    // A kept end on the corner leaves no direction to divide out.
    if (da < EPS || db < EPS) return std::nullopt;
    const Pt u1{(a.x - X.x) / da, (a.y - X.y) / da};
    const Pt u2{(b.x - X.x) / db, (b.y - X.y) / db};
    const double ang = std::acos(std::clamp(u1.x * u2.x + u1.y * u2.y, -1.0, 1.0));
    if (ang < STRAIGHT_TURN || std::abs(ang - std::numbers::pi) < STRAIGHT_TURN) return std::nullopt;
    const double t = r / std::tan(ang / 2);
    if (t > std::min(da, db)) return std::nullopt;
    const Pt T1{X.x + u1.x * t, X.y + u1.y * t};
    const Pt T2{X.x + u2.x * t, X.y + u2.y * t};
    const double sw = std::numbers::pi - ang;
    // The sign follows the turn from a through X to b, matching an arc that runs from T1 to T2.
    const double bulge = cross(a, X, b) > 0 ? std::tan(sw / 4) : -std::tan(sw / 4);
    // A chord shorter than EPS gives a straight span, which no Arc can carry.
    const Seg span = ArcSeg::from_bulge(T1, T2, bulge);
    const ArcSeg* arc = std::get_if<ArcSeg>(&span);
    if (arc == nullptr) return std::nullopt;
    return LineFillet{std::make_shared<Line>(a, T1, l1.layer), std::make_shared<Line>(T2, b, l2.layer),
                      Arc::from_seg(*arc, l1.layer)};
}

}  // namespace zorncad::geom
