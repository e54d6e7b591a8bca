// Automatic island bridging: the plate and stencil readings, nested islands,
// and the strips found for one island.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "region_shapes.h"
#include "geom/regions/auto_bridge.h"
#include "geom/regions/regions.h"

namespace zorncad::geom {
namespace {

using namespace testing;

// Strip boxes sorted by their lower left corner.
std::vector<Box> strip_boxes(const std::vector<geos::Geometry>& strips) {
    std::vector<Box> boxes;
    for (const auto& s : strips) boxes.push_back(s.bounds());
    std::sort(boxes.begin(), boxes.end(),
              [](const Box& a, const Box& b) { return std::tie(a.x0, a.y0) < std::tie(b.x0, b.y0); });
    return boxes;
}

std::vector<geos::Geometry> present(std::vector<std::optional<geos::Geometry>> strips) {
    std::vector<geos::Geometry> out;
    for (auto& s : strips)
        if (s) out.push_back(std::move(*s));
    return out;
}

void expect_box(const Box& got, const Box& want, const char* what) {
    EXPECT_NEAR(got.x0, want.x0, 1e-9) << what;
    EXPECT_NEAR(got.y0, want.y0, 1e-9) << what;
    EXPECT_NEAR(got.x1, want.x1, 1e-9) << what;
    EXPECT_NEAR(got.y1, want.y1, 1e-9) << what;
}

// Stencil letter O: a 4 x 6 outline with a counter; stroke 1 thick, `below`
// thick under the counter.
std::vector<EntityPtr> stencil_o(double below = 1.0) {
    return {rect_corners(0, 0, 4, 6, "STENCIL"), rect_corners(1, below, 3, 5)};
}

TEST(AutoBridge, StencilLetterIsCutAcrossItsStroke) {
    std::optional<Region> reg = region_of(stencil_o());
    BridgeStrips found = auto_bridge_region(*reg, 0.2);
    EXPECT_EQ(found.op, "subtract");
    std::vector<Box> boxes = strip_boxes(found.strips);
    ASSERT_EQ(boxes.size(), 2u);
    expect_box(boxes[0], {1.9, -0.02, 2.1, 1.02}, "below the counter");
    expect_box(boxes[1], {1.9, 4.98, 2.1, 6.02}, "above the counter");

    AutoBridgeResult bridged = auto_bridge(stencil_o(), 0.2);
    EXPECT_EQ(bridged.count, 2);
    ASSERT_TRUE(bridged.ents.has_value());
    EXPECT_EQ(bridged.ents->size(), 2u);  // the stroke falls into a left and a right half
    for (const auto& p : *bridged.ents) EXPECT_EQ(p->layer, "STENCIL");

    // One side only: the thinner one.
    BridgeStrips one = auto_bridge_region(*region_of(stencil_o(0.5)), 0.2, "vertical", false);
    ASSERT_EQ(one.strips.size(), 1u);
    expect_box(one.strips[0].bounds(), {1.9, -0.02, 2.1, 0.52}, "thinner side");

    // Horizontal mode bridges left and right; unknown modes are vertical.
    std::vector<Box> sideways = strip_boxes(auto_bridge_region(*reg, 0.2, "horizontal").strips);
    ASSERT_EQ(sideways.size(), 2u);
    expect_box(sideways[0], {-0.02, 2.9, 1.02, 3.1}, "left");
    expect_box(sideways[1], {2.98, 2.9, 4.02, 3.1}, "right");
    EXPECT_EQ(strip_boxes(auto_bridge_region(*reg, 0.2, "diagonal").strips), boxes);
}

TEST(AutoBridge, PlateIslandsAreJoinedToTheMaterial) {
    // Letters L and O cut into a plate: only the counter of the O is an island.
    std::vector<EntityPtr> plate{rect_corners(0, 0, 20, 10, "PLATE"),
                                 closed_poly({{2, 2}, {4, 2}, {4, 3}, {7, 3}, {7, 4}, {2, 4}}),  // L on its side
                                 rect_corners(10, 2, 14, 8), rect_corners(11, 3, 13, 7)};
    std::optional<Region> reg = region_of(plate);
    BridgeStrips found = auto_bridge_region(*reg, 0.2);
    EXPECT_EQ(found.op, "union");
    std::vector<Box> boxes = strip_boxes(found.strips);
    ASSERT_EQ(boxes.size(), 2u);
    expect_box(boxes[0], {11.9, 1.98, 12.1, 3.02}, "below the counter");
    expect_box(boxes[1], {11.9, 6.98, 12.1, 8.02}, "above the counter");

    AutoBridgeResult bridged = auto_bridge(plate, 0.2);
    EXPECT_EQ(bridged.count, 2);
    ASSERT_TRUE(bridged.ents.has_value());
    EXPECT_EQ(bridged.ents->front()->layer, "PLATE");
    // Plate outline, the L, and the O's cut now in two pieces.
    EXPECT_EQ(bridged.ents->size(), 4u);
}

TEST(AutoBridge, LensBetweenOverlappingCutOutsIsHeldToThePlate) {
    // Two overlapping round cut-outs leave their lens-shaped overlap as an
    // island, to be joined to the plate, not cut out of it.
    std::vector<EntityPtr> plate{rect_corners(0, 0, 10, 10, "PLATE"), circle_radius({4, 5}, 2),
                                 circle_radius({6, 5}, 2)};
    BridgeStrips found = auto_bridge_region(*region_of(plate), 0.2);
    EXPECT_EQ(found.op, "union");
    EXPECT_EQ(found.strips.size(), 2u);

    AutoBridgeResult bridged = auto_bridge(plate, 0.2);
    EXPECT_EQ(bridged.count, 2);
    ASSERT_TRUE(bridged.ents.has_value());
    std::optional<Region> held = region_of({bridged.ents->begin(), bridged.ents->end()});
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->num_parts(), 1);  // nothing falls out
}

TEST(AutoBridge, NestedIslandIsBridgedOnceToItsInnermostHole) {
    // Plate hole 2..18 holds a ring 4..16 (its hole 6..14), which holds a disc 8..12.
    std::vector<EntityPtr> nested{rect_corners(0, 0, 20, 20), rect_corners(2, 2, 18, 18), rect_corners(4, 4, 16, 16),
                                  rect_corners(6, 6, 14, 14), rect_corners(8, 8, 12, 12)};
    BridgeStrips found = auto_bridge_region(*region_of(nested), 0.2);
    EXPECT_EQ(found.op, "union");
    std::vector<Box> boxes = strip_boxes(found.strips);
    ASSERT_EQ(boxes.size(), 4u);
    expect_box(boxes[0], {9.9, 1.98, 10.1, 4.02}, "ring, below");
    expect_box(boxes[1], {9.9, 5.98, 10.1, 8.02}, "disc, below");
    expect_box(boxes[2], {9.9, 11.98, 10.1, 14.02}, "disc, above");
    expect_box(boxes[3], {9.9, 15.98, 10.1, 18.02}, "ring, above");
    EXPECT_EQ(auto_bridge(nested, 0.2).count, 4);
}

TEST(AutoBridge, StackedIslandsShareTheirMiddleStrip) {
    // Two islands above each other in one hole: the gap between them is the
    // upper gap of one and the lower gap of the other, bridged once.
    std::vector<EntityPtr> plate{rect_corners(0, 0, 10, 20), rect_corners(2, 2, 8, 18), rect_corners(4, 4, 6, 8),
                                 rect_corners(4, 12, 6, 16)};
    std::vector<Box> boxes = strip_boxes(auto_bridge_region(*region_of(plate), 0.2).strips);
    ASSERT_EQ(boxes.size(), 3u);
    expect_box(boxes[1], {4.9, 7.98, 5.1, 12.02}, "shared middle strip");
    EXPECT_EQ(auto_bridge(plate, 0.2).count, 3);
}

TEST(AutoBridge, NothingToBridge) {
    std::optional<Region> solid = region_of({rect_corners(0, 0, 1, 1), rect_corners(2, 0, 3, 1)});
    BridgeStrips none = auto_bridge_region(*solid, 0.2);
    EXPECT_TRUE(none.strips.empty());
    EXPECT_EQ(none.op, "subtract");
    for (const std::vector<EntityPtr>& ents :
         {std::vector<EntityPtr>{}, std::vector<EntityPtr>{std::make_shared<Line>(Pt{0, 0}, Pt{1, 1})},
          std::vector<EntityPtr>{rect_corners(0, 0, 1, 1)}}) {
        AutoBridgeResult r = auto_bridge(ents, 0.2);
        EXPECT_FALSE(r.ents.has_value());
        EXPECT_EQ(r.count, 0);
    }
}

TEST(AutoBridge, IslandMayStrayOneMicroInchOutOfItsHole) {
    for (auto [stray, plate_reading] : {std::pair{0.9e-6, true}, std::pair{1e-5, false}}) {
        std::vector<Pt> shell{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        std::vector<std::vector<Pt>> holes{{{2, 2}, {8, 2}, {8, 8}, {2, 8}}};
        std::vector<geos::Geometry> polys;
        polys.push_back(geos::polygon(shell, holes));
        std::vector<Pt> island{{3, 3}, {8 + stray, 3}, {8 + stray, 7}, {3, 7}};
        polys.push_back(geos::polygon(island));
        BridgeStrips found = auto_bridge_region(geos::multipolygon(std::move(polys)), 0.2);
        EXPECT_EQ(found.op, plate_reading ? "union" : "subtract") << stray;
    }
}

TEST(StripsForIsland, AnchorDirectionAndTouching) {
    // A U-shaped island whose centroid lies between its arms: the strip runs
    // through its representative point instead.
    std::vector<Pt> u{{0, 0}, {6, 0}, {6, 6}, {5, 6}, {5, 1}, {1, 1}, {1, 6}, {0, 6}};
    geos::Geometry island = geos::polygon(u);
    geos::Geometry zone = geos::difference(geos::box(-2, -2, 8, 8), island);
    std::vector<geos::Geometry> strips = present(detail::strips_for_island(zone, island, 0.2, "vertical", true));
    ASSERT_FALSE(strips.empty());
    const double anchor_x = geos::point_on_surface(island)->x;
    EXPECT_NE(anchor_x, 3.0);
    for (const auto& s : strips) EXPECT_NEAR((s.bounds().x0 + s.bounds().x1) / 2, anchor_x, 1e-12);

    // Zone pieces must start within 1e-05 of the island piece.
    geos::Geometry square = geos::box(0, 0, 1, 1);
    for (auto [gap, touches] : {std::pair{0.000009, true}, std::pair{0.00002, false}}) {
        geos::Geometry above = geos::box(-1, 1 + gap, 2, 2);
        EXPECT_EQ(present(detail::strips_for_island(above, square, 0.1, "vertical", true)).size(), touches ? 1u : 0u)
            << gap;
    }

    // Nothing touching on the vertical line: the horizontal one is used.
    std::vector<geos::Geometry> pieces;
    pieces.push_back(geos::box(0, 1.5, 1, 2));  // above, not touching
    pieces.push_back(geos::box(1, 0, 2, 1));    // to the right, touching
    geos::Geometry side_zone = geos::multipolygon(std::move(pieces));
    std::vector<geos::Geometry> side = present(detail::strips_for_island(side_zone, square, 0.1, "vertical", true));
    ASSERT_EQ(side.size(), 1u);
    expect_box(side[0].bounds(), {0.98, 0.45, 2.02, 0.55}, "horizontal fallback");

    // No zone next to the island at all.
    EXPECT_TRUE(detail::strips_for_island(geos::box(5, 5, 6, 6), square, 0.1, "vertical", true).empty());
}

}  // namespace
}  // namespace zorncad::geom
