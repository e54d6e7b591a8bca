#pragma once
// The union of many polygons on several threads: one cascade over all of them
// runs on one thread, and its last steps meet every vertex many times over.
#include <cstddef>
#include <vector>

#include "geos/geometry.h"

namespace geos {

// The unary union of `parts` (consumed): the parts cut by the x of their
// boxes' centres into runs side by side, each run joined on a thread of its
// own, then neighbouring runs joined pairwise, level by level, until one is
// left. The same point set as unary_union gives, its polygons in another
// order and with other ring starts; crossings computed from other edges may
// land an ulp apart, so the zero-area rings and slivers that floating-point
// noding leaves are not always the same ones. Up to max_threads threads,
// each stopped by the cancel of the job that started it.
Geometry grouped_union(std::vector<Geometry> parts, std::size_t max_threads);

}  // namespace geos
