// Standoff hole spots inside one piece of front metal.
#include "zorncad/generators/decorative/standoff_spots.h"

#include <algorithm>

#include "decorative_test_support.h"
#include "zorncad/generators/common/metal.h"
#include "zorncad/generators/common/part_geometry.h"

namespace zorncad::generators::decorative {
namespace {

using namespace testing;

constexpr double D = 0.201;
constexpr double EDGE = 0.15;

// The spots in x order, so that the corner order of the rectangle does not matter.
std::vector<Pt> sorted(std::vector<Pt> spots) {
    std::sort(spots.begin(), spots.end(), [](Pt a, Pt b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    return spots;
}

TEST(HoleSpots, LongPiecesGetTwoSpotsAndShortOrThinOnesOneOrNone) {
    struct Case {
        const char* what;
        geos::Geometry piece;
        std::vector<Pt> want;
    };
    Case cases[] = {
        {"long bar", geos::box(0, 0, 10, 1), {{2, 0.5}, {8, 0.5}}},
        {"bar exactly 4 long", geos::box(0, 0, 4, 1), {{2, 0.5}}},
        {"standing bar", geos::box(0, 0, 1, 10), {{0.5, 2}, {0.5, 8}}},
        {"too thin for the hole", geos::box(0, 0, 10, 0.5), {}},
    };
    for (const Case& c : cases) {
        const std::vector<Pt> got = sorted(detail::_hole_spots_in(c.piece, D, EDGE));
        ASSERT_EQ(got.size(), c.want.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.want[i].x, 0.01) << c.what;
            EXPECT_NEAR(got[i].y, c.want[i].y, 0.01) << c.what;
        }
    }
}

TEST(HoleSpots, SpotsKeepTheirBandOfMetalInsidePiecesWithHoles) {
    // A ring: both centre-line points fall in its hole and move out to the metal.
    const geos::Geometry ring = geos::difference(common::disc({0, 0}, 3, 64), common::disc({0, 0}, 2, 64));
    const std::vector<Pt> spots = detail::_hole_spots_in(ring, D, EDGE);
    ASSERT_EQ(spots.size(), 2u);
    for (const Pt s : spots) {
        EXPECT_NEAR(dist(s, {0, 0}), 2.2505, 0.01);
        // The hole with its band of metal lies in the ring.
        EXPECT_TRUE(geos::covers(common::grown(ring, 1e-9), common::disc(s, D / 2 + EDGE - 1e-3)));
    }
    EXPECT_NEAR(dist(spots[0], spots[1]), 2 * 2.2505, 0.02);

    // A bent piece whose allowed area falls apart: the single spot is in the biggest part.
    std::vector<geos::Geometry> parts;
    parts.push_back(geos::box(0, 0, 2, 2));
    parts.push_back(geos::box(2, 0.9, 2.5, 1.1));  // a neck too thin to hold a hole
    parts.push_back(geos::box(2.5, 0, 3.5, 1.0));
    const std::vector<Pt> one = detail::_hole_spots_in(geos::unary_union(std::move(parts)), D, EDGE);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].x, 1.0, 0.02);
    EXPECT_NEAR(one[0].y, 1.0, 0.02);
}

}  // namespace
}  // namespace zorncad::generators::decorative
