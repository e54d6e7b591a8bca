// The spots of scrap a cut is led in from where no entry point has room:
// in its own scrap, a kerf clear of the steel, within a lead's reach of its
// ring, for rings far larger than the reach and for rings smaller than it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/leads/clear_spots.h"
#include "torvex/plan_fixtures.h"

namespace {

using namespace torvex;
using test::rect_corners_ring;

std::vector<test::Points> nine_squares(double size, double gap) {
    std::vector<test::Points> squares;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double x = (size + gap) * i;
            const double y = (size + gap) * j;
            squares.push_back(rect_corners_ring(x, y, x + size, y + size));
        }
    return squares;
}

TEST(ClearSpots, StandInTheScrapWithinReachOfTheRing) {
    struct Case {
        std::string name;
        std::vector<test::Points> drawn;
        std::size_t cut;
        bool is_hole;
        test::Points ring;  // the torch ring, half a kerf off the drawn cut
        double kerf;
    };
    const Case cases[] = {
        {"hole far wider than the reach", {rect_corners_ring(-2, -2, 3, 3), rect_corners_ring(0, 0, 1, 1)}, 1, true,
         rect_corners_ring(0.036, 0.036, 0.964, 0.964), 0.072},
        {"hole a little wider than twice the reach", {rect_corners_ring(-2, -2, 3, 3), rect_corners_ring(0, 0, 0.4, 0.4)},
         1, true, rect_corners_ring(0.036, 0.036, 0.364, 0.364), 0.072},
        {"part boxed in, smaller than the reach", nine_squares(0.25, 0.1), 4, false,
         rect_corners_ring(0.32, 0.32, 0.63, 0.63), 0.06},
    };
    const double reach = 0.15;
    for (const Case& c : cases) {
        const auto contours = test::ranked(c.drawn);
        const leads::Context ctx(*contours, c.kerf);
        const geos::Geometry ring_poly = geos::polygon(c.ring);
        test::Points closed = c.ring;
        closed.push_back(closed.front());
        const geos::Geometry ring_line = geos::line_string(closed);
        const leads::RingReach ring(ring_poly, ring_line, reach);
        const std::vector<leads::SpotLead> spots =
            leads::clear_spot_leads(ring, ring_poly, c.is_hole, ctx, (*contours)[c.cut]);
        ASSERT_FALSE(spots.empty()) << c.name;
        const double nearest = geos::distance(geos::point(spots.front().pierce), ring_line);
        for (const leads::SpotLead& spot : spots) {
            const geos::Geometry pierce = geos::point(spot.pierce);
            const double off_ring = geos::distance(pierce, ring_line);
            EXPECT_LE(off_ring, reach) << c.name;
            EXPECT_GE(off_ring, nearest) << c.name;
            EXPECT_LT(geos::distance(geos::point(spot.entry), ring_line), 1e-9) << c.name;
            EXPECT_EQ(geos::intersects(pierce, ring_poly), c.is_hole) << c.name;
            EXPECT_GT(off_ring, c.kerf / 2) << c.name;
            if (c.is_hole) continue;
            for (const test::Points& steel : c.drawn)
                EXPECT_GE(geos::distance(pierce, geos::polygon(steel)), c.kerf) << c.name;
        }
    }
}

}  // namespace
