/*
 * Restarts a closed cut at a chosen entry and builds the lead that reaches an entry from the
 * scrap. Two neighbouring ring points give the cutting direction, a probe of the polygon tells
 * which side of it is scrap, and the lead is laid out from that direction and normal. The
 * functions keep no state between calls, and ring points pass through them in cutting order.
 */
#include "torvex/leads/lead_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "torvex/tolerances.h"

namespace torvex::leads {

Pt detail::_unit(double dx, double dy) {
    const double d = std::hypot(dx, dy);
    if (d > ZERO_VECTOR) return {dx / d, dy / d};
    return {0.0, 0.0};
}

Points ring_points(std::span<const Pt> coords) {
    Points pts(coords.begin(), coords.end());
    if (pts.size() > 1 && std::hypot(pts.front().x - pts.back().x, pts.front().y - pts.back().y) < ZERO_LENGTH) pts.pop_back();
    return pts;
}

double detail::_turn(Pt prev, Pt cur, Pt nxt) {
    const double a1 = std::atan2(cur.y - prev.y, cur.x - prev.x);
    const double a2 = std::atan2(nxt.y - cur.y, nxt.x - cur.x);
    // Headings of 170 and -170 degrees differ by -340, which the loops bring to 20, a slight left
    // turn. An exact reversal stays at 180 or -180.
    double d = (a2 - a1) * 180.0 / std::numbers::pi;
    while (d > 180.0) d -= 360.0;
    while (d < -180.0) d += 360.0;
    return d;
}

Pt detail::_scrap_normal(Pt p0, Pt p1, const geos::PreparedGeometry& poly, bool is_hole) {
    const Pt t = detail::_unit(p1.x - p0.x, p1.y - p0.y);
    // This is the left-hand normal; since the probe decides whether to flip it, the ring may run
    // either way round.
    const Pt n{-t.y, t.x};
    // Probed beside the middle of the first segment: beside p0 itself the
    // probe of a square corner lands on the incoming edge and reads as
    // outside, which would lay the lead along the part's own edge.
    const double d = std::hypot(p1.x - p0.x, p1.y - p0.y);
    // Below a length of 0.04 the offset shrinks with the segment: one 0.02 long is probed 0.005
    // off.
    const double off = std::min(0.01, 0.25 * d);
    const Pt mid{(p0.x + p1.x) / 2.0, (p0.y + p1.y) / 2.0};
    const bool inside = poly.contains(Pt{mid.x + off * n.x, mid.y + off * n.y});
    const bool keep = is_hole ? inside : !inside;
    return keep ? n : Pt{-n.x, -n.y};
}

Points lead_shape(Pt p0, Pt t, Pt n, double length, bool arc, double angle_deg) {
    if (arc) {
        // Tangent to the cut at p0 and arriving along it, so the torch does
        // not reverse where the cut begins.
        const Pt c{p0.x + length * n.x, p0.y + length * n.y};
        Points lead;
        for (int i = 0; i <= 10; ++i) {
            // The angle falls from 90 degrees to 0. With p0 (0, 0), t (1, 0), n (0, 1) and length
            // 0.5 the lead starts at (-0.5, 0.5) and ends at p0.
            const double a = (std::numbers::pi / 2.0) * (1.0 - i / 10.0);
            lead.push_back({c.x + length * (-n.x * std::cos(a) - t.x * std::sin(a)),
                            c.y + length * (-n.y * std::cos(a) - t.y * std::sin(a))});
        }
        // Rounding in the sines and cosines could leave the end a hair off the cut's start.
        lead.back() = p0;
        return lead;
    }
    const double a = angle_deg * std::numbers::pi / 180.0;
    const Pt d{n.x * std::cos(a) + t.x * std::sin(a), n.y * std::cos(a) + t.y * std::sin(a)};
    return {{p0.x + length * d.x, p0.y + length * d.y}, p0};
}

Points lead_geometry(Pt p0, Pt p1, Pt normal, double length, std::string_view kind, double angle_deg) {
    // Written as a negation so that a NaN length is turned away too.
    if (!(length > 0.0)) return {};
    return lead_shape(p0, detail::_unit(p1.x - p0.x, p1.y - p0.y), normal, length, kind == "arc", angle_deg);
}

Points rotate_ring(std::span<const Pt> coords, std::optional<Pt> entry) {
    const Points pts = ring_points(coords);
    if (pts.size() < 3 || !entry) return Points(coords.begin(), coords.end());
    const std::size_t n = pts.size();
    const Pt e = *entry;
    std::optional<double> best_d;
    std::size_t best = 0;
    Pt best_q = pts[0];
    for (std::size_t i = 0; i < n; ++i) {
        const Pt a = pts[i];
        const Pt b = pts[(i + 1) % n];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double l2 = dx * dx + dy * dy;
        double t = 0.0;
        // The clamp keeps the nearest point on the segment; a segment of almost no length keeps t
        // at 0, which avoids dividing by zero.
        if (l2 >= ZERO_SQUARED_LENGTH) t = std::max(0.0, std::min(1.0, ((e.x - a.x) * dx + (e.y - a.y) * dy) / l2));
        const Pt q{a.x + t * dx, a.y + t * dy};
        const double d = (q.x - e.x) * (q.x - e.x) + (q.y - e.y) * (q.y - e.y);
        // On a tie the earlier segment wins, so a shared vertex is usually found as a segment's
        // end.
        if (!best_d || d < *best_d) {
            best_d = d;
            best = i;
            best_q = q;
        }
    }
    const auto near = [&](Pt p) { return std::hypot(best_q.x - p.x, best_q.y - p.y) < SAME_POINT; };
    Points out;
    out.reserve(n + 2);
    const auto run = [&](std::size_t from) {
        for (std::size_t k = 0; k < n; ++k) out.push_back(pts[(from + k) % n]);
    };
    if (near(pts[(best + 1) % n])) {
        run((best + 1) % n);
    } else if (near(pts[best])) {
        run(best);
    } else {
        // On a unit square from (0, 0) to (1, 0) and on, entry (0.5, -0.2) inserts (0.5, 0); the
        // ring then runs from (1, 0) round to (0, 0) and closes, n + 2 points in all.
        out.push_back(best_q);
        run((best + 1) % n);
    }
    out.push_back(out.front());
    return out;
}

}  // namespace torvex::leads
