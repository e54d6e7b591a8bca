// The clearance test of a lead against its own cut, the other steel and the
// sheet edge, and the room inside a hole.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/plan_fixtures.h"
#include "torvex/leads/lead_context.h"

namespace {

using namespace torvex;
using leads::Context;
using test::Points;
using test::rect_corners_ring;

TEST(LeadClear, HoleLeadsStayInsideAndPierceClearOfTheRing) {
    const auto contours = test::ranked({rect_corners_ring(0, 0, 10, 10), rect_corners_ring(2, 2, 4, 4)});
    const Context ctx(*contours, 0.06);
    const intake::Contour& hole = (*contours)[1];
    struct Case {
        Points lead;
        bool clear;
    };
    const Case cases[] = {
        {{}, true},
        {{{9, 9}}, true},                         // one point: nothing tested
        {{{3, 2.1}, {3, 2}}, true},               // pierce 0.1 inside
        {{{3, 2.02}, {3, 2}}, false},             // pierce within half a kerf of the ring
        {{{3, 1.99}, {3, 2.5}, {3, 2}}, false},   // leaves the hole by more than 0.002
        {{{3, 2.5}, {3, 1.9995}, {3, 2}}, true},  // within the 0.002 slack
    };
    for (const Case& c : cases) {
        const auto [clear, gap] = leads::detail::_clear(c.lead, hole.polygon(), true, ctx, hole);
        EXPECT_EQ(clear, c.clear) << c.lead.size();
        EXPECT_EQ(gap, c.clear ? 9.0 : 0.0);
    }
}

TEST(LeadClear, OutsideLeadsKeepOffOwnPartOtherSteelAndTheSheet) {
    // Part A (0,0)-(2,2); part B 1.5 to its right; sheet around both.
    const auto contours = test::ranked({rect_corners_ring(0, 0, 2, 2), rect_corners_ring(3.5, 0, 5, 2)});
    const intake::Contour& a = (*contours)[0];
    const Context bare(*contours, 0.06);
    const auto [near_clear, near_gap] = leads::detail::_clear(Points{{2.1, 1}, {2, 1}}, a.polygon(), false, bare, a);
    EXPECT_TRUE(near_clear);
    EXPECT_NEAR(near_gap, 1.4, 1e-12);
    EXPECT_EQ(leads::detail::_clear(Points{{1.9, 1}, {2, 1}}, a.polygon(), false, bare, a).first,
              false);  // pierce on own steel
    // The final stretch into the entry is exempt; the approach is not.
    EXPECT_TRUE(leads::detail::_clear(Points{{2.2, 1.2}, {2.2, 1}, {2, 1}}, a.polygon(), false, bare, a).first);
    EXPECT_FALSE(leads::detail::_clear(Points{{2.2, 1.2}, {1.99, 1.1}, {2, 1}}, a.polygon(), false, bare, a).first);
    // The half-kerf band may not touch B though the centreline does not.
    EXPECT_FALSE(leads::detail::_clear(Points{{3.48, 1}, {2, 1}}, a.polygon(), false, bare, a).first);
    // The pierce's crater, about a kerf each way, may not reach steel: a lead
    // that turns back to pierce beside its own outline, or whose band clears
    // B but whose pierce lies less than a kerf from it, is refused.
    EXPECT_FALSE(
        leads::detail::_clear(Points{{2.02, 1.5}, {2.2, 1.5}, {2.2, 1}, {2, 1}}, a.polygon(), false, bare, a).first);
    EXPECT_TRUE(
        leads::detail::_clear(Points{{2.04, 1.5}, {2.2, 1.5}, {2.2, 1}, {2, 1}}, a.polygon(), false, bare, a).first);
    EXPECT_FALSE(leads::detail::_clear(Points{{3.46, 1}, {3.2, 1}, {2, 1}}, a.polygon(), false, bare, a).first);
    EXPECT_TRUE(leads::detail::_clear(Points{{3.43, 1}, {3.2, 1}, {2, 1}}, a.polygon(), false, bare, a).first);
    // Steel 2.0 or farther leaves the gap at 9.
    const auto far = test::ranked({rect_corners_ring(0, 0, 2, 2), rect_corners_ring(4.5, 0, 5, 2)});
    const Context far_ctx(*far, 0.06);
    EXPECT_EQ(leads::detail::_clear(Points{{2.5, 1}, {2, 1}}, (*far)[0].polygon(), false, far_ctx, (*far)[0]),
              (std::pair{true, 9.0}));
    // A sheet edge one kerf away passes; closer fails, the entry point included.
    const Context sheet(*contours, 0.06, base::Box{-0.06, -1, 10, 10});
    EXPECT_TRUE(leads::detail::_clear(Points{{0, 1}, {0, 1}}, a.polygon(), false, sheet, a).first);
    const Context tight(*contours, 0.06, base::Box{-0.05, -1, 10, 10});
    EXPECT_FALSE(leads::detail::_clear(Points{{-0.0, 1.5}, {0, 1}}, a.polygon(), false, tight, a).first);
    EXPECT_EQ(Context(*contours, 0.0).kerf(), 0.06);
}

// An island's leads are judged against the steel around its hole, not the
// filled outline of the part that surrounds it.
TEST(LeadClear, IslandLeadsAreTestedAgainstRealSteel) {
    const auto contours = test::plate_hole_island();  // plate 0..10, hole 3..7, island 4..6
    const Context ctx(*contours, 0.072);
    const intake::Contour& island = (*contours)[2];
    EXPECT_TRUE(leads::detail::_clear(Points{{5, 3.8}, {5, 4}}, island.polygon(), false, ctx, island).first);
    EXPECT_FALSE(leads::detail::_clear(Points{{5, 2.98}, {5, 4}}, island.polygon(), false, ctx, island)
                     .first);  // reaches the plate
    const auto obstacles = ctx.obstacles_for(island);
    ASSERT_EQ(obstacles.size(), 1u);
    EXPECT_DOUBLE_EQ(obstacles[0].area(), 100.0 - 16.0);
    // The hole's keep-out: the island grown by half the kerf.
    EXPECT_NEAR(ctx.keep_out((*contours)[1]).area(), (2 + 0.072) * (2 + 0.072) - (4 - 3.14159265) * 0.036 * 0.036,
                1e-4);
    EXPECT_TRUE(ctx.keep_out(island).is_null());
}

// A lead to part A crosses a strip 0.02 wide standing 0.3 off it. The kerf
// burns the strip away whole, so a lead that keeps clear of the steel kept
// passes over it, unless it is not lost: wider than the kerf, touching other
// steel or held by a bridge. A lead that keeps clear of all the steel never does.
TEST(LeadClear, OnlySteelTheKerfBurnsAwayWholeAndApartIsPassedOver) {
    const Points sliver = rect_corners_ring(2.3, 0.5, 2.32, 1.5);
    const geos::Geometry no_bridge;
    const geos::Geometry bridge = geos::box(2.25, 1.2, 2.4, 1.3);
    struct Case {
        const char* what;
        std::vector<Points> others;
        const geos::Geometry& bridges;
        bool passed;
    };
    const Case cases[] = {
        {"a sliver apart", {sliver}, no_bridge, true},
        {"a strip wider than the kerf", {rect_corners_ring(2.3, 0.5, 2.38, 1.5)}, no_bridge, false},
        {"a sliver touching a plate", {sliver, rect_corners_ring(2.3, 1.5, 3, 2.5)}, no_bridge, false},
        {"a sliver held by a bridge", {sliver}, bridge, false},
    };
    const Points lead{{2.6, 1.0}, {2.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Points> rings{rect_corners_ring(0, 0, 2, 2)};
        rings.insert(rings.end(), c.others.begin(), c.others.end());
        const auto contours = test::ranked(rings);
        const intake::Contour& a = (*contours)[0];
        const Context ctx(*contours, 0.06, std::nullopt, c.bridges);
        const leads::LeadTest kept(a.polygon(), false, ctx, a, true, leads::Obstacles::KeptSteel);
        EXPECT_EQ(kept(lead).first, c.passed);
        EXPECT_EQ(ctx.lost_near(a, {2, 0, 3, 2}), c.passed);
        EXPECT_FALSE(leads::LeadTest(a.polygon(), false, ctx, a)(lead).first);
    }
}

// The tree-pruned test gives what a plain scan of every other piece of
// steel gives, on random layouts and leads.
TEST(LeadClear, IndexedTestMatchesThePlainScan) {
    std::mt19937 rng(20261217);
    std::uniform_real_distribution<double> pos(0.0, 12.0);
    std::uniform_real_distribution<double> size(0.2, 1.5);
    for (int layout = 0; layout < 20; ++layout) {
        std::vector<test::Points> rings;
        for (int k = 0; k < 25; ++k) {
            const double x = pos(rng), y = pos(rng), w = size(rng), h = size(rng);
            rings.push_back(k % 3 ? rect_corners_ring(x, y, x + w, y + h) : test::circle_ring({x, y}, w / 2, 24));
        }
        const auto contours = test::ranked(rings);
        const Context ctx(*contours, 0.06);
        for (int trial = 0; trial < 40; ++trial) {
            const intake::Contour& own = (*contours)[static_cast<std::size_t>(trial) % contours->size()];
            if (own.depth % 2) continue;
            const base::Pt entry = own.pts()[0];
            const Points lead{{entry.x + pos(rng) / 6 - 1, entry.y + pos(rng) / 6 - 1}, entry};
            const auto [clear, gap] = leads::detail::_clear(lead, own.polygon(), false, ctx, own);
            // The scan: every other piece, distance first, then the band.
            const geos::Geometry line = geos::line_string(lead);
            const geos::Geometry band = geos::buffer(line, 0.03);
            const geos::Geometry pierce = geos::point(lead[0]);
            bool want = geos::distance(geos::buffer(own.polygon(), -0.003), pierce) > 0.033;
            double want_gap = 9.0;
            for (const geos::GeomRef& o : ctx.obstacles_for(own)) {
                const double d = geos::distance(o, line);
                if (d >= 2.0) continue;
                if (geos::intersects(band, o) || geos::distance(o, pierce) < 0.06) want = false;
                want_gap = std::min(want_gap, d);
            }
            ASSERT_EQ(clear, want) << layout << "/" << trial;
            if (want) {
                ASSERT_NEAR(gap, want_gap, 1e-12) << layout << "/" << trial;
            }
        }
    }
}

TEST(RoomAlong, FirstWallInFrontOfThePoint) {
    const geos::Geometry ring =
        geos::line_string(test::Points{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 2}, {4, 2}, {4, 3}, {0, 3}, {0, 0}});
    EXPECT_DOUBLE_EQ(leads::detail::_room_along({2, 0}, {0, 1}, ring), 1.0);  // meets 1 and 2: the first
    EXPECT_DOUBLE_EQ(leads::detail::_room_along({0.5, 0}, {0, 1}, ring), 3.0);
    EXPECT_DOUBLE_EQ(leads::detail::_room_along({0.5, 0}, {0, -1}, ring), 6.0);      // nothing in front
    EXPECT_DOUBLE_EQ(leads::detail::_room_along({0, 0.5}, {0, 1}, ring, 2.0), 2.0);  // runs along the wall
}

}  // namespace
