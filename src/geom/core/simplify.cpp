#include "geom/core/simplify.h"

#include <algorithm>
#include <span>

#include "geos/geos.h"

namespace zorncad::geom {
namespace {

// Douglas-Peucker takes time n² at worst: a zigzag or a staircase splits off one
// point at a time. Longer lists are thinned in sections of this many points that
// share their ends, which stay; the time is then at most n times the section.
constexpr std::size_t SECTION = 512;

std::vector<Pt> simplify_line(const std::vector<Pt>& pts, double tol) {
    if (pts.size() <= SECTION) return geos::simplify(geos::line_string(pts), tol).coords();
    std::vector<Pt> kept{pts.front()};
    for (std::size_t start = 0; start + 1 < pts.size(); start += SECTION - 1) {
        const auto first = pts.begin() + static_cast<std::ptrdiff_t>(start);
        const auto last = pts.begin() + static_cast<std::ptrdiff_t>(std::min(start + SECTION, pts.size()));
        const std::vector<Pt> thinned =
            geos::simplify(geos::line_string(std::span<const Pt>(first, last)), tol).coords();
        if (thinned.size() < 2) kept.push_back(*(last - 1));  // a section of one repeated point
        else kept.insert(kept.end(), thinned.begin() + 1, thinned.end());
    }
    return kept;
}

}  // namespace

std::vector<Pt> simplify_poly_pts(const std::vector<Pt>& pts, bool closed, double tol) {
    try {
        if (closed && pts.size() >= 4) {
            std::vector<Pt> kept;
            if (pts.size() < SECTION) {
                kept = geos::simplify(geos::linear_ring(pts), tol).coords();
            } else {
                std::vector<Pt> loop = pts;
                loop.push_back(pts.front());
                kept = simplify_line(loop, tol);
            }
            if (!kept.empty()) kept.pop_back();  // the repeated closing point
            return kept.size() >= 3 ? kept : pts;
        }
        if (pts.size() < 3) return pts;
        return simplify_line(pts, tol);
    } catch (const geos::GeosError&) {
        return pts;
    }
}

}  // namespace zorncad::geom
