// One nesting of closed outlines for the drawing's sides and the engine's
// contour tree: the plane sweep (no outlines meet) and the look-up of each
// outline on its own (outlines cross, or one needed repair) give one answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "geos/build.h"
#include "geos/ops.h"
#include "geom/regions/outline_nesting.h"
#include "geom/regions/ring_measures.h"
#include "support/shapes.h"

namespace zorncad::geom {
namespace {

using test_support::circle_ring;
using test_support::rect_corners_ring;

std::vector<Pt> closed(std::vector<Pt> ring) {
    ring.push_back(ring.front());
    return ring;
}

void add_ring(NestingOutlines& outlines, std::vector<Pt> ring) {
    ring = closed(std::move(ring));
    const double area = ring_area(ring);
    outlines.add(std::move(ring), area, std::nullopt);
}

// A plate with a hole holding an island with a hole of its own, and a
// second plate with two holes listed before it: no two outlines meet.
std::vector<std::vector<Pt>> apart() {
    return {
        circle_ring({35, 0}, 1, 48),          // 0: hole in 2
        circle_ring({25, 0}, 1, 48),          // 1: hole in 2
        rect_corners_ring(20, -5, 40, 5),     // 2: plate
        rect_corners_ring(-10, -10, 10, 10),  // 3: plate
        circle_ring({0, 0}, 8, 96),           // 4: hole in 3
        rect_corners_ring(-4, -4, 4, 4),      // 5: island in 4
        circle_ring({0, 0}, 2, 48),           // 6: hole in 5
    };
}

TEST(NestOutlines, TheSweepAndTheLookUpOfEachOutlineGiveOneTree) {
    NestingOutlines swept;
    for (const std::vector<Pt>& ring : apart()) add_ring(swept, ring);
    const OutlineNesting by_sweep = nest_outlines(swept);
    const std::vector<std::optional<std::size_t>> parents{2, 2, std::nullopt, std::nullopt, 3, 4, 5};
    const std::vector<std::optional<int>> depths{1, 1, 0, 0, 1, 2, 3};
    EXPECT_EQ(by_sweep.parent, parents);
    EXPECT_EQ(by_sweep.depth, depths);

    // Far off, two crossing squares, or an area kept as repaired: the tree
    // of the others stays as it was.
    const geos::Geometry repaired_area = geos::polygon(closed(rect_corners_ring(100, 0, 104, 4)));
    for (const bool repaired : {false, true}) {
        NestingOutlines looked_up;
        for (const std::vector<Pt>& ring : apart()) add_ring(looked_up, ring);
        if (repaired) {
            looked_up.add({}, repaired_area.area(), geos::PreparedGeometry(repaired_area.clone()));
        } else {
            add_ring(looked_up, rect_corners_ring(100, 0, 104, 4));
            add_ring(looked_up, rect_corners_ring(102, -1, 105, 3));
        }
        const OutlineNesting by_look_up = nest_outlines(looked_up);
        for (std::size_t i = 0; i < parents.size(); ++i) {
            EXPECT_EQ(by_look_up.parent[i], parents[i]) << i << (repaired ? " beside a repaired outline" : "");
            EXPECT_EQ(by_look_up.depth[i], depths[i]) << i << (repaired ? " beside a repaired outline" : "");
        }
    }
}

TEST(NestOutlines, RingsLentOrHeldNestAlikeAndKeepTheirPointsWhenTaken) {
    // Every other ring lent from a list that outlives the outlines, the rest
    // held; then all taken one by one into a second list, whose room moves
    // as it grows.
    std::vector<std::vector<Pt>> owned;
    for (const std::vector<Pt>& ring : apart()) owned.push_back(closed(ring));
    NestingOutlines first;
    for (std::size_t i = 0; i < owned.size(); ++i) {
        if (i % 2 == 0)
            first.lend(owned[i], ring_area(owned[i]));
        else
            first.add(owned[i], ring_area(owned[i]), std::nullopt);
    }
    NestingOutlines taken;
    for (std::size_t i = 0; i < owned.size(); ++i) taken.take(first, i);
    first = NestingOutlines();
    const OutlineNesting nesting = nest_outlines(taken);
    EXPECT_EQ(nesting.parent, (std::vector<std::optional<std::size_t>>{2, 2, std::nullopt, std::nullopt, 3, 4, 5}));
    EXPECT_EQ(nesting.depth, (std::vector<std::optional<int>>{1, 1, 0, 0, 1, 2, 3}));
    for (std::size_t i = 0; i < owned.size(); ++i)
        EXPECT_TRUE(std::ranges::equal(taken.rings[i].coords, owned[i])) << i;
}

TEST(NestOutlines, CrossingOutlinesNestByTheirInnerPointsAlone) {
    // A square over the corner of a larger one: its inner point lies outside
    // the larger, so it nests in nothing; a small square in the overlap lies
    // in both and takes the smaller as its parent; of two equal squares on
    // one another neither holds the other; a repaired area holds what its
    // polygon holds.
    NestingOutlines outlines;
    add_ring(outlines, rect_corners_ring(0, 0, 8, 8));      // 0
    add_ring(outlines, rect_corners_ring(6, -1, 12, 5));    // 1: crosses 0, inner point outside it
    add_ring(outlines, rect_corners_ring(6.5, 1, 7.5, 2));  // 2: in both
    const geos::Geometry repaired = geos::polygon(closed(rect_corners_ring(20, 0, 30, 10)));
    outlines.add({}, repaired.area(), geos::PreparedGeometry(repaired.clone()));  // 3
    add_ring(outlines, rect_corners_ring(24, 4, 26, 6));                           // 4: in 3
    add_ring(outlines, rect_corners_ring(40, 0, 42, 2));                           // 5
    add_ring(outlines, rect_corners_ring(40, 0, 42, 2));                           // 6: on top of 5
    const OutlineNesting nesting = nest_outlines(outlines);
    const std::optional<std::size_t> none;
    EXPECT_EQ(nesting.parent, (std::vector<std::optional<std::size_t>>{none, none, 1, none, 3, none, none}));
    EXPECT_EQ(nesting.depth, (std::vector<std::optional<int>>{0, 0, 2, 0, 1, 0, 0}));
}

}  // namespace
}  // namespace zorncad::geom
