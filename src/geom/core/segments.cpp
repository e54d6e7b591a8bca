/*
 * Computes the geometry of straight and circular segments; the free functions at the end pass each
 * call to whichever kind the variant holds. Arc points come from pt, which turns an angle into a
 * point, and a distance along an arc becomes an angle through the share of the length it covers.
 * contains_angle decides whether a ray meets the sweep, and both project and bbox of an arc rest
 * on it. No method changes its segment, so calls may come in any order.
 */
#include "geom/core/segments.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geom/core/tolerances.h"

namespace zorncad::geom {

// ---- LineSeg ---------------------------------------------------------------

double LineSeg::length() const { return dist(p0, p1); }

Pt LineSeg::point_at_len(double d) const {
    const double L = length();
    if (L > EPS) {
        return lerp(p0, p1, d / L);
    }
    return p0;
}

Pt LineSeg::mid() const { return lerp(p0, p1, 0.5); }

LineSeg LineSeg::sub(double d0, double d1) const { return {point_at_len(d0), point_at_len(d1)}; }

std::vector<Pt> LineSeg::flatten(double /*tol*/) const { return {p0, p1}; }

LineSeg LineSeg::reversed() const { return {p1, p0}; }

Pt LineSeg::tangent_start() const {
    double L = length();
    // Only an exactly zero length is guarded: any other gives a unit vector.
    if (L == 0.0) {
        L = 1.0;
    }
    return {(p1.x - p0.x) / L, (p1.y - p0.y) / L};
}

Projection LineSeg::project(Pt p) const {
    const double dx = p1.x - p0.x;
    const double dy = p1.y - p0.y;
    const double L2 = dx * dx + dy * dy;
    // L2 is a squared length, hence the squared EPS. Leaving early also keeps the division below
    // away from zero.
    if (L2 < EPS * EPS) {
        return {dist(p, p0), 0.0};
    }
    double t = ((p.x - p0.x) * dx + (p.y - p0.y) * dy) / L2;
    // Clamping keeps the foot between the ends. For (0,0) to (4,0) and p = (6,3), t is 24/16 = 1.5
    // and becomes 1, so the nearest point is (4,0) and `along` is 4.
    t = std::max(0.0, std::min(1.0, t));
    const Pt q{p0.x + dx * t, p0.y + dy * t};
    return {dist(p, q), t * std::sqrt(L2)};
}

Box LineSeg::bbox() const {
    return {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y)};
}

LineSeg LineSeg::transformed(const Affine& M) const { return {M.apply(p0), M.apply(p1)}; }

// ---- ArcSeg ----------------------------------------------------------------

Seg ArcSeg::from_bulge(Pt p0, Pt p1, double b) {
    // Inverts bulge(): b = 1 gives pi, a half turn, and a negative b a clockwise sweep.
    const double sw = 4 * std::atan(b);
    const double L = dist(p0, p1);
    if (L < EPS || !is_arc_bulge(b)) {
        return LineSeg{p0, p1};
    }
    const Pt u{(p1.x - p0.x) / L, (p1.y - p0.y) / L};
    const Pt n{-u.y, u.x};
    // Signed offset of the centre from the chord's midpoint along the left normal.
    const double d = (L / 2) / std::tan(sw / 2);
    const Pt m{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
    // With p0 = (0,0), p1 = (2,0) and b = 1, d is practically 0 and the centre is (1,0). Past a
    // half turn the tangent changes sign, which moves the centre to the other side of the chord.
    const Pt centre{m.x + n.x * d, m.y + n.y * d};
    const double r = std::hypot(p0.x - centre.x, p0.y - centre.y);
    return ArcSeg{centre, r, ang_of(centre, p0), sw};
}

std::optional<ArcSeg> ArcSeg::from_3pt(Pt p1, Pt p2, Pt p3) {
    const auto circle = circle_3pt(p1, p2, p3);
    if (!circle) {
        return std::nullopt;
    }
    const auto [centre, r] = *circle;
    // Both angles come from atan2, so their plain difference can be a whole turn off; norm_ang
    // corrects that. With a1 = 3*pi/4 and a3 = -3*pi/4, a counter-clockwise arc gets -3*pi/2
    // wrapped to pi/2.
    const double a1 = ang_of(centre, p1);
    const double a3 = ang_of(centre, p3);
    // The turn of the three points picks the direction, so the arc passes p2.
    const double sw = cross(p1, p2, p3) > 0 ? norm_ang(a3 - a1) : -norm_ang(a1 - a3);
    return ArcSeg{centre, r, a1, sw};
}

Pt ArcSeg::pt(double a) const { return {c.x + r * std::cos(a), c.y + r * std::sin(a)}; }

Pt ArcSeg::start() const { return pt(a0); }

Pt ArcSeg::end() const { return pt(a0 + sw); }

double ArcSeg::length() const { return r * std::abs(sw); }

Pt ArcSeg::point_at_len(double d) const {
    const double L = length();
    if (L < EPS) {
        return start();
    }
    // d / L is the share of the sweep covered; multiplying by the signed sw makes a clockwise arc
    // run towards smaller angles.
    return pt(a0 + sw * d / L);
}

Pt ArcSeg::mid() const { return pt(a0 + sw / 2); }

ArcSeg ArcSeg::sub(double d0, double d1) const {
    double L = length();
    if (L == 0.0) {
        L = 1.0;
    }
    // For r = 2 and sw = -pi the length is 2*pi, so sub(pi/2, pi) starts at a0 - pi/4 and sweeps
    // -pi/4.
    return {c, r, a0 + sw * d0 / L, sw * (d1 - d0) / L};
}

int ArcSeg::nsegs(double tol) const {
    constexpr int max_chords = 4000;  // bounds the cost of any one arc
    if (r < EPS) {
        return 1;
    }
    // A chord spanning da leaves its arc by r * (1 - cos(da / 2)) at most; setting that equal to
    // tol gives da. The clamp keeps acos defined when tol is large against r. With r = 1 and tol =
    // 0.001, da is about 0.0894, so a full circle takes 71 chords.
    const double x = std::max(-1.0, std::min(1.0, 1.0 - tol / r));
    double da = 2 * std::acos(x);
    // da is 0 when tol / r is too small to change 1.0, and dividing by it below would fail; the
    // widest step is used instead.
    if (da > 0) {
        da = std::min(da, std::numbers::pi / 8);
    } else {
        da = std::numbers::pi / 8;
    }
    const double n = std::ceil(std::abs(sw) / da);
    // A non-finite sweep takes the cap rather than an undefined conversion.
    if (!(n < max_chords)) {
        return max_chords;
    }
    // At least two chords, so that even a shallow arc keeps a point between its ends.
    return std::max(2, static_cast<int>(n));
}

std::vector<Pt> ArcSeg::flatten(double tol) const {
    const int n = nsegs(tol);
    std::vector<Pt> pts;
    pts.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        // Each angle is worked out from i rather than added up, so rounding does not build up
        // along the arc.
        pts.push_back(pt(a0 + sw * i / n));
    }
    return pts;
}

ArcSeg ArcSeg::reversed() const { return {c, r, a0 + sw, -sw}; }

// A half turn gives 1. Towards a full turn the quarter sweep nears pi/2 and the tangent grows
// without bound, so a whole circle does not survive a round trip through from_bulge.
double ArcSeg::bulge() const { return std::tan(sw / 4); }

namespace {
// Unit direction of travel at angle a on a circle run with sweep sign of sw
// (a zero sweep counts as counter-clockwise).
Pt travel_direction(double a, double sw) {
    const double s = sw >= 0 ? 1.0 : -1.0;
    // The derivative of pt's cosine and sine, turned round for a clockwise sweep.
    return {-std::sin(a) * s, std::cos(a) * s};
}
}  // namespace

Pt ArcSeg::tangent_start() const { return travel_direction(a0, sw); }

Pt ArcSeg::tangent_end() const { return travel_direction(a0 + sw, sw); }

std::optional<double> ArcSeg::contains_angle(double a) const {
    double t = 0.0;
    double limit = 0.0;
    // The angle is measured in the direction of travel, so t and limit are both non-negative for
    // either sign. With a0 = 0, sw = -pi/2 and a = -pi/4, t is pi/4 against a limit of pi/2.
    if (sw >= 0) {
        t = norm_ang(a - a0);
        limit = sw;
    } else {
        t = norm_ang(a0 - a);
        limit = -sw;
    }
    if (t <= limit + SWEEP_SLACK) {
        return std::min(t, limit);
    }
    // norm_ang can give TAU itself for a ray just before the start.
    if (std::abs(t - TAU) < SWEEP_SLACK) {
        return 0.0;
    }
    return std::nullopt;
}

Projection ArcSeg::project(Pt p) const {
    const double a = ang_of(c, p);
    // t is in radians, so t * r is the distance along the arc. At the centre itself ang_of gives
    // 0, and the distance is r whether or not that ray meets the arc.
    if (const auto t = contains_angle(a)) {
        return {dist(p, pt(a)), *t * r};
    }
    const double d0 = dist(p, start());
    const double d1 = dist(p, end());
    if (d0 <= d1) {
        return {d0, 0.0};
    }
    return {d1, length()};
}

Box ArcSeg::bbox() const {
    const Pt s = start();
    const Pt e = end();
    Box box{std::min(s.x, e.x), std::min(s.y, e.y), std::max(s.x, e.x), std::max(s.y, e.y)};
    // A circle reaches its extreme x and y only at the quarter angles, so an arc can pass the box
    // of its ends only there. A unit arc about the origin from pi/4 to 3*pi/4 has both ends at y =
    // 0.707, and k = 1 raises the top to 1.
    for (int k = 0; k < 4; ++k) {
        const double a = k * std::numbers::pi / 2;
        if (contains_angle(a)) {
            const Pt q = pt(a);
            box.x0 = std::min(box.x0, q.x);
            box.y0 = std::min(box.y0, q.y);
            box.x1 = std::max(box.x1, q.x);
            box.y1 = std::max(box.y1, q.y);
        }
    }
    return box;
}

ArcSeg ArcSeg::transformed(const Affine& M) const {
    const Pt nc = M.apply(c);
    const Pt s = M.apply(start());
    const double nsw = M.det() > 0 ? sw : -sw;
    // The start angle is read off the mapped start point, so rotations and mirrors need no
    // separate angle formulas.
    return {nc, r * M.scale_factor(), ang_of(nc, s), nsw};
}

// ---- protocol on either kind -----------------------------------------------

std::string_view kind(const Seg& s) {
    return std::visit([](const auto& g) { return g.kind; }, s);
}
Pt start(const Seg& s) {
    return std::visit([](const auto& g) { return g.start(); }, s);
}
Pt end(const Seg& s) {
    return std::visit([](const auto& g) { return g.end(); }, s);
}
double length(const Seg& s) {
    return std::visit([](const auto& g) { return g.length(); }, s);
}
Pt point_at_len(const Seg& s, double d) {
    return std::visit([d](const auto& g) { return g.point_at_len(d); }, s);
}
Pt mid(const Seg& s) {
    return std::visit([](const auto& g) { return g.mid(); }, s);
}
Seg sub(const Seg& s, double d0, double d1) {
    // std::visit needs one return type for both kinds, so each result is wrapped in Seg.
    return std::visit([d0, d1](const auto& g) { return Seg{g.sub(d0, d1)}; }, s);
}
std::vector<Pt> flatten(const Seg& s, double tol) {
    return std::visit([tol](const auto& g) { return g.flatten(tol); }, s);
}
Seg reversed(const Seg& s) {
    return std::visit([](const auto& g) { return Seg{g.reversed()}; }, s);
}
double bulge(const Seg& s) {
    return std::visit([](const auto& g) { return g.bulge(); }, s);
}
Pt tangent_start(const Seg& s) {
    return std::visit([](const auto& g) { return g.tangent_start(); }, s);
}
Pt tangent_end(const Seg& s) {
    return std::visit([](const auto& g) { return g.tangent_end(); }, s);
}
Projection project(const Seg& s, Pt p) {
    return std::visit([p](const auto& g) { return g.project(p); }, s);
}
Box bbox(const Seg& s) {
    return std::visit([](const auto& g) { return g.bbox(); }, s);
}
Seg transformed(const Seg& s, const Affine& M) {
    return std::visit([&M](const auto& g) { return Seg{g.transformed(M)}; }, s);
}

}  // namespace zorncad::geom
