// Cut sides by depth and by the side the drawing gave, and centrelines.
#include <gtest/gtest.h>

#include <cmath>

#include "geos/build.h"
#include "torvex/plan_fixtures.h"
#include "torvex/toolpaths/kerf_sides.h"

namespace {

using namespace torvex;
using namespace torvex::toolpaths;

TEST(KerfSides, RoleBySideAndDepth) {
    const char* roles[] = {"OUTSIDE", "INSIDE", "ISLAND", "HOLE_IN_ISLAND", "ISLAND", "HOLE_IN_ISLAND"};
    intake::Contour c;
    for (int depth = 0; depth < 6; ++depth) {
        c.depth = depth;
        EXPECT_EQ(detail::_role_for(c).first, roles[depth]);
        EXPECT_EQ(detail::_role_for(c).second, depth % 2 ? "inside" : "outside");
    }
    c.depth = 0;
    c.kerf_override = " Inside ";
    EXPECT_EQ(detail::_resolve_side(c), (std::pair<std::string, std::string>{"INSIDE", "inside"}));
    c.depth = 2;
    c.kerf_override = "on-line";
    EXPECT_EQ(detail::_resolve_side(c), (std::pair<std::string, std::string>{"ON_LINE", "on-line"}));
    for (const char* ignored : {"online", "left", "", "Outside"}) {
        c.kerf_override = ignored;
        EXPECT_EQ(detail::_resolve_side(c).first, "ISLAND") << ignored;
    }
    c.kerf_override = "inside";
    EXPECT_EQ(detail::_resolve_side(c), (std::pair<std::string, std::string>{"INSIDE", "inside"}));
}

TEST(KerfSides, CentrelinesOffsetIntoTheScrap) {
    const auto contours = test::ranked({test::rect_corners_ring(0, 0, 10, 10), test::rect_corners_ring(1, 1, 3, 3),
                                        test::circle_ring({5, 5}, 0.03, 64)});
    const auto& plate = (*contours)[0];
    const auto grown = detail::_offset_centerline(plate, 0.036);
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_NEAR(geos::polygon(grown[0].ring.coords()).area(), 10.072 * 10.072, 1e-9);  // mitred corners stay sharp
    const auto shrunk = detail::_offset_centerline((*contours)[1], 0.036);
    EXPECT_NEAR(geos::polygon(shrunk[0].ring.coords()).area(), 1.928 * 1.928, 1e-9);
    EXPECT_EQ(detail::_offset_centerline(plate, 0.036, "on-line")[0].ring.coords(), plate.ring());
    EXPECT_EQ(detail::_offset_centerline(plate, 0.0)[0].ring.coords(), plate.ring());
    EXPECT_TRUE(detail::_offset_centerline((*contours)[2], 0.036).empty());  // smaller than the kerf
    // A dumbbell hole whose neck is narrower than the kerf: two rings.
    const test::Points dumbbell{{0, 0}, {1, 0}, {1, 0.45}, {2, 0.45}, {2, 0}, {3, 0},
                                {3, 1}, {2, 1}, {2, 0.51}, {1, 0.51}, {1, 1}, {0, 1}};
    const auto bell = test::ranked({test::rect_corners_ring(-1, -1, 4, 2), dumbbell});
    EXPECT_EQ(detail::_offset_centerline((*bell)[1], 0.036).size(), 2u);
}

// A split ring or a C-shaped island whose slot the kerf closes: the offset
// shuts the bore in, and the bore's ring comes back as a pocket, first.
TEST(KerfSides, ClosedSlotsLeaveTheirPocketsAsRings) {
    struct Case {
        double gap;
        std::size_t pockets;
    };
    for (const Case& k : {Case{0.04, 1}, Case{0.058, 1}, Case{0.1, 0}}) {
        const auto ring = test::ranked({test::split_ring(0, 0, 1, 0.5, k.gap)});
        const auto island = test::ranked({test::rect_corners_ring(-3, -3, 3, 3), test::rect_corners_ring(-2, -2, 2, 2),
                                          test::split_ring(0, 0, 1, 0.5, k.gap)});
        for (const intake::Contour* c : {&(*ring)[0], &(*island)[2]}) {
            const std::vector<detail::Centerline> lines = detail::_offset_centerline(*c, 0.03);
            ASSERT_EQ(lines.size(), k.pockets + 1) << k.gap;
            EXPECT_FALSE(lines.back().pocket);
            if (k.pockets == 0) continue;
            EXPECT_TRUE(lines[0].pocket);
            // The bore's kerf line: half a kerf inside the bore, all round.
            EXPECT_NEAR(geos::polygon(lines[0].ring.coords()).area(), 0.6929, 2e-3) << k.gap;
        }
    }
}

// A bay whose mouth two hooked tips narrow to 0.1: their mitred corners
// would meet across it and shut the bay in, though the rounded offset leaves
// it open. The torch runs into the bay instead of piercing it as a pocket;
// a mouth narrower than the kerf still leaves the pocket.
TEST(KerfSides, OnlyTheKerfClosesABayIntoAPocket) {
    for (const double mouth : {0.1, 0.06}) {
        const double l = 1 - mouth / 2, r = 1 + mouth / 2;
        const auto plate = test::ranked({{{0, 0}, {2, 0}, {2, 2}, {r, 2}, {1.2, 1.9}, {1.2, 1}, {0.8, 1}, {0.8, 1.9},
                                          {l, 2}, {0, 2}}});
        const std::vector<detail::Centerline> lines = detail::_offset_centerline((*plate)[0], 0.036);
        EXPECT_EQ(lines.size(), mouth < 0.072 ? 2u : 1u) << mouth;
        EXPECT_FALSE(lines.back().pocket);
    }
}

// The buffer of a drawn bay may leave, off the tip of its pocket or where the
// offset pinches itself on its own edge, a hole collapsed onto a line or a
// point: no scrap lies there that the other ring does not cut, and a ring of
// its own would pierce on that ring's kerf line, beside the steel. A
// collapsed hole standing apart still gets its ring.
TEST(KerfSides, ASpikeOffAPocketOrTheEdgeIsNoPocket) {
    const geos::Geometry region = geos::from_wkt(
        "POLYGON ((0 0, 1 0, 1 1, 0 1, 0 0), (0.2 0.2, 0.2 0.6, 0.6 0.6, 0.6 0.2, 0.2 0.2),"
        " (0.2 0.2, 0.2 0.19, 0.2 0.19, 0.2 0.2), (0.8 0.8, 0.8 0.79, 0.8 0.79, 0.8 0.8),"
        " (1 0.5, 0.99 0.5, 0.99 0.5, 1 0.5))");
    const std::vector<detail::Centerline> lines = detail::_region_centerlines(region);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(geos::polygon(lines[0].ring.clone(), {}).area(), 0.16, 1e-12);
    EXPECT_TRUE(lines[1].pocket);
    EXPECT_EQ(lines[1].ring.bounds().y0, 0.79);
    EXPECT_FALSE(lines[2].pocket);
}

// A torch line never runs out into the scrap along a stretch and straight
// back (a spur an overlay leaves, its tip a rounding error wide or not): it
// parts no scrap from steel, and a lead laid at its tip takes the steel's
// side. A bend is kept, and so is a spur into the steel's side: a slot
// between steel exactly a kerf wide, which the torch must run along.
TEST(KerfSides, TorchLinesHaveNoSpursIntoTheScrap) {
    struct Case {
        const char* region;
        base::Pt tip;
        bool kept;
    };
    for (const Case& k : {Case{"POLYGON ((0 0, 0 1, 0 1.2, 0 1, 1 1, 1 0, 0 0))", {0, 1.2}, false},
                          Case{"POLYGON ((0 0, 0 1, 0 1.2, 1e-17 1.2, 1e-17 1, 1 1, 1 0, 0 0))", {0, 1.2}, false},
                          Case{"POLYGON ((0 0, 0 1, 0 1.2, 0.01 1, 1 1, 1 0, 0 0))", {0, 1.2}, true},
                          Case{"POLYGON ((0 0, 0 1, 0.5 1, 0.5 0.8, 0.5 1, 1 1, 1 0, 0 0))", {0.5, 0.8}, true}}) {
        const std::vector<detail::Centerline> lines = detail::_region_centerlines(geos::from_wkt(k.region));
        ASSERT_EQ(lines.size(), 1u) << k.region;
        EXPECT_EQ(geos::distance(lines[0].ring, geos::point(k.tip)) == 0.0, k.kept) << k.region;
    }
}

TEST(KerfSides, CoordsOfLinesOnly) {
    EXPECT_TRUE(detail::_coords(geos::from_wkt("LINESTRING EMPTY")).empty());
    EXPECT_EQ(detail::_coords(geos::from_wkt("LINESTRING (0 0, 1 0)")).size(), 1u);
    EXPECT_EQ(detail::_coords(geos::from_wkt("MULTILINESTRING ((0 0, 1 0), EMPTY, (2 0, 3 0))")).size(), 2u);
    EXPECT_EQ(detail::_coords(geos::from_wkt("GEOMETRYCOLLECTION (POINT (0 0), LINESTRING (0 0, 1 1))")).size(), 1u);
    EXPECT_TRUE(detail::_coords(geos::from_wkt("POLYGON ((0 0, 1 0, 1 1, 0 0))")).empty());
}

}  // namespace
