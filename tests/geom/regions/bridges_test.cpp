// Bridge strips, applied and manual bridges.
#include <gtest/gtest.h>

#include <vector>

#include "region_shapes.h"
#include "geom/regions/bridges.h"
#include "geom/regions/regions.h"

namespace zorncad::geom {
namespace {

using namespace testing;

TEST(BridgeRect, RectangleAroundTheSegment) {
    std::optional<geos::Geometry> s = bridge_rect({0, 0}, {1, 0}, 0.1);
    ASSERT_TRUE(s.has_value());
    Box b = s->bounds();
    EXPECT_NEAR(b.x0, -0.02, 1e-15);
    EXPECT_NEAR(b.x1, 1.02, 1e-15);
    EXPECT_NEAR(b.y0, -0.05, 1e-15);
    EXPECT_NEAR(b.y1, 0.05, 1e-15);
    EXPECT_NEAR(s->area(), 1.04 * 0.1, 1e-15);

    std::optional<geos::Geometry> exact = bridge_rect({0, 0}, {1, 0}, 0.1, 0.0);
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(exact->bounds().x0, 0.0);
    EXPECT_EQ(exact->bounds().x1, 1.0);

    std::optional<geos::Geometry> slanted = bridge_rect({0, 0}, {3, 4}, 0.2, 0.0);
    EXPECT_NEAR(slanted->area(), 5 * 0.2, 1e-12);

    EXPECT_FALSE(bridge_rect({1, 1}, {1, 1}, 0.1).has_value());
    EXPECT_TRUE(bridge_rect({0, 0}, {1, 0}, 0.0)->is_empty());
}

// A plate with a round hole and a disc (the island) in it.
std::vector<EntityPtr> plate_with_island() {
    return {rect_corners(0, 0, 10, 10, "PLATE"), circle_radius({5, 5}, 2), circle_radius({5, 5}, 1)};
}

TEST(ManualBridge, AddsToMaterialOrCutsFromTheCutAwayArea) {
    // Start on the disc: material; the strip spans the gap.
    auto joined = manual_bridge(plate_with_island(), {5, 5}, {5, 8}, 0.25);
    ASSERT_TRUE(joined.has_value());
    ASSERT_EQ(joined->size(), 2u);  // the plate outline and one C-shaped hole
    EXPECT_EQ((*joined)[0]->layer, "PLATE");
    std::vector<EntityPtr> as_ents(joined->begin(), joined->end());
    std::optional<Region> r = region_of(as_ents);
    ASSERT_EQ(r->num_parts(), 1);
    EXPECT_EQ(r->part(0).num_holes(), 1);

    // Stencil O: the counter is a hole of the region; the strip is cut out.
    std::vector<EntityPtr> letter{circle_radius({0, 0}, 2, "ETCH"), circle_radius({0, 0}, 1)};
    auto cut = manual_bridge(letter, {0, 0}, {0, 3}, 0.25);
    ASSERT_TRUE(cut.has_value());
    ASSERT_EQ(cut->size(), 1u);  // the ring opened into one C shape
    EXPECT_EQ((*cut)[0]->layer, "ETCH");

    // A start exactly on an edge counts as outside: subtracted.
    auto from_edge = manual_bridge({rect_corners(0, 0, 2, 2)}, {2, 1}, {1, 1}, 0.2);
    ASSERT_TRUE(from_edge.has_value());
    std::vector<EntityPtr> edge_ents(from_edge->begin(), from_edge->end());
    EXPECT_NEAR(region_of(edge_ents)->area(), 4 - 0.2, 1e-9);

    // A strip wholly inside, or a strip of no width, changes no outline.
    auto inside = manual_bridge({rect_corners(0, 0, 2, 2)}, {0.5, 1}, {1.5, 1}, 0.2);
    ASSERT_EQ(inside->size(), 1u);
    EXPECT_EQ(inside->front()->bbox(), (Box{0, 0, 2, 2}));
    auto no_width = manual_bridge(plate_with_island(), {5, 5}, {5, 8}, 0.0);
    EXPECT_EQ(no_width->size(), 3u);

    EXPECT_FALSE(manual_bridge(plate_with_island(), {5, 5}, {5, 5}, 0.25).has_value());
    EXPECT_FALSE(manual_bridge({std::make_shared<Line>(Pt{0, 0}, Pt{1, 1})}, {0, 0}, {1, 1}, 0.1).has_value());
}

// A bridge holds a piece that would fall out; a strip anywhere else would
// only notch the drawing or cut it apart.
TEST(ManualBridge, TiesOnlyAPieceTheCutsWouldFree) {
    const std::vector<EntityPtr> plain_hole{rect_corners(0, 0, 10, 10), circle_radius({5, 5}, 2)};
    const std::vector<EntityPtr> plain_plate{rect_corners(0, 0, 10, 10)};
    const std::vector<EntityPtr> letter_o{circle_radius({0, 0}, 2), circle_radius({0, 0}, 1)};
    const struct {
        const char* name;
        std::vector<EntityPtr> ents;
        Pt a, b;
        bool ties;
    } cases[] = {
        {"island to the plate", plate_with_island(), {5, 5}, {5, 8}, true},
        {"plate to the island", plate_with_island(), {5, 8}, {5, 5}, true},
        {"island into the gap around it", plate_with_island(), {5, 5}, {5, 6.5}, false},
        {"counter of a stencil O to the sheet beyond", letter_o, {0, 0}, {0, 3}, true},
        {"plain hole into the plate", plain_hole, {5, 5}, {5, 8}, false},
        {"plate into a plain hole", plain_hole, {5, 8}, {5, 5}, false},
        {"plain hole out past the plate, read as a stencil ring", plain_hole, {5, 5}, {5, 12}, true},
        {"across a plate from outside to outside", plain_plate, {-1, 5}, {11, 5}, false},
        {"into a plate from outside", plain_plate, {-1, 5}, {3, 5}, false},
    };
    for (const auto& c : cases) {
        const std::optional<Region> region = region_of(c.ents);
        ASSERT_TRUE(region.has_value()) << c.name;
        EXPECT_EQ(manual_bridge_ties(*region, c.a, c.b, 0.125), c.ties) << c.name;
    }
    EXPECT_FALSE(manual_bridge_ties(*region_of(plate_with_island()), {5, 5}, {5, 5}, 0.125)) << "no strip";
}

TEST(ApplyBridges, StripsAreCutOutOfTheRegion) {
    std::vector<EntityPtr> letter{circle_radius({0, 0}, 2, "ETCH"), circle_radius({0, 0}, 1)};
    std::vector<geos::Geometry> strips;
    strips.push_back(*bridge_rect({0, 0.5}, {0, 2.5}, 0.25));
    strips.push_back(*bridge_rect({0, -0.5}, {0, -2.5}, 0.25));
    auto two = apply_bridges(letter, strips);
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->size(), 2u);  // the ring split in two halves
    EXPECT_EQ((*two)[0]->layer, "ETCH");
    auto relayered = apply_bridges(letter, strips, "BRIDGED");
    for (const auto& p : *relayered) EXPECT_EQ(p->layer, "BRIDGED");

    EXPECT_FALSE(apply_bridges(letter, {}).has_value());
    EXPECT_FALSE(apply_bridges({}, strips).has_value());
}

}  // namespace
}  // namespace zorncad::geom
