// Holes spaced along the inside of the outer edge of shapes.
#include "zorncad/generators/common/path_holes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "geos/geometry.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "support/shapes.h"

namespace zorncad::generators::paths {
namespace {

using geom::EntityPtr;
using geom::Pt;

using test_support::rect_corners;

// Keeps the order in which the holes came back; the comparison below ignores it, so checks on the
// starting hole index the holes directly.
std::vector<Pt> centres(const std::vector<std::shared_ptr<geom::Circle>>& holes) {
    std::vector<Pt> out;
    for (const auto& h : holes) out.push_back(h->c);
    return out;
}

// The same points in any order, each within tol.
::testing::AssertionResult same_point_set(std::vector<Pt> got, std::vector<Pt> want, double tol = 1e-9) {
    // The loop below only looks for wanted points, so without this size check extra holes would
    // pass unnoticed.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " points, want " << want.size();
    for (const Pt& w : want) {
        const auto it = std::find_if(got.begin(), got.end(), [&](Pt g) { return geom::dist(g, w) <= tol; });
        if (it == got.end()) return ::testing::AssertionFailure() << "missing (" << w.x << ", " << w.y << ")";
        // A matched point is used up. Two holes on one spot therefore cannot stand for two wanted
        // points, and with equal sizes success means a one-to-one match.
        got.erase(it);
    }
    return ::testing::AssertionSuccess();
}

TEST(HolesAlong, EvenlySpacedInsideTheEdge) {
    const EntityPtr plate = rect_corners(0, 0, 10, 6);
    // Inset by 1, the 10 by 6 plate leaves an 8 by 4 row of length 24. At spacing 4.0 that makes
    // 24 / 4 = 6 holes, two of them on the long sides' middles.
    const auto by_spacing = common::holes_along({plate}, 0.25, 1, 4.0, std::nullopt, 0.1, "HOLES");
    EXPECT_TRUE(same_point_set(centres(by_spacing), {{1, 1}, {5, 1}, {9, 1}, {9, 5}, {5, 5}, {1, 5}}));
    ASSERT_FALSE(by_spacing.empty());
    // The set comparison above says nothing of order, so the start at the lower left corner is
    // checked on its own.
    EXPECT_NEAR(geom::dist(by_spacing[0]->c, {1, 1}), 0, 1e-9);
    for (const auto& h : by_spacing) {
        EXPECT_EQ(h->r, 0.125);
        EXPECT_EQ(h->layer, "HOLES");
    }

    // Four holes on the length of 24 stand 6 apart, measured along the row and round its corners:
    // from (7, 1) it is 2 to the corner (9, 1), then 4 up to (9, 5).
    const auto by_count = common::holes_along({plate}, 0.25, 1, std::nullopt, 4LL, 0.1);
    EXPECT_TRUE(same_point_set(centres(by_count), {{1, 1}, {7, 1}, {9, 5}, {3, 5}}));
    // Both given: the count decides.
    EXPECT_EQ(common::holes_along({plate}, 0.25, 1, 4.0, 4LL, 0.1).size(), 4u);
}

// The cut-out is centred on the position (5, 1) of the six-hole row. That hole is dropped and the
// other five keep their places; the row is not spaced out again to fill the gap.
TEST(HolesAlong, HolesTooNearACutOutAreLeftOut) {
    const EntityPtr plate = rect_corners(0, 0, 10, 6);
    const EntityPtr cut_out = std::make_shared<geom::Circle>(Pt{5, 1}, 0.5);
    const auto holes = common::holes_along({plate, cut_out}, 0.25, 1, 4.0, std::nullopt, 0.1);
    EXPECT_TRUE(same_point_set(centres(holes), {{1, 1}, {9, 1}, {9, 5}, {5, 5}, {1, 5}}));
}

TEST(HolesAlong, CasesWithoutHoles) {
    const EntityPtr plate = rect_corners(0, 0, 10, 6);
    struct Case {
        const char* name;
        std::vector<EntityPtr> ents;
        double dia, inset;
    };
    // These inputs give an empty result, not an error. An inset of 4 is more than half the plate's
    // height of 6, so no row is left. The DRILL circle of radius 5 has ample room for a row at
    // inset 1, so it is its layer that rules it out.
    const std::vector<Case> cases = {
        {"on the edge itself", {plate}, 0.25, 0},
        {"negative inset", {plate}, 0.25, -1},
        {"zero diameter", {plate}, 0, 1},
        {"negative diameter", {plate}, -0.5, 1},
        {"inset swallows the shape", {plate}, 0.25, 4},
        {"open entities only", {std::make_shared<geom::Line>(Pt{0, 0}, Pt{10, 0})}, 0.25, 1},
        {"drill layer only", {std::make_shared<geom::Circle>(Pt{0, 0}, 5, "DRILL")}, 0.25, 1},
        {"nothing selected", {}, 0.25, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(common::holes_along(c.ents, c.dia, c.inset, 2.0).empty());
    }
}

TEST(HolesAlong, EachOuterRingGetsItsOwnRow) {
    struct Case {
        const char* name;
        std::vector<EntityPtr> ents;
        std::size_t holes;
    };
    // The count of 5 applies to each outer ring, so 10 means two rings. The overlapping rectangles
    // lose their common part, x 2 to 4, which leaves two separate 2 by 2 squares. Those sharing an
    // edge merge into one 4 by 2 outline.
    const std::vector<Case> cases = {
        {"two separate rectangles", {rect_corners(0, 0, 4, 4), rect_corners(10, 0, 14, 4)}, 10},
        {"overlap cuts them apart", {rect_corners(0, 0, 4, 2), rect_corners(2, 0, 6, 2)}, 10},
        {"shared edge makes one outline", {rect_corners(0, 0, 2, 2), rect_corners(2, 0, 4, 2)}, 5},
        {"cut-outs get no row", {rect_corners(0, 0, 10, 10), rect_corners(3, 3, 7, 7)}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(common::holes_along(c.ents, 0.05, 0.25, std::nullopt, 5LL).size(), c.holes);
    }
}

TEST(HolesAlong, CircleStartsNearestTheLowerLeft) {
    const EntityPtr disc = std::make_shared<geom::Circle>(Pt{0, 0}, 5);
    // The row is a circle of radius 5 - 1 = 4. Its box has the lower left corner (-4, -4), and the
    // point of the circle nearest to that lies at the angle -3 pi / 4.
    const auto holes = common::holes_along({disc}, 0.25, 1, 1.0);
    ASSERT_FALSE(holes.empty());
    EXPECT_NEAR(std::hypot(holes[0]->c.x, holes[0]->c.y), 4, 1e-3);
    EXPECT_NEAR(std::atan2(holes[0]->c.y, holes[0]->c.x), -3 * 3.141592653589793 / 4, 0.05);
    EXPECT_EQ(holes.size(), 25u);  // round(8 pi / 1)
}

TEST(HolesAlong, UnboundedCountsAreRefused) {
    const EntityPtr plate = rect_corners(0, 0, 10, 6);
    // A spacing of 1e-9 on a row of length 24 would ask for 24 billion holes.
    EXPECT_THROW(common::holes_along({plate}, 0.25, 1, 1e-9), base::ValueError);
    EXPECT_THROW(common::holes_along({plate}, 0.25, 1, 0.0), base::ValueError);
    EXPECT_THROW(common::holes_along({plate}, 0.25, 1, std::nullopt, common::MAX_HOLE_POSITIONS + 1), base::ValueError);
    // With neither a spacing nor a count there is nothing to place holes by, which is an error and
    // not an empty row.
    EXPECT_THROW(common::holes_along({plate}, 0.25, 1, std::nullopt, std::nullopt), base::ValueError);
    EXPECT_THROW(common::holes_along({plate}, 0.25, 1, std::nullopt, 0LL), base::ValueError);
    // NaN compares false with everything, so a plain test for zero or less would let it through.
    // Unlike a zero diameter, it is refused.
    EXPECT_THROW(common::holes_along({plate}, NAN, 1, 1.0), base::ValueError);
    EXPECT_THROW(common::holes_along({plate}, 0.25, 1, NAN), base::ValueError);
    // Many rings that each stay under the limit still add up to it.
    std::vector<EntityPtr> many;
    // The squares are 5 wide and start 10 apart, so they stay 30 separate rings: 30 * 4000 =
    // 120,000 positions in all.
    for (int i = 0; i < 30; ++i) many.push_back(rect_corners(i * 10, 0, i * 10 + 5, 5));
    EXPECT_THROW(common::holes_along(many, 0.01, 0.5, std::nullopt, 4000LL), base::ValueError);
}

TEST(PointsAlongRing, CountsAndSpacing) {
    const std::vector<Pt> unit{{0, 0}, {1, 0}, {1, 1}, {0, 1}};  // length 4
    struct Case {
        const char* name;
        std::vector<Pt> ring;
        std::optional<double> spacing;
        std::optional<long long> count;
        std::size_t n;
    };
    // The ring length over the spacing is rounded, with halves going to the even number: 26 / 4 =
    // 6.5 gives 6 and 30 / 4 = 7.5 gives 8. The minimum of 3 holds for spacing only, as 4 / 4 = 1
    // is raised to 3 while a count of 1 stays 1. A repeated closing point adds no length, so 4 /
    // 0.5 is still 8.
    const std::vector<Case> cases = {
        {"spacing gives at least 3", unit, 4.0, std::nullopt, 3},
        {"count 1", unit, std::nullopt, 1, 1},
        {"negative count gives none", unit, std::nullopt, -2, 0},
        {"6.5 rounds to 6", {{0, 0}, {6.5, 0}, {6.5, 6.5}, {0, 6.5}}, 4.0, std::nullopt, 6},
        {"7.5 rounds to 8", {{0, 0}, {7.5, 0}, {7.5, 7.5}, {0, 7.5}}, 4.0, std::nullopt, 8},
        {"closing point given", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 0.5, std::nullopt, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(common::points_along_ring(c.ring, c.spacing, c.count).size(), c.n);
    }
    EXPECT_EQ(common::points_along_ring(unit, std::nullopt, 1LL), (std::vector<Pt>{{0, 0}}));
    EXPECT_TRUE(common::points_along_ring({{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 1.0).empty());  // length 0
    // Two points make no ring and are refused, whereas a ring of length 0 just gives no points.
    EXPECT_THROW(common::points_along_ring({{0, 0}, {1, 0}}, 1.0), base::ValueError);
}

TEST(PointsAlongRing, StartsOnTheLowerLeftVertexWhicheverWayTheRingRuns) {
    const std::vector<Pt> ccw{{4, 2}, {4, 4}, {0, 4}, {0, 2}, {2, 0}};
    std::vector<Pt> cw(ccw.rbegin(), ccw.rend());
    const auto a = common::points_along_ring(ccw, std::nullopt, 5LL);
    const auto b = common::points_along_ring(cw, std::nullopt, 5LL);
    // The box's corner (0, 0) is no vertex: the nearest vertex is (0, 2)
    // ((2, 0) is as near; the first in ring order wins).
    EXPECT_EQ(a[0], (Pt{0, 2}));
    // Both vertices are 2 away from the box corner. The reversed list begins with (2, 0), so here
    // that one wins the tie.
    EXPECT_EQ(b[0], (Pt{2, 0}));
    // With the last argument false the points start at the ring's first vertex as given.
    EXPECT_EQ(common::points_along_ring(ccw, std::nullopt, 3LL, false)[0], (Pt{4, 2}));
}

TEST(RingsOf, OuterAndInnerRings) {
    const geos::Geometry g = geos::from_wkt(
        "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2)), ((20 0, 21 0, 21 1, 20 0)))");
    const auto outer = common::detail::rings_of(g, true);
    const auto all = common::detail::rings_of(g, false);
    ASSERT_EQ(outer.size(), 2u);
    ASSERT_EQ(all.size(), 3u);
    // A polygon's holes follow its own outer ring, before the next polygon: the square hole comes
    // second and the triangle third.
    EXPECT_EQ(all[1].front(), (Pt{2, 2}));
    // Each ring repeats its first point at the end, a form that points_along_ring accepts.
    for (const auto& ring : all) EXPECT_EQ(ring.front(), ring.back());
    EXPECT_TRUE(common::detail::rings_of(geos::from_wkt("POLYGON EMPTY"), false).empty());
    EXPECT_TRUE(common::detail::rings_of(geos::from_wkt("LINESTRING (0 0, 1 1)"), false).empty());
}

}  // namespace
}  // namespace zorncad::generators::paths
