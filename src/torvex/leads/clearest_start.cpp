#include "torvex/leads/clearest_start.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geos/build.h"

namespace torvex::leads {

std::optional<base::Pt> clearest_start(std::span<const base::Pt> ring, const Context& ctx,
                                       const intake::Contour& contour) {
    if (ring.size() < 2) return std::nullopt;
    const double k = ctx.kerf();
    base::Box box{ring[0].x, ring[0].y, ring[0].x, ring[0].y};
    for (const base::Pt p : ring) box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x),
                                         std::max(box.y1, p.y)};
    if (ctx.obstacles_near(contour, {box.x0 - k, box.y0 - k, box.x1 + k, box.y1 + k}).empty()) return std::nullopt;
    // Only the pieces whose boxes come within a kerf of the point can bring
    // it under a kerf: a large part's box holds every piece nested in it.
    // An upper bound of p's clearance, exact when it beats `most`: the pieces
    // are left once one lies no farther than that. The piece nearest the
    // point measured last is measured first, as it is mostly the nearest to
    // this one too and so ends the walk at once.
    std::size_t nearest = 0;
    const auto clearance = [&](base::Pt p, double most) {
        const geos::Geometry at = geos::point(p);
        std::vector<std::size_t> near = ctx.obstacles_near(contour, {p.x - k, p.y - k, p.x + k, p.y + k});
        if (const auto it = std::find(near.begin(), near.end(), nearest); it != near.end())
            std::rotate(near.begin(), it, it + 1);
        double d = k;
        for (std::size_t i : near) {
            if (const double to_piece = ctx.piece(i).distance(at); to_piece < d) {
                d = to_piece;
                nearest = i;
            }
            if (d <= most) break;
        }
        return d;
    };
    base::Pt best = ring[0];
    double most = clearance(best, -1.0);
    // The clearance changes no faster than the point moves, so a point no
    // farther from the last one measured than that one's bound falls short
    // of `most` can be passed by.
    base::Pt last = best;
    double last_bound = most;
    for (std::size_t i = 0; i + 1 < ring.size() && most < k; ++i) {
        const base::Pt a = ring[i], b = ring[i + 1];
        const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / (k / 4)));
        for (int s = 1; s <= steps && most < k; ++s) {
            const double t = static_cast<double>(s) / steps;
            const base::Pt p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
            if (last_bound + std::hypot(p.x - last.x, p.y - last.y) <= most) continue;
            const double d = clearance(p, most);
            last = p;
            last_bound = d;
            if (d > most) {
                most = d;
                best = p;
            }
        }
    }
    return best;
}

}  // namespace torvex::leads
