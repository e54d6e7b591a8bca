// The steel left after cutting, the polygon pieces of a result, the contour
// around a region and the size-and-place text of findings.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/check/steel.h"
#include "../job_fixtures.h"

namespace torvex::check {
namespace {

using test::rect_corners_ring;

TEST(MaterialFromContours, EvenOddFillOfTheTree) {
    // A 10 by 10 plate, a 2 by 2 hole, a 1 by 1 island in the hole.
    const ContourList job = test::ranked(
        {rect_corners_ring(0, 0, 10, 10), rect_corners_ring(4, 4, 6, 6), rect_corners_ring(4.5, 4.5, 5.5, 5.5)});
    const geos::Geometry steel = material_from_contours(*job);
    EXPECT_DOUBLE_EQ(steel.area(), 97.0);
    EXPECT_EQ(detail::_polys(steel).size(), 2u);

    // Steel whose hole covers it wholly adds nothing; no contours, no steel.
    std::vector<intake::Contour> twins(2);
    for (std::size_t k = 0; k < 2; ++k) {
        twins[k].id = k;
        twins[k].set_polygon(geos::polygon(rect_corners_ring(0, 0, 4, 4)));
        twins[k].depth = static_cast<int>(k);
    }
    twins[0].children = {1};
    EXPECT_TRUE(material_from_contours(twins).is_empty());
    EXPECT_TRUE(material_from_contours({}).is_empty());
}

// Outlines that cross go through the overlay, outline by outline: each plate
// less its own hole, the plates joined where they overlap.
TEST(MaterialFromContours, CrossingPlatesLessTheirHolesJoined) {
    const ContourList job = test::ranked({rect_corners_ring(0, 0, 10, 10), rect_corners_ring(2, 2, 4, 4),
                                          rect_corners_ring(8, 0, 18, 10), rect_corners_ring(14, 2, 16, 4),
                                          rect_corners_ring(30, 0, 31, 1)});
    const geos::Geometry steel = material_from_contours(*job);
    EXPECT_DOUBLE_EQ(steel.area(), 96.0 + 96.0 - 20.0 + 1.0);
    const std::vector<geos::GeomRef> pieces = detail::_polys(steel);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].num_holes() + pieces[1].num_holes(), 2);
}

// The outer outlines filled, only depth 0 counting; those asked for grown
// first, the others as drawn.
TEST(OuterOutline, DepthZeroJoinedTheAskedOnesGrown) {
    const ContourList job = test::ranked(
        {rect_corners_ring(0, 0, 10, 10), rect_corners_ring(4, 4, 6, 6), rect_corners_ring(20, 0, 22, 2)});
    EXPECT_DOUBLE_EQ(outer_outline(*job).area(), 104.0);
    const geos::Geometry grown =
        outer_outline(*job, 0.5, [](const intake::Contour& c) { return c.bounds().x0 > 15.0; });
    // The small plate grown by half a unit, its corners rounded.
    EXPECT_NEAR(grown.area(), 100.0 + 4.0 + 4 * 2.0 * 0.5 + std::numbers::pi * 0.25, 0.01);
    EXPECT_TRUE(outer_outline({}).is_empty());
}

TEST(Polys, ListsEveryNonEmptyPolygon) {
    struct Case {
        const char* wkt;
        std::size_t polygons;
    };
    const std::vector<Case> cases = {
        {"POLYGON EMPTY", 0},
        {"POINT (1 1)", 0},
        {"LINESTRING (0 0, 1 1)", 0},
        {"POLYGON ((0 0, 1 0, 1 1, 0 0))", 1},
        {"MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((2 0, 3 0, 3 1, 2 0)), ((4 0, 5 0, 5 1, 4 0)))", 3},
        {"GEOMETRYCOLLECTION (POLYGON ((0 0, 1 0, 1 1, 0 0)), LINESTRING (0 0, 1 1), POINT (2 2))", 1},
        // A repair can nest a multipolygon in a collection: its polygons are steel too.
        {"GEOMETRYCOLLECTION (MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((2 0, 3 0, 3 1, 2 0))), LINESTRING (0 0, 1 1))",
         2},
    };
    for (const Case& c : cases) EXPECT_EQ(detail::_polys(geos::from_wkt(c.wkt)).size(), c.polygons) << c.wkt;
    EXPECT_TRUE(detail::_polys(geos::GeomRef()).empty());
    const geos::Geometry multi = geos::from_wkt("MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((2 0, 4 0, 4 2, 2 0)))");
    EXPECT_DOUBLE_EQ(detail::_polys(multi)[1].area(), 2.0);  // member order kept
}

TEST(Describe, SizeAndCentreWithTwoDecimals) {
    EXPECT_EQ(detail::_describe(geos::box(-1, -1, 1, 3)), "2.00\" x 4.00\" at (0.00, 1.00)");
    EXPECT_EQ(detail::_describe(geos::box(0, 0, 2, 0.1)), "2.00\" x 0.10\" at (1.00, 0.05)");
    // Half-way cases go to the even hundredth of the exact binary value.
    EXPECT_EQ(detail::_describe(geos::box(0, 0, 0.125, 0.375)), "0.12\" x 0.38\" at (0.06, 0.19)");
}

TEST(ContourTree, NamesTheDeepestOutlineOfTheAskedKind) {
    const ContourList job = test::ranked(
        {rect_corners_ring(0, 0, 10, 10), rect_corners_ring(4, 4, 6, 6), rect_corners_ring(4.5, 4.5, 5.5, 5.5)});
    const ContourTree tree(*job);
    const geos::Geometry in_island = geos::box(4.8, 4.8, 5.2, 5.2);
    const geos::Geometry in_gap = geos::box(4.1, 4.1, 4.3, 5.9);
    EXPECT_EQ(tree.contours_at(in_island), std::vector<std::size_t>{2});  // depth 2 beats the plate
    EXPECT_EQ(tree.contours_at(in_gap, false), std::vector<std::size_t>{1});
    EXPECT_EQ(tree.contours_at(in_gap, true), std::vector<std::size_t>{0});
    EXPECT_TRUE(tree.contours_at(geos::box(20, 20, 21, 21)).empty());
    EXPECT_TRUE(tree.contours_at(geos::box(0.5, 0.5, 1, 1), false).empty());  // in steel only
    const std::vector<intake::Contour> none;
    EXPECT_TRUE(ContourTree(none).contours_at(in_island).empty());
}

}  // namespace
}  // namespace torvex::check
