#pragma once
// How the boundary rings of polygonal parts lie relative to each other, found
// by one plane sweep over their monotone chains in O(n log n) for n vertices,
// however deeply the rings nest: whether rings of different parts meet (touch
// or cross) and, when none do, which ring holds which.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "base/disjoint_sets.h"
#include "geos/geometry.h"
#include "geom/core/points.h"

namespace zorncad::geom {

struct PartRing {
    // Closed (the last point repeats the first), no point repeated in a row,
    // at least three distinct points that do not all lie on one line.
    std::vector<Pt> coords;
    std::size_t part = 0;  // index of the part the ring bounds
};

// A PartRing read where its points lie, held by their owner.
struct RingView {
    std::span<const Pt> coords;
    std::size_t part = 0;
};

struct RingNesting {
    explicit RingNesting(std::size_t parts) : groups(parts), pinched(parts, false) {}

    // Parts with rings that meet a ring of another part, joined. Once rings
    // cross, the sweep may miss further meetings, so a sweep that finds some
    // may not find them all; one that finds none proves there are none, and
    // only then are parent, depth and pinched filled in.
    base::DisjointSets groups;
    bool parts_meet = false;
    // Per ring: it runs counter-clockwise.
    std::vector<bool> ccw;
    // Per ring: the smallest ring that holds it (rings of one part may touch
    // at points: a ring covered by a larger one of its part lies inside it),
    // and the number of rings that hold it.
    std::vector<std::optional<std::size_t>> parent;
    std::vector<int> depth;
    // Per part: two of its rings touch.
    std::vector<bool> pinched;
};

// +1 when a -> b -> c turns counter-clockwise, -1 clockwise, 0 on one line;
// exact, and equal to GEOS's robust predicate.
int orientation(Pt a, Pt b, Pt c);

// coords: a closed ring (the last point repeats the first) with no point
// repeated in a row and at least three distinct points. True when no two of
// its segments share a point other than the one joining neighbours, and
// neighbours do not run back along each other: the ring bounds a valid
// polygon.
bool ring_is_simple(std::span<const Pt> coords);

// Closed rings a and b (the last point repeats the first) share a point;
// false as well when more than `budget` pairs of segments would need a test.
// Adds the pairs it tested to `spent`.
bool rings_meet(std::span<const Pt> a, std::span<const Pt> b, std::size_t budget, std::size_t& spent);

// A ring of a valid polygon as a PartRing of `part`: its coordinates without
// repeated points; nothing when fewer than three distinct points are left.
std::optional<PartRing> part_ring(const geos::GeomRef& ring, std::size_t part);
// The same of a ring's coordinates (closed: the last repeats the first).
std::optional<PartRing> part_ring(std::vector<Pt> coords, std::size_t part);

// rings: the rings of valid polygonal parts 0..parts-1, so rings of one part
// never cross each other (they may touch at points) and none crosses itself.
// With stop_at_meeting the sweep ends at the first meeting of parts found.
RingNesting nest_rings(std::span<const RingView> rings, std::size_t parts, bool stop_at_meeting = false);
RingNesting nest_rings(const std::vector<PartRing>& rings, std::size_t parts, bool stop_at_meeting = false);

}  // namespace zorncad::geom
