/*
 * Measures how sharply a polyline turns at its vertices and keeps those at or over a threshold.
 * turn_angle rates one vertex, find_corners walks a point list with it, and corner_apexes applies
 * that to a path's segments at the default min_seg. count_sharp_corners sums the apexes over a
 * plan, so its total follows the same rules.
 */
#include "torvex/gcode/corners.h"

#include <algorithm>
#include <cmath>

#include "base/angles.h"
#include "base/numbers.h"
#include "torvex/tolerances.h"

namespace torvex::gcode {

double turn_angle(Pt a, Pt b, Pt c) {
    const double ux = b.x - a.x, uy = b.y - a.y;
    const double vx = c.x - b.x, vy = c.y - b.y;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu < ZERO_LENGTH || lv < ZERO_LENGTH) return 0.0;
    double cosine = (ux * vx + uy * vy) / (lu * lv);
    // Rounding can push the quotient just past 1 or -1, where acos gives NaN. A right-angle turn
    // has cosine 0 and returns 90.
    cosine = std::max(-1.0, std::min(1.0, cosine));
    return base::degrees(std::acos(cosine));
}

std::vector<Corner> find_corners(const Points& points, bool closed, double sharp_deg, double min_seg) {
    std::size_t n = points.size();
    // A ring that repeats its first point would meet a zero-length side on
    // both sides of the seam and never test the seam vertex.
    if (closed && n > 3 && points.front() == points.back()) --n;
    std::vector<Corner> corners;
    if (n < 3) return corners;
    const std::size_t first = closed ? 0 : 1;
    const std::size_t last = closed ? n - 1 : n - 2;
    for (std::size_t i = first; i <= last; ++i) {
        const Pt p = points[i];
        // Adding n before subtracting keeps the unsigned index from wrapping below zero: with n =
        // 4, vertex 0 has neighbours 3 and 1.
        const Pt prev = points[(i + n - 1) % n];
        const Pt next = points[(i + 1) % n];
        if (std::hypot(p.x - prev.x, p.y - prev.y) < min_seg) continue;
        if (std::hypot(next.x - p.x, next.y - p.y) < min_seg) continue;
        const double t = turn_angle(prev, p, next);
        // The unrounded angle is compared, so 59.97 misses a limit of 60 though it would round to
        // 60.0.
        if (t >= sharp_deg) corners.push_back({i, p, base::py_round(t, 1)});
    }
    return corners;
}

std::vector<Pt> corner_apexes(const toolpaths::CutPath& path, double sharp_deg) {
    std::vector<Pt> apexes;
    for (const Points& seg : path.segments) {
        if (seg.size() < 3) continue;
        const bool ring = path.closed && seg.front() == seg.back();
        for (const Corner& c : find_corners(seg, ring, sharp_deg)) {
            apexes.push_back({base::py_round(c.apex.x, 4), base::py_round(c.apex.y, 4)});
        }
    }
    return apexes;
}

std::size_t count_sharp_corners(const toolpaths::ToolpathPlan& plan, double sharp_deg) {
    std::size_t count = 0;
    for (const auto& path : plan.paths) count += corner_apexes(path, sharp_deg).size();
    return count;
}

}  // namespace torvex::gcode
