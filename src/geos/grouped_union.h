#pragma once
// The union of many polygons on several threads: one cascade over all of them
// runs on one thread, and its last steps meet every vertex many times over.
#include <cstddef>
#include <functional>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"

namespace geos {

// Below this many parts per run, one cascade costs less than the threads.
inline constexpr std::size_t LEAST_PER_RUN = 256;

// The unary union of `parts` (consumed): the parts cut by the x of their
// boxes' centres into runs side by side of `least_per_run` parts or more,
// each run joined on a thread of its own, then neighbouring runs joined
// pairwise, level by level, until one is left, each join started once its
// two halves are made. The same point set as unary_union gives, its polygons in another
// order and with other ring starts; crossings computed from other edges may
// land an ulp apart, so the zero-area rings and slivers that floating-point
// noding leaves are not always the same ones. Up to max_threads threads,
// each stopped by the cancel of the job that started it.
Geometry grouped_union(std::vector<Geometry> parts, std::size_t max_threads,
                       std::size_t least_per_run = LEAST_PER_RUN);
// The same union's polygons, each its own (none for an empty union).
std::vector<Geometry> grouped_union_polygons(std::vector<Geometry> parts, std::size_t max_threads,
                                             std::size_t least_per_run = LEAST_PER_RUN);
// The same of parts made as their run starts: part k is make(k), boxes[k]
// its box, so that only the parts of the runs under way are held at once.
// make is called once for each part, from several threads at a time.
std::vector<Geometry> grouped_union_polygons(const std::vector<base::Box>& boxes,
                                             const std::function<Geometry(std::size_t)>& make,
                                             std::size_t max_threads, std::size_t least_per_run = LEAST_PER_RUN);

}  // namespace geos
