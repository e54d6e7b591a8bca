#include "geom/regions/ring_measures.h"

#include <algorithm>
#include <cmath>

#include "geom/regions/even_odd_nesting.h"

namespace zorncad::geom {

double ring_area(const std::vector<Pt>& coords) {
    // Relative to the first x, summed in GEOS's order, so that equal rings
    // compare equal and near-equal ones compare as GEOS compares them.
    const std::size_t n = coords.size();
    if (n < 3) return 0.0;
    const double x0 = coords[0].x;
    double sum = 0.0;
    for (std::size_t i = 1; i + 1 < n; ++i) sum += (coords[i].x - x0) * (coords[i - 1].y - coords[i + 1].y);
    return std::abs(sum / 2.0);
}

std::optional<Pt> ring_interior_point(std::span<const Pt> coords) {
    if (coords.empty()) return std::nullopt;
    double lo = coords[0].y, hi = coords[0].y;
    for (const Pt& p : coords) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    // The scan line: halfway between the vertex heights closest below and
    // above the middle, so that it passes through no vertex.
    const double centre = (lo + hi) / 2.0;
    for (const Pt& p : coords) {
        if (p.y <= centre) {
            if (p.y > lo) lo = p.y;
        } else if (p.y < hi) {
            hi = p.y;
        }
    }
    const double y = (hi + lo) / 2.0;
    std::vector<double> crossings;
    for (std::size_t i = 1; i < coords.size(); ++i) {
        const Pt a = coords[i - 1], b = coords[i];
        if ((a.y > y && b.y > y) || (a.y < y && b.y < y) || a.y == b.y) continue;
        // A vertex on the line counts for one of its two segments only.
        if ((a.y == y && b.y < y) || (b.y == y && a.y < y)) continue;
        crossings.push_back(a.x == b.x ? a.x : a.x + (y - a.y) / ((b.y - a.y) / (b.x - a.x)));
    }
    Pt best = coords[0];
    if (crossings.size() % 2 != 0) return std::nullopt;  // GEOS fails here
    std::sort(crossings.begin(), crossings.end());
    double widest = 0.0;
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const double width = crossings[i + 1] - crossings[i];
        if (width > widest) {
            widest = width;
            best = {(crossings[i] + crossings[i + 1]) / 2.0, y};
        }
    }
    return best;
}

bool ring_holds(std::span<const Pt> coords, Pt p) {
    // Crossings of the ray from p to the right; a point on the ring is not held.
    int crossings = 0;
    for (std::size_t i = 1; i < coords.size(); ++i) {
        const Pt a = coords[i - 1], b = coords[i];
        if (a.x < p.x && b.x < p.x) continue;
        if (b == p) return false;
        if (a.y == p.y && b.y == p.y) {
            if (p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x)) return false;
            continue;
        }
        if ((a.y > p.y && b.y <= p.y) || (b.y > p.y && a.y <= p.y)) {
            int o = orientation(a, b, p);
            if (o == 0) return false;
            if (b.y < a.y) o = -o;
            if (o > 0) ++crossings;
        }
    }
    return crossings % 2 == 1;
}

bool ring_is_convex(const std::vector<Pt>& coords) {
    if (coords.size() < 4) return false;
    const std::size_t n = coords.size() - 1;  // the last point repeats the first
    int turn = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Pt a = coords[i], b = coords[(i + 1) % n], c = coords[(i + 2) % n];
        const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        const int sign = (cross > 0) - (cross < 0);
        if (sign == 0) continue;
        if (turn == 0) turn = sign;
        if (sign != turn) return false;
    }
    return turn != 0;
}

}  // namespace zorncad::geom
