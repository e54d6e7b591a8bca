/*
 * Proposes entry points on a closed ring, each with a kind and a quality, without testing
 * clearance. Vertex turns are worked out first, because they tell both sharp corners and flattened
 * curves. Vertices stepped by index stand in when no corner or long edge qualifies.
 */
#include "torvex/leads/entry_candidates.h"

#include <algorithm>
#include <cmath>

#include "torvex/leads/lead_geometry.h"

namespace torvex::leads {

namespace {

// Twice the signed area: positive for a counter-clockwise ring.
double twice_signed_area(const std::vector<base::Pt>& pts) {
    double sum = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const base::Pt& a = pts[i];
        const base::Pt& b = pts[(i + 1) % pts.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

}  // namespace

std::vector<EntryCandidate> detail::_candidates(const std::vector<base::Pt>& pts, bool is_hole, double L) {
    const std::size_t n = pts.size();
    const auto at = [&](std::ptrdiff_t i) {
        // The remainder of a negative index is negative in C++, so n is added before the second
        // one: -1 of 5 gives 4.
        return static_cast<std::size_t>(((i % std::ptrdiff_t(n)) + std::ptrdiff_t(n)) % std::ptrdiff_t(n));
    };
    std::vector<double> turns(n);
    for (std::size_t i = 0; i < n; ++i)
        turns[i] = detail::_turn(pts[at(std::ptrdiff_t(i) - 1)], pts[i], pts[at(std::ptrdiff_t(i) + 1)]);
    // Multiplying a turn by this makes the corner test independent of the ring's direction.
    const double winding = twice_signed_area(pts) > 0.0 ? 1.0 : -1.0;

    std::vector<EntryCandidate> out;
    for (std::size_t i = 0; i < n; ++i) {
        const base::Pt a = pts[i];
        const base::Pt b = pts[at(std::ptrdiff_t(i) + 1)];
        const double d = std::hypot(b.x - a.x, b.y - a.y);
        const double t = std::abs(turns[i]);
        int curve_like = 0;  // gentle turns around i: the signature of a flattened curve
        for (std::ptrdiff_t k : {-2, -1, 1, 2}) {
            const double tk = std::abs(turns[at(std::ptrdiff_t(i) + k)]);
            if (tk > 2.0 && tk < 25.0) ++curve_like;
        }
        if (!is_hole && t >= 30.0 && t <= 150.0 && turns[i] * winding > 0.0 && curve_like < 2)
            out.push_back({a, "corner", 3.5});
        // With L 0.25, an edge needs 0.625 and scores 1.625; the bonus stops growing at 1.5 long,
        // so edges reach 2.5 at most, below a corner's 3.5.
        if (d >= std::max(0.25, 2.5 * L) && curve_like < 3)
            out.push_back({{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}, "edge", 1.0 + std::min(1.5, d / (4.0 * L))});
    }
    if (out.empty()) return detail::_curve_candidates(pts);
    if (out.size() > 80) out.resize(80);
    return out;
}

std::vector<EntryCandidate> detail::_curve_candidates(const std::vector<base::Pt>& pts) {
    std::vector<EntryCandidate> out;
    // Division rounds down: 40 points give step 2 and 20 candidates, 31 give step 1 and 31.
    const std::size_t step = std::max<std::size_t>(1, pts.size() / 16);
    for (std::size_t i = 0; i < pts.size(); i += step) out.push_back({pts[i], "curve", 0.5});
    return out;
}

}  // namespace torvex::leads
