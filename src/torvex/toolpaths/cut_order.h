#pragma once
// The safe cut order: everything inside a part before the part's outline,
// deepest first (a freed part can tip), and within each depth the nearest
// contour next, to keep rapid travel short.
#include <optional>
#include <utility>
#include <vector>

#include "base/pt.h"
#include "torvex/intake/records.h"

namespace torvex::toolpaths {

using ContourRefs = std::vector<const intake::Contour*>;

namespace detail {

// (1 for an outline of depth 0 else 0, -depth): ascending puts inner
// contours first, deeper before shallower.
std::pair<int, int> _tier(const intake::Contour& c);

// Nearest-neighbour order of the contours' centroids from `start` (the
// origin when nothing); the earlier one wins on equal distances.
ContourRefs _nn_order(const ContourRefs& items, std::optional<base::Pt> start = std::nullopt);

// The contours sorted stably by (tier, area), each tier then visited
// nearest-neighbour from the centroid of the previous tier's last contour.
ContourRefs _optimize_order(const ContourRefs& contours);
}  // namespace detail

}  // namespace torvex::toolpaths
