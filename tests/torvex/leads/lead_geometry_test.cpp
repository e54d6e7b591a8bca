// Lead shapes of the automatic choice, ring restarts and entry candidates.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geos/build.h"
#include "torvex/plan_fixtures.h"
#include "torvex/leads/entry_candidates.h"
#include "torvex/leads/lead_geometry.h"

namespace {

using namespace torvex::leads;
using torvex::test::circle_ring;
using torvex::test::rect_corners_ring;

// Checks the geometry steps behind a lead, from plain vectors up to whole rings. Unit vectors and
// signed turns feed the choice of a scrap side, a lead polyline is then built towards that side,
// and rings are restarted at an entry point or searched for good ones. The functions keep no
// state, so each test stands alone on small shapes worked out by hand. The first test fixes the
// conventions: left turns are positive, and a vector as short as 1e-12 has no direction.
TEST(LeadGeometry, UnitRingPointsAndTurns) {
    torvex::test::expect_near(detail::_unit(3, 4), {0.6, 0.8});
    EXPECT_EQ(detail::_unit(0, 0), (Pt{0, 0}));
    EXPECT_EQ(detail::_unit(1e-12, 0), (Pt{0, 0}));
    EXPECT_EQ(ring_points(Points{{0, 0}, {1, 0}, {1, 1}, {0, 0}}), (Points{{0, 0}, {1, 0}, {1, 1}}));
    EXPECT_EQ(ring_points(Points{{0, 0}, {1, 0}, {0, 0}, {0, 0}}), (Points{{0, 0}, {1, 0}, {0, 0}}));
    EXPECT_TRUE(ring_points(Points{}).empty());
    EXPECT_DOUBLE_EQ(detail::_turn({0, 0}, {1, 0}, {1, 1}), 90.0);
    EXPECT_DOUBLE_EQ(detail::_turn({0, 0}, {1, 0}, {1, -1}), -90.0);
    EXPECT_DOUBLE_EQ(detail::_turn({0, 0}, {1, 0}, {0, 0}), 180.0);
    EXPECT_DOUBLE_EQ(detail::_turn({0, 0}, {-1, 0}, {0, 0}), -180.0);
    EXPECT_NEAR(detail::_turn({0, 0}, {-1, 0.0001}, {-2, -0.0001}), 0.0172, 1e-3);
}

TEST(LeadGeometry, ScrapNormalByProbe) {
    const geos::PreparedGeometry square(geos::polygon(rect_corners_ring(0, 0, 1, 1)));
    // The flag says whether the cut is a hole. Scrap lies outside the polygon for an outline and
    // inside it for a hole, so the same edge gives opposite normals.
    EXPECT_EQ(detail::_scrap_normal({0.5, 0}, {1, 0}, square, false), (Pt{-0.0, -1.0}));
    EXPECT_EQ(detail::_scrap_normal({0.5, 0}, {1, 0}, square, true), (Pt{-0.0, 1.0}));
    // At a square corner the scrap of an outside cut lies below the first
    // edge, not along the incoming one.
    EXPECT_EQ(detail::_scrap_normal({0, 0}, {1, 0}, square, false), (Pt{-0.0, -1.0}));
    EXPECT_EQ(detail::_scrap_normal({1, 0}, {1, 1}, square, true), (Pt{-1.0, 0.0}));
    // A step of no length has no direction, so the normal is zero. Taking the length accepts
    // either sign of zero in the parts.
    const Pt zero = detail::_scrap_normal({0.5, 0}, {0.5, 0}, square, true);
    EXPECT_EQ(std::hypot(zero.x, zero.y), 0.0);
}

// The arc arrives along the cut: it starts behind p0 on the scrap side and
// its last step points the way the cut then leaves p0.
TEST(LeadGeometry, ArcLeadArrivesAlongTheCut) {
    const Points arc = lead_geometry({0, 0}, {1, 0}, {0, 1}, 0.2, "arc");
    // Ten steps of 9 degrees make the quarter turn, ending at p0. Halfway, at 45 degrees, x is
    // -0.2 * 0.7071 = -0.141421 and y is 0.2 - 0.141421 = 0.058579.
    ASSERT_EQ(arc.size(), 11u);
    torvex::test::expect_near(arc[0], {-0.2, 0.2});
    torvex::test::expect_near(arc[5], {-0.141421, 0.058579});
    EXPECT_EQ(arc[10], (Pt{0, 0}));
    for (const Pt& p : arc) EXPECT_NEAR(std::hypot(p.x, p.y - 0.2), 0.2, 1e-12);  // on the circle about p0 + r n
    EXPECT_GT(arc[10].x - arc[9].x, 0.0);                                         // travelling along +t
    double length = 0;
    for (std::size_t i = 1; i < arc.size(); ++i) length += std::hypot(arc[i].x - arc[i - 1].x, arc[i].y - arc[i - 1].y);
    // Chords run slightly short of the true arc: ten of them give 0.31384, which divided by pi / 2
    // reads as 0.1998.
    EXPECT_NEAR(length / (std::numbers::pi / 2), 0.2, 0.001);  // the editor's read-back of the radius

    EXPECT_EQ(lead_geometry({0, 0}, {1, 0}, {0, 1}, 0.2, "straight"), (Points{{0, 0.2}, {0, 0}}));
    // The angle leans the start towards the cut direction and keeps the length: 0.2 sin 30 = 0.1
    // along it, 0.2 cos 30 = 0.173205 off it.
    torvex::test::expect_near(lead_geometry({0, 0}, {1, 0}, {0, 1}, 0.2, "straight", 30.0)[0], {0.1, 0.173205});
    // Style words are matched by case here, so this one falls through to the two-point straight
    // lead.
    EXPECT_EQ(lead_geometry({0, 0}, {1, 0}, {0, 1}, 0.2, "ARC").size(), 2u);
    EXPECT_TRUE(lead_geometry({0, 0}, {1, 0}, {0, 1}, 0.0, "arc").empty());
    EXPECT_TRUE(lead_geometry({0, 0}, {1, 0}, {0, 1}, -1.0, "straight").empty());
}

TEST(RotateRing, RestartsAtTheNearestPointAndSnapsToVertices) {
    const Points square{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    const Points open_square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Case {
        Pt entry;
        Points want;
    };
    // The entry need not lie on the ring. (0.5, 0.5) is equally far from all four edges and the
    // first edge wins. An entry whose nearest point is 2e-6 from a corner still gets its own
    // vertex.
    const Case cases[] = {
        {{0.5, -0.2}, {{0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0.5, 0}}},
        {{0.5, 0.5}, {{0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0.5, 0}}},
        {{0.9999995, -0.1}, {{1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}}},  // 5e-7 from the corner: snapped
        {{0.999998, -0.1}, {{0.999998, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0.999998, 0}}},
        {{1, 1}, {{1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}}},
        {{0, 0}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
        {{3, 3}, {{1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rotate_ring(square, c.entry), c.want) << c.entry.x << "," << c.entry.y;
        EXPECT_EQ(rotate_ring(open_square, c.entry), c.want) << c.entry.x << "," << c.entry.y;
    }
    // With no entry the ring comes back as given, still open, whereas a restarted ring is closed.
    EXPECT_EQ(rotate_ring(open_square, std::nullopt), open_square);
    EXPECT_EQ(rotate_ring(Points{{0, 0}, {1, 0}, {0, 0}}, Pt{1, 1}), (Points{{0, 0}, {1, 0}, {0, 0}}));
    // Both copies of a doubled vertex survive, and the restart takes the first of them.
    EXPECT_EQ(rotate_ring(Points{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, Pt{1.2, -0.1}),
              (Points{{1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}}));
    // The clockwise direction is kept. The entry falls on the closing edge, so the new point goes
    // before the whole list.
    EXPECT_EQ(rotate_ring(Points{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, Pt{0.5, -0.2}),
              (Points{{0.5, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}, {0.5, 0}}));
}

TEST(EntryCandidates, CornersEdgesAndCurves) {
    const Points box = rect_corners_ring(0, 0, 4, 2);
    const auto outside = detail::_candidates(box, false, 0.2);
    ASSERT_EQ(outside.size(), 8u);
    // Corners alternate with edge midpoints in ring order, and a corner scores one more than an
    // edge.
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(outside[i].kind, i % 2 == 0 ? "corner" : "edge");
        EXPECT_EQ(outside[i].quality, i % 2 == 0 ? 3.5 : 2.5);
    }
    EXPECT_EQ(outside[1].point, (Pt{2, 0}));
    // Convexity is judged relative to the ring's own direction, so reversing it must not turn
    // corners into reflex ones.
    const Points clockwise(box.rbegin(), box.rend());
    EXPECT_EQ(detail::_candidates(clockwise, false, 0.2)[0].kind, "corner");
    // Inside a hole the corners are not offered, which leaves the four midpoints.
    const auto hole = detail::_candidates(box, true, 0.2);
    ASSERT_EQ(hole.size(), 4u);
    for (const EntryCandidate& c : hole) EXPECT_EQ(c.kind, "edge");
    // A flattened circle offers only points on the curve: every third of 60.
    const auto round = detail::_candidates(circle_ring({0, 0}, 1, 60), false, 0.2);
    ASSERT_EQ(round.size(), 20u);
    EXPECT_EQ(round[1].kind, "curve");
    EXPECT_NEAR(round[1].point.x, std::cos(2 * std::numbers::pi * 3 / 60), 1e-12);
    // An L shape: its reflex corner is no corner.
    const Points ell{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    int corners = 0;
    for (const EntryCandidate& c : detail::_candidates(ell, false, 0.2)) corners += c.kind == "corner";
    EXPECT_EQ(corners, 5);
}

}  // namespace
