#pragma once
// Which closed outline lies inside which, decided one way for every reader
// of a drawing (its cut sides, the cutting engine's contour tree): an
// outline's depth is the number of larger outlines (by area) whose interior
// holds its inner point (the point GEOS gives on its surface), its parent
// the smallest of them, the earliest listed of equal areas. Where no two
// outlines meet, one plane sweep over the rings decides; else each outline
// is looked up on its own, long lists on several threads.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "geos/geometry.h"
#include "geos/prepared.h"
#include "geom/core/points.h"
#include "geom/regions/even_odd_nesting.h"

namespace zorncad::geom {

// The outlines to nest, each a simple ring or, where the outline is none,
// the area it was repaired to.
struct NestingOutlines {
    // Ring i (its part i) closed, no point repeated in a row, ring_is_simple;
    // for a repaired one its outline as drawn, or nothing: the nesting goes
    // by the repaired area alone. Its points are the list's own, or, for a
    // ring lent, its owner's.
    std::vector<RingView> rings;
    std::vector<double> areas;
    std::vector<std::optional<geos::PreparedGeometry>> repaired;
    bool any_repaired = false;

    NestingOutlines() = default;
    // A copy would read the points of the list it was made of.
    NestingOutlines(const NestingOutlines&) = delete;
    NestingOutlines& operator=(const NestingOutlines&) = delete;
    NestingOutlines(NestingOutlines&&) = default;
    NestingOutlines& operator=(NestingOutlines&&) = default;

    std::size_t size() const { return areas.size(); }

    // A simple ring bounding `area`, or the repaired area (and the outline it
    // was repaired from).
    void add(std::vector<Pt> ring, double area, std::optional<geos::PreparedGeometry> repaired_area);
    // A simple ring bounding `area`, read where it lies: a drawing's
    // outlines are most of its memory, and a copy would hold them twice. Its
    // owner keeps it unchanged as long as the list.
    void lend(std::span<const Pt> ring, double area);
    // Moves outline i of other to the end of this list.
    void take(NestingOutlines& other, std::size_t i);

    Box box(std::size_t i) const;
    std::optional<Pt> inner_point(std::size_t i) const;
    bool holds(std::size_t i, Pt p) const;

private:
    void push(std::span<const Pt> ring, std::vector<Pt> held, double area,
              std::optional<geos::PreparedGeometry> repaired_area);

    // Per outline: its ring's points where the list holds them; empty for a
    // ring lent.
    std::vector<std::vector<Pt>> held_;
};

struct OutlineNesting {
    // Per outline; nothing for one without a point inside it.
    std::vector<std::optional<int>> depth;
    std::vector<std::optional<std::size_t>> parent;
};

// Stops with base::Cancelled at the cancel of this thread's job
// (geos::StopWhenCancelled).
OutlineNesting nest_outlines(const NestingOutlines& outlines);

}  // namespace zorncad::geom
