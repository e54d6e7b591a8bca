/*
 * Sorts contours by tier and area, then reorders each run of equal tier by a greedy
 * nearest-neighbour walk. The last contour placed in one run gives the next run its starting
 * point, so the runs have to be handled in sequence. The lists hold plain pointers, so the
 * contours must outlive them.
 */
#include "torvex/toolpaths/cut_order.h"

#include <algorithm>

#include "geos/ops.h"
#include "geos/stop.h"

namespace torvex::toolpaths {

namespace {

// A contour whose polygon yields no centroid is treated as lying at the origin.
base::Pt position(const intake::Contour& c) { return geos::centroid(c.polygon()).value_or(base::Pt{}); }

}  // namespace

// Depths 0, 1 and 2 give (1, 0), (0, -1) and (0, -2), so ascending order runs 2, 1, 0.
std::pair<int, int> detail::_tier(const intake::Contour& c) { return {c.depth == 0 ? 1 : 0, -c.depth}; }

ContourRefs detail::_nn_order(const ContourRefs& items, std::optional<base::Pt> start) {
    struct Item {
        const intake::Contour* c;
        base::Pt at;
    };
    std::vector<Item> remaining;
    remaining.reserve(items.size());
    for (const intake::Contour* c : items) remaining.push_back({c, position(*c)});
    base::Pt cur = start.value_or(base::Pt{});
    ContourRefs out;
    out.reserve(items.size());
    while (!remaining.empty()) {
        // Each pick looks at every contour left: the job's cancel is looked at as often.
        geos::stop_if_cancelled();
        std::size_t best = 0;
        double best_d = 0.0;
        for (std::size_t i = 0; i < remaining.size(); ++i) {
            const double dx = remaining[i].at.x - cur.x;
            const double dy = remaining[i].at.y - cur.y;
            // The squared distance ranks contours just as the true one would, without a square
            // root.
            const double d = dx * dx + dy * dy;
            if (i == 0 || d < best_d) {
                best = i;
                best_d = d;
            }
        }
        out.push_back(remaining[best].c);
        cur = remaining[best].at;
        // Erasing in place keeps the others in their given order, which the tie rule rests on:
        // from _optimize_order they come sorted by area, so the smaller contour wins a tie.
        // Swapping with the last would break that.
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return out;
}

ContourRefs detail::_optimize_order(const ContourRefs& contours) {
    ContourRefs base = contours;
    std::stable_sort(base.begin(), base.end(), [](const intake::Contour* a, const intake::Contour* b) {
        return std::pair(detail::_tier(*a), a->area) < std::pair(detail::_tier(*b), b->area);
    });
    ContourRefs out;
    out.reserve(base.size());
    for (std::size_t i = 0; i < base.size();) {
        std::size_t j = i;
        while (j < base.size() && detail::_tier(*base[j]) == detail::_tier(*base[i])) ++j;
        const ContourRefs tier(base.begin() + static_cast<std::ptrdiff_t>(i),
                               base.begin() + static_cast<std::ptrdiff_t>(j));
        std::optional<base::Pt> start;
        if (!out.empty()) start = position(*out.back());
        for (const intake::Contour* c : detail::_nn_order(tier, start)) out.push_back(c);
        i = j;
    }
    return out;
}

}  // namespace torvex::toolpaths
