// The strip through one island from the steel on one side to the other.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/bridges/span_bridge.h"
#include "torvex/job_fixtures.h"

namespace torvex::bridges {
namespace {

// The plate (0, 0) to (10, 10) with the hole (3, 3) to (7, 7) and the island
// (4, 4) to (6, 6).
struct Plate {
    geos::Geometry island = geos::box(4, 4, 6, 6);
    geos::Geometry steel = geos::difference(geos::box(0, 0, 10, 10), geos::box(3, 3, 7, 7));
    geos::Geometry outline = geos::box(0, 0, 10, 10);
};

TEST(SpanBridge, FromSteelToSteelThroughTheIsland) {
    const Plate p;
    struct Case {
        const char* what;
        const char* orientation;
        std::optional<base::Pt> center;
        base::Box strip;
        double added;
    };
    const std::vector<Case> cases = {
        {"column through the middle", "vertical", std::nullopt, {4.875, 2.75, 5.125, 7.25}, 0.625},
        {"row through the middle", "horizontal", std::nullopt, {2.75, 4.875, 7.25, 5.125}, 0.625},
        {"any other word builds a row", "angled", std::nullopt, {2.75, 4.875, 7.25, 5.125}, 0.625},
        {"a column only its x places", "vertical", base::Pt{5, 100}, {4.875, 2.75, 5.125, 7.25}, 0.625},
        {"a column touching the island's edge", "vertical", base::Pt{6.125, 5}, {6.0, 2.75, 6.25, 7.25}, 1.125},
    };
    for (const Case& c : cases) {
        const std::optional<SpanBridge> b =
            detail::_span_bridge(p.island, p.steel, p.outline, 0.25, 0.25, c.orientation, c.center);
        ASSERT_TRUE(b) << c.what;
        EXPECT_EQ(b->poly.bounds(), c.strip) << c.what;
        EXPECT_EQ(b->anchors, 2) << c.what;
        EXPECT_NEAR(b->added_area, c.added, 1e-12) << c.what;
    }
}

// An island with a hole in the strip's way is tied by two stubs that stop a
// quarter width short of the hole, so the hole's slug (and anything inside
// the hole) comes free; a hole beside the strip changes nothing.
TEST(SpanBridge, NeverCrossesAHoleOfTheIsland) {
    const Plate p;
    const geos::Geometry crossed = geos::difference(p.island, geos::box(4.5, 4.5, 5.5, 5.5));
    const std::optional<SpanBridge> b = detail::_span_bridge(crossed, p.steel, p.outline, 0.25, 0.25, "vertical");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->poly.num_parts(), 2);
    EXPECT_EQ(b->anchors, 2);
    EXPECT_FALSE(geos::intersects(b->poly, geos::box(4.5, 4.5 - 0.0624, 5.5, 5.5 + 0.0624)));
    EXPECT_NEAR(b->poly.area(), 2 * 0.25 * (1.25 + 0.5 - 0.0625), 1e-12);
    EXPECT_NEAR(b->added_area, 0.625, 1e-12);

    const geos::Geometry beside = geos::difference(p.island, geos::box(5.5, 4.5, 5.8, 5.5));
    const std::optional<SpanBridge> whole = detail::_span_bridge(beside, p.steel, p.outline, 0.25, 0.25, "vertical");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->poly.bounds(), (base::Box{4.875, 2.75, 5.125, 7.25}));
    EXPECT_EQ(whole->poly.type(), geos::GeomType::Polygon);
}

// A hole of the plate just past the opening's edge, or beside the strip,
// keeps the strip a quarter width off it: its slug comes free. Where the hole leaves no steel to
// reach on that side, the tie counts one anchor only.
TEST(SpanBridge, NeverCrossesAHoleOfTheSteelAround) {
    const Plate p;
    struct Case {
        const char* what;
        geos::Geometry hole;
        double top;
        int anchors;
    };
    std::vector<Case> cases;
    cases.push_back({"hole 0.15 past the opening", geos::box(4.5, 7.15, 5.5, 7.6), 7.15 - 0.0625, 2});
    cases.push_back({"hole 0.03 past the opening", geos::box(4.5, 7.03, 5.5, 7.6), 7.03 - 0.0625, 1});
    cases.push_back({"hole beside the strip", geos::box(5.3, 7.05, 5.8, 7.6), 7.25, 2});
    cases.push_back({"long hole a hair beside the strip", geos::box(5.15, 7.1, 9.5, 7.6), 7.25, 2});
    for (const Case& c : cases) {
        const geos::Geometry steel = geos::difference(p.steel, c.hole);
        const std::optional<SpanBridge> b = detail::_span_bridge(p.island, steel, p.outline, 0.25, 0.25, "vertical");
        ASSERT_TRUE(b) << c.what;
        EXPECT_GT(geos::distance(b->poly, c.hole), 0.062) << c.what;  // a quarter width, to the chords of its round
        EXPECT_NEAR(b->poly.bounds().y1, c.top, 1e-9) << c.what;
        EXPECT_EQ(b->poly.bounds().y0, 2.75) << c.what;
        EXPECT_EQ(b->anchors, c.anchors) << c.what;
    }
}

TEST(SpanBridge, NothingWhereNoStripCanBeBuilt) {
    const Plate p;
    EXPECT_FALSE(
        detail::_span_bridge(p.island, p.steel, p.outline, 0.25, 0.25, "vertical", base::Pt{6.5, 5}));  // beside it
    EXPECT_FALSE(detail::_span_bridge(p.island, geos::empty_polygon(), p.outline, 0.25, 0.25, "vertical"));
    EXPECT_FALSE(detail::_span_bridge(p.island, p.steel, geos::empty_polygon(), 0.25, 0.25, "vertical"));
    EXPECT_FALSE(detail::_span_bridge(p.island, p.steel, geos::box(20, 20, 30, 30), 0.25, 0.25, "vertical"));
}

TEST(SpanBridge, SteelOnOneSideOnlyStopsAtTheIslandsFarEdge) {
    const Plate p;
    const geos::Geometry below = geos::box(0, 0, 10, 3);
    const std::optional<SpanBridge> b = detail::_span_bridge(p.island, below, p.outline, 0.25, 0.25, "vertical");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->poly.bounds(), (base::Box{4.875, 2.75, 5.125, 6.0}));
    EXPECT_EQ(b->anchors, 1);
    // A row with steel on the right only starts at the island's left edge.
    const std::optional<SpanBridge> beside =
        detail::_span_bridge(p.island, geos::box(6.5, 4, 9, 6), p.outline, 0.25, 0.25, "horizontal", base::Pt{0, 5});
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->anchors, 1);
    EXPECT_EQ(beside->poly.bounds(), (base::Box{4.0, 4.875, 6.75, 5.125}));
}

// A row tying an island to a plate's frame, another plate 0.026 in off the
// frame's right edge: its kerf (0.06 in) eats the frame to 0.034 in from that
// edge. Where that eats all the frame in the row's width, the row's right end
// holds nothing: it stops the clearance and a kerf short of the plate, and
// only the left end anchors. Where the frame keeps steel past the kerf, or
// the other plate touches the frame further down (its cut then keeps off the
// row), the row is left as it is.
TEST(SpanBridge, AnEndInSteelANeighboursKerfEatsThroughHoldsNothing) {
    const double kerf = 0.06, w = 0.25;
    const test::Points apart = test::rect_corners_ring(4.026, 0, 6, 4);
    const test::Points touching_below = {{4, 0}, {6, 0}, {6, 4}, {4.026, 4}, {4.026, 0.5}, {4, 0.5}};
    struct Case {
        const char* what;
        test::Points neighbour;
        double opening_right;  // of the frame's opening; the frame ends at 4
        double island_right;
        double tie_right;
        int anchors;
    };
    const std::vector<Case> cases = {
        {"frame 0.015 in, eaten through", apart, 3.985, 3.92, 4.026 - kerf - w / 4, 1},
        {"frame 0.05 in, 0.016 in left", apart, 3.95, 3.91, 4.0, 2},
        {"frame 0.015 in, the plate touching it below", touching_below, 3.985, 3.92, 4.0, 2},
    };
    for (const Case& c : cases) {
        const check::ContourList contours =
            test::ranked({test::rect_corners_ring(0, 0, 4, 4), test::rect_corners_ring(0.5, 0.5, c.opening_right, 3.5),
                          test::rect_corners_ring(1, 1.5, c.island_right, 2.5), c.neighbour});
        const geos::Geometry island = geos::box(1, 1.5, c.island_right, 2.5);
        std::vector<geos::Geometry> steel;
        steel.push_back(geos::difference(geos::box(0, 0, 4, 4), geos::box(0.5, 0.5, c.opening_right, 3.5)));
        steel.push_back(geos::polygon(c.neighbour));
        std::vector<geos::Geometry> outline;
        outline.push_back(geos::box(0, 0, 4, 4));
        outline.push_back(geos::polygon(c.neighbour));
        const TieSpare spare{contours.get(), kerf};
        const std::optional<SpanBridge> b =
            detail::_span_bridge(island, geos::unary_union(std::move(steel)), geos::unary_union(std::move(outline)), w,
                                 w, "horizontal", std::nullopt, &spare);
        ASSERT_TRUE(b) << c.what;
        EXPECT_EQ(b->anchors, c.anchors) << c.what;
        EXPECT_NEAR(b->poly.bounds().x0, 0.25, 1e-12) << c.what;
        EXPECT_NEAR(b->poly.bounds().x1, c.tie_right, 1e-9) << c.what;
    }
    // With the left frame as thin and a plate as close beyond it, no end holds: no tie.
    const check::ContourList contours = test::ranked(
        {test::rect_corners_ring(0, 0, 4, 4), test::rect_corners_ring(0.015, 0.5, 3.985, 3.5),
         test::rect_corners_ring(0.08, 1.5, 3.92, 2.5), apart, test::rect_corners_ring(-2, 0, -0.026, 4)});
    std::vector<geos::Geometry> steel, outline;
    steel.push_back(geos::difference(geos::box(0, 0, 4, 4), geos::box(0.015, 0.5, 3.985, 3.5)));
    for (const geos::GeomRef& plate : {geos::box(4.026, 0, 6, 4), geos::box(-2, 0, -0.026, 4)}) {
        steel.push_back(plate.clone());
        outline.push_back(plate.clone());
    }
    outline.push_back(geos::box(0, 0, 4, 4));
    const TieSpare spare{contours.get(), kerf};
    EXPECT_FALSE(detail::_span_bridge(geos::box(0.08, 1.5, 3.92, 2.5), geos::unary_union(std::move(steel)),
                                      geos::unary_union(std::move(outline)), w, w, "horizontal", std::nullopt, &spare));
}

}  // namespace
}  // namespace torvex::bridges
