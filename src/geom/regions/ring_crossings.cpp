/*
 * Counts the pairs of non-adjacent edges of a ring that meet: a tree of edge boxes offers the
 * candidates for each edge, and segments_meet settles each pair by orientation signs.
 */
#include "geom/regions/ring_crossings.h"

#include <algorithm>

#include "geos/strtree.h"
#include "geom/regions/even_odd_nesting.h"

namespace zorncad::geom {
namespace {

// A zero sign counts as meeting, so an end that only touches the other segment is a hit.
bool segments_meet(Pt a, Pt b, Pt c, Pt d) {
    const int o1 = orientation(a, b, c), o2 = orientation(a, b, d);
    const int o3 = orientation(c, d, a), o4 = orientation(c, d, b);
    // On one line the boxes decide, and the caller only asks of boxes that overlap.
    return o1 * o2 <= 0 && o3 * o4 <= 0;
}

}  // namespace

std::size_t ring_crossings(const std::vector<Pt>& coords, std::size_t limit) {
    std::vector<Pt> ring = coords;
    if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
    const std::size_t n = ring.size();
    // In a triangle all edges are neighbours, so no pair is left to test.
    if (n < 4) return 0;
    std::vector<base::Box> boxes;
    boxes.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Pt a = ring[i], b = ring[(i + 1) % n];
        boxes.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
    }
    const geos::StrTree tree(boxes);
    std::size_t met = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j : tree.query(boxes[i])) {
            // The tree also returns edge i itself and each pair from both sides, so only j > i
            // counts. Edges 0 and n - 1 are neighbours across the ring's joint.
            const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            if (j <= i || neighbours) continue;
            if (segments_meet(ring[i], ring[(i + 1) % n], ring[j], ring[(j + 1) % n]) && ++met > limit) return met;
        }
    }
    return met;
}

}  // namespace zorncad::geom
