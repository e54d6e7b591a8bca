#include "zorncad/assist/overlaps.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_set>

#include "geom/core/paths.h"
#include "geom/core/points.h"
#include "geom/entities/entity_intersections.h"

namespace zorncad::assist {
namespace {

// Shapes swept between two looks at the progress.
constexpr std::size_t CHECK_EVERY = 256;

}  // namespace

bool crosses_twice(const geom::Entity& a, const geom::Entity& b) {
    const std::vector<geom::Pt> points = geom::entity_intersections(a, b);
    if (points.empty()) return false;
    const geom::Pt first = points.front();
    return std::any_of(points.begin() + 1, points.end(),
                       [&](const geom::Pt& p) { return geom::dist(p, first) > DISTINCT_POINT_TOL; });
}

std::vector<geom::EntityPtr> overlapping(const std::vector<geom::EntityPtr>& candidates, std::size_t flag_limit,
                                         const base::Progress* progress) {
    // A candidate by its place in the list, not a copy of its pointer: a
    // drawing of hundreds of thousands of shapes is swept beside the engine's check.
    struct Item {
        std::size_t at;
        geom::Box box;
    };
    std::vector<Item> items;
    items.reserve(candidates.size());
    for (std::size_t k = 0; k < candidates.size(); ++k) items.push_back({k, candidates[k]->bbox()});
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.box.x0 < b.box.x0; });

    std::vector<geom::EntityPtr> flagged;
    std::unordered_set<std::string> ids;
    auto flag = [&](const geom::EntityPtr& e) {
        if (ids.insert(e->id).second) flagged.push_back(e);
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (progress != nullptr && i % CHECK_EVERY == 0) progress->check();
        const Item& a = items[i];
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const Item& b = items[j];
            if (b.box.x0 > a.box.x1) break;
            if (!geom::bbox_overlap(a.box, b.box)) continue;
            try {
                if (crosses_twice(*candidates[a.at], *candidates[b.at])) {
                    flag(candidates[a.at]);
                    flag(candidates[b.at]);
                }
            } catch (const std::exception&) {
                // crossing points that cannot be computed: no overlap
            }
            if (ids.size() > flag_limit) break;
        }
    }
    return flagged;
}

}  // namespace zorncad::assist
