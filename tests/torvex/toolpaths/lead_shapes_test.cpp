// The planner's lead shapes and the room inside a hole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/plan_fixtures.h"
#include "torvex/toolpaths/lead_shapes.h"

namespace {

using namespace torvex::toolpaths;

TEST(LeadShapes, UnitAndScrapNormal) {
    torvex::test::expect_near(detail::_unit(3, 4), {0.6, 0.8});
    EXPECT_EQ(detail::_unit(0, 0), (Pt{0, 0}));
    EXPECT_EQ(detail::_unit(1e-300, 0), (Pt{1, 0}));
    EXPECT_EQ(detail::_scrap_normal({0, 0}, {1, 0}, {0, -1}), (Pt{-0.0, -1}));
    EXPECT_EQ(detail::_scrap_normal({0, 0}, {1, 0}, {0, 1}), (Pt{-0.0, 1}));
    EXPECT_EQ(detail::_scrap_normal({0, 0}, {1, 0}, {1, 0}), (Pt{-0.0, 1}));
}

// The arc is tangent to the cut and arrives travelling along it, so the
// torch does not reverse at the cut start.
TEST(LeadShapes, ArcLeadInPoints) {
    const Points arc = detail::_make_lead({0, 0}, {1, 0}, {0, -1}, 0.15, "arc", 45.0);
    ASSERT_EQ(arc.size(), 11u);
    torvex::test::expect_near(arc[0], {-0.15, -0.15});
    torvex::test::expect_near(arc[5], {-0.106066, -0.043934});
    torvex::test::expect_near(arc[9], {-0.023465, -0.001847});
    EXPECT_EQ(arc[10], (Pt{0, 0}));
    for (const Pt& p : arc) EXPECT_NEAR(std::hypot(p.x, p.y + 0.15), 0.15, 1e-12);
    for (std::size_t i = 1; i < arc.size(); ++i) EXPECT_GT(arc[i].x, arc[i - 1].x);  // always moving along +t

    EXPECT_EQ(detail::_make_lead({0, 0}, {1, 0}, {0, -1}, 0.1, "straight", 0.0), (Points{{0, -0.1}, {0, 0}}));
    torvex::test::expect_near(detail::_make_lead({0, 0}, {1, 0}, {0, -1}, 0.1, "straight", 30.0)[0], {0.05, -0.086603});
    torvex::test::expect_near(detail::_make_lead({0, 0}, {1, 0}, {0, -1}, 0.1, "center", -30.0)[0], {-0.05, -0.086603});
    EXPECT_TRUE(detail::_make_lead({0, 0}, {1, 0}, {0, -1}, 0.0, "arc", 0.0).empty());
    // The last point is the given start itself, not a recomputed one.
    const Pt odd{0.1 + 0.2, 1.0 / 3.0};
    EXPECT_EQ(detail::_make_lead(odd, {5, 7}, {1, -1}, 0.3, "arc", 0).back(), odd);
}

TEST(LeadShapes, HoleRoom) {
    const auto [r, c] = detail::_hole_room(Points{{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_NEAR(r, 0.5, 0.002);
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->x, 0.5, 0.002);
    for (const Points& bad : {Points{{0, 0}, {1, 0}}, Points{{0, 0}, {1, 0}, {2, 0}},
                              Points{{0, 0}, {2, 2}, {2, 0}, {0, 2}}})  // collinear; a figure eight
        EXPECT_EQ(detail::_hole_room(bad), (std::pair<double, std::optional<Pt>>{0.0, std::nullopt}));
    // Islands come out of the room: around a central island the room is the band.
    const geos::Geometry island = geos::buffer(geos::polygon(torvex::test::circle_ring({0, 0}, 0.5, 64)), 0.036);
    const auto [band, centre] = detail::_hole_room(torvex::test::circle_ring({0, 0}, 1.0, 64), island);
    EXPECT_NEAR(band, (1.0 - 0.536) / 2, 0.01);
    ASSERT_TRUE(centre);
    EXPECT_GT(std::hypot(centre->x, centre->y), 0.536);
    // An island across the hole splits the scrap: no centre, and the room of
    // the piece the ring starts on, below the island or above it.
    const geos::Geometry wall = geos::polygon(torvex::test::rect_corners_ring(-2, 0.2, 2, 0.3));
    Points ring = torvex::test::circle_ring({0, 0}, 1.0, 64);
    const auto [below, none] = detail::_hole_room(ring, wall);
    EXPECT_FALSE(none);
    EXPECT_GT(below, 0.55);
    std::rotate(ring.begin(), ring.begin() + 16, ring.end());  // from (0, 1)
    const double above = detail::_hole_room(ring, wall).first;
    EXPECT_LT(above, 0.45);
    EXPECT_GT(above, 0.3);
}

}  // namespace
