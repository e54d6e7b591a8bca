#pragma once
// What drawing an SVG tree would make, counted before any geometry is made, so
// that a small file whose <use> elements fan out into millions of copies is refused
// at once instead of after minutes of work.
#include <cstdint>
#include <optional>
#include <vector>

#include "svg/budget.h"
#include "svg/geometry.h"
#include "svg/tree.h"

namespace svg {

// Elements and path segments the drawing walk would emit, <use> copies included;
// the counts saturate instead of overflowing.
struct Expansion {
    std::uint64_t elements = 0;
    std::uint64_t segments = 0;
};

// Counts the drawing of the tree from its root, each element once however often it
// is referenced (a few times at most where <use> depths differ). The count matches
// what the walk draws but for circular references, which the walk may unroll once
// more; its own checks stand behind the count. The paths of path, polyline and
// polygon elements read for the count are kept in `own_paths` (one slot per node, in
// the element's own coordinates) for the walk to reuse, and charged to `budget`. Stops
// with base::Cancelled when `progress` is cancelled.
Expansion count_expansion(const std::vector<Node>& nodes, const IdIndex& ids,
                          std::vector<std::optional<Path>>& own_paths, MemoryBudget& budget,
                          const ProgressShare& progress);

}  // namespace svg
