// Moving polygonal geometry by a transform keeps its holes, members and area.
#include "geom/regions/region_transform.h"

#include <gtest/gtest.h>

#include "geos/build.h"
#include "geos/ops.h"

namespace zorncad::geom {
namespace {

TEST(TransformedRegion, MapsEveryRingOfEveryMember) {
    const geos::Geometry donut = geos::from_wkt(
        "MULTIPOLYGON (((0 0, 4 0, 4 4, 0 4, 0 0), (1 1, 1 3, 3 3, 3 1, 1 1)), ((10 0, 11 0, 11 1, 10 0)))");
    // The rightmost factor acts first: scale by 2, turn a quarter left, then shift. So the corner
    // (4, 0) goes to (8, 0), then (0, 8), then (5, 6).
    const Affine M = Affine::translate(5, -2) * Affine::rotate(3.141592653589793 / 2) * Affine::scale(2.0);
    const geos::Geometry moved = transformed_region(donut, M);
    ASSERT_EQ(moved.type(), geos::GeomType::MultiPolygon);
    ASSERT_EQ(moved.num_parts(), 2);
    EXPECT_EQ(moved.part(0).num_holes(), 1);
    // Only the scale changes area, by 2 * 2: 16 - 4 + 0.5 = 12.5 becomes 50.
    EXPECT_NEAR(moved.area(), donut.area() * 4, 1e-9);
    // Vertices stand in the order of the source rings, because equals_exact compares them one by
    // one and neither side is normalized first.
    const geos::Geometry expected = geos::from_wkt(
        "MULTIPOLYGON (((5 -2, 5 6, -3 6, -3 -2, 5 -2), (3 0, -1 0, -1 4, 3 4, 3 0)), ((5 18, 5 20, 3 20, 5 18)))");
    EXPECT_TRUE(geos::equals_exact(moved, expected, 1e-9)) << moved.wkt();
}

TEST(TransformedRegion, PolygonsStayPolygonsAndOtherKindsAreRefused) {
    const geos::Geometry square = geos::box(0, 0, 1, 1);
    const geos::Geometry moved = transformed_region(square, Affine::translate(1, 2));
    EXPECT_EQ(moved.type(), geos::GeomType::Polygon);
    EXPECT_EQ(moved.bounds(), (Box{1, 2, 2, 3}));
    // An empty multipolygon is still polygonal, so it comes back empty instead of throwing as the
    // point does.
    EXPECT_TRUE(transformed_region(geos::empty_multipolygon(), Affine{}).is_empty());
    EXPECT_THROW(transformed_region(geos::point({0, 0}), Affine{}), geos::GeosError);
}

}  // namespace
}  // namespace zorncad::geom
