// Operations done a piece at a time give what GEOS gives for the whole, and
// stop between the pieces once the thread's job is cancelled.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geos/geos.h"
#include "scattered_hexagons.h"

namespace {

// Hexagons scattered to overlap: their union has many polygons, some with holes.
geos::Geometry scattered_hexagons(int count, double side) {
    // The qualified name calls the shared generator, which returns separate hexagons. The union
    // makes them one geometry whose polygons no longer overlap.
    return geos::unary_union(geos::test::scattered_hexagons(count, side, 2, 3));
}

// A 10 by 10 plate with a 6 by 6 hole in its middle.
geos::Geometry plate_with_hole() {
    // The band of plate round the hole is 2 wide on each side, which the depths and growths below
    // are measured against.
    return geos::polygon(std::vector<base::Pt>{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                         std::vector<std::vector<base::Pt>>{{{2, 2}, {2, 8}, {8, 8}, {8, 2}}});
}

// A 40 by 40 plate with rows of round holes: a row whose growth joins them,
// one near the edge, and a square C whose growth closes its mouth round the
// plate inside it.
geos::Geometry plate_with_many_holes() {
    std::vector<std::vector<base::Pt>> holes;
    const auto round_hole = [&](double x, double y, double r) {
        std::vector<base::Pt> ring;
        // Twelve corners at 30 degree steps stand for the circle. The ring is left open, since
        // polygon closes it.
        for (int a = 0; a < 12; ++a) ring.push_back({x + r * std::cos(a * M_PI / 6), y + r * std::sin(a * M_PI / 6)});
        holes.push_back(ring);
    };
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) round_hole(3 + 3.5 * i, 3 + 3.5 * j, j == 4 ? 1.5 : 0.8);
    round_hole(0.9, 20, 0.5);  // near the left edge
    // The mouth of the C runs from y = 34.2 to 34.8. Growth of 0.4 from both sides closes that 0.6
    // and cuts off the 5 by 5 plate inside, which shrinks to 4.2 by 4.2 as a part of its own.
    holes.push_back({{31, 31}, {38, 31}, {38, 38}, {31, 38}, {31, 34.8}, {32, 34.8}, {32, 37}, {37, 37}, {37, 32},
                     {32, 32}, {32, 34.2}, {31, 34.2}});
    return geos::polygon(std::vector<base::Pt>{{0, 0}, {40, 0}, {40, 40}, {0, 40}}, holes);
}

TEST(PiecewiseZeroBuffer, GivesThePolygonsOfOneBufferOfTheWholeInItsOrder) {
    struct Case {
        std::string name;
        geos::Geometry g;
    };
    std::vector<Case> cases;
    cases.push_back({"scattered hexagons", scattered_hexagons(1200, 100)});
    cases.push_back({"corners that touch, left to right",
                     geos::multipolygon([] {
                         std::vector<geos::Geometry> squares;
                         // The first two squares meet only at (1, 1). The third lies furthest
                         // right and lowest, so ordering the parts by x or by y gives different
                         // lists.
                         squares.push_back(geos::box(0, 0, 1, 1));
                         squares.push_back(geos::box(1, 1, 2, 2));
                         squares.push_back(geos::box(5, -3, 6, 0));
                         return squares;
                     }())});
    // Each square meets its partner half a list away: the vertices are
    // sorted in runs on several threads, partners in different runs.
    cases.push_back({"corners that touch, far apart in the list", geos::multipolygon([] {
                         constexpr int PAIRS = 2'000;
                         std::vector<geos::Geometry> squares;
                         for (int i = 0; i < 2 * PAIRS; ++i) {
                             const double x = 2.0 * (i % PAIRS);
                             // Square i and square i + PAIRS share one corner: 3 is the box from
                             // (6, 0) to (7, 1), and 2003 starts at (7, 1). The next pair begins
                             // at x = 8, so pairs do not touch each other.
                             squares.push_back(i < PAIRS ? geos::box(x, 0, x + 1, 1) : geos::box(x + 1, 1, x + 1.5, 2));
                         }
                         return squares;
                     }())});
    cases.push_back({"one plate with a hole", plate_with_hole()});
    cases.push_back({"nothing", geos::empty_multipolygon()});
    cases.push_back({"an overlay's stray line beside its polygons", [] {
                         std::vector<geos::Geometry> members;
                         members.push_back(geos::box(0, 0, 1, 1));
                         // A line has no area and a zero buffer drops it. It stands between two
                         // polygons, so the work by pieces must pass over it without losing the
                         // one that follows.
                         members.push_back(geos::line_string(std::vector<base::Pt>{{3, 0}, {3, 1e-10}}));
                         members.push_back(geos::box(5, 0, 6, 1));
                         return geos::collection(std::move(members));
                     }()});
    for (const Case& c : cases) {
        const geos::Geometry whole = geos::buffer(c.g, 0.0);
        const geos::Geometry pieces = geos::zero_buffer_by_polygon(c.g);
        EXPECT_EQ(pieces.type(), whole.type()) << c.name;
        EXPECT_EQ(pieces.num_parts(), whole.num_parts()) << c.name;
        // A tolerance of 0 asks for the same vertices in the same order, part by part, not merely
        // the same area.
        EXPECT_TRUE(geos::equals_exact(pieces, whole, 0.0)) << c.name;
        // The same from the polygons each its own, which it frees as it goes.
        std::vector<geos::Geometry> polygons;
        // polygons_in gives references to parts of c.g, so each is cloned to have an owner the
        // next call can take over.
        for (const geos::GeomRef& p : geos::polygons_in(c.g)) polygons.push_back(p.clone());
        EXPECT_EQ(geos::zero_buffer_of_polygons(std::move(polygons)).wkt(), pieces.wkt()) << c.name;
    }
}

// Inward, each polygon gives its own part of the whole's buffer: the same
// area, whether the polygons touch, hold holes or vanish.
TEST(PiecewiseInnerBuffer, GivesTheAreaOfOneBufferOfTheWhole) {
    struct Case {
        std::string name;
        geos::Geometry g;
        // The depth is positive; the whole's buffer below takes it with a minus sign.
        double depth;
        geos::BufferStyle style = {};
    };
    std::vector<Case> cases;
    cases.push_back({"scattered hexagons", scattered_hexagons(1200, 100), 0.3});
    cases.push_back({"corners that touch, and a strip that vanishes",
                     geos::multipolygon([] {
                         std::vector<geos::Geometry> squares;
                         squares.push_back(geos::box(0, 0, 1, 1));
                         squares.push_back(geos::box(1, 1, 2, 2));
                         // The strip is 0.1 high and loses 0.2 from each side, so nothing of it is
                         // left, while the unit squares shrink to 0.6 by 0.6.
                         squares.push_back(geos::box(5, -3, 9, -2.9));
                         return squares;
                     }()),
                     0.2});
    cases.push_back({"one plate with a hole", plate_with_hole(), 0.5});
    cases.push_back({"all of it vanishes", geos::multipolygon([] {
                         std::vector<geos::Geometry> strips;
                         strips.push_back(geos::box(0, 0, 4, 0.1));
                         strips.push_back(geos::box(0, 1, 4, 1.1));
                         return strips;
                     }()),
                     0.2});
    cases.push_back({"nothing", geos::empty_multipolygon(), 0.2});
    // Shrinking the plate grows its holes, and the join style shapes the corners of the grown
    // holes, so each style is tried.
    for (const geos::JoinStyle join : {geos::JoinStyle::Round, geos::JoinStyle::Mitre, geos::JoinStyle::Bevel})
        cases.push_back({"a plate of many holes, join " + std::to_string(static_cast<int>(join)),
                         plate_with_many_holes(), 0.4, {.join = join}});
    for (const Case& c : cases) {
        const geos::Geometry whole = geos::buffer(c.g, -c.depth, c.style);
        const geos::Geometry pieces = geos::inner_buffer_by_polygon(c.g, c.depth, c.style);
        EXPECT_EQ(pieces.is_empty(), whole.is_empty()) << c.name;
        EXPECT_EQ(pieces.num_parts(), whole.num_parts()) << c.name;
        // The 1 added to the area keeps the tolerance above zero when the whole buffer is empty.
        EXPECT_NEAR(pieces.area(), whole.area(), 1e-9 * (1 + whole.area())) << c.name;
        EXPECT_TRUE(pieces.is_valid()) << c.name;
        if (!whole.is_empty()) {
            // Equal areas could still lie in different places; the symmetric difference measures
            // what only one of the two covers.
            EXPECT_NEAR(geos::sym_difference(pieces, whole).area(), 0.0, 1e-9 * whole.area()) << c.name;
        }
    }
}

// Outward, neighbours can grow into one another, so the pieces must be united and the number of
// parts may fall.
TEST(PiecewiseOuterBuffer, GivesTheAreaOfOneBufferOfTheWhole) {
    struct Case {
        std::string name;
        geos::Geometry g;
        double growth;
    };
    std::vector<Case> cases;
    cases.push_back({"scattered hexagons", scattered_hexagons(1200, 100), 0.3});
    cases.push_back({"squares the growth joins, and one it leaves apart", geos::multipolygon([] {
                         std::vector<geos::Geometry> squares;
                         squares.push_back(geos::box(0, 0, 1, 1));
                         // The gap to the first square is 0.3, less than the 0.2 + 0.2 the two
                         // grow towards each other, so they become one part and the third square
                         // stays a second.
                         squares.push_back(geos::box(1.3, 0, 2.3, 1));
                         squares.push_back(geos::box(5, 5, 6, 6));
                         return squares;
                     }()),
                     0.2});
    // The hole is 6 across, and 3.5 from each side is more than half of that, so the result has no
    // hole.
    cases.push_back({"a hole the growth closes", plate_with_hole(), 3.5});
    for (const Case& c : cases) {
        const geos::Geometry whole = geos::buffer(c.g, c.growth);
        const geos::Geometry pieces = geos::outer_buffer_by_polygon(c.g, c.growth, {}, 4);
        EXPECT_EQ(pieces.num_parts(), whole.num_parts()) << c.name;
        EXPECT_NEAR(pieces.area(), whole.area(), 1e-9 * (1 + whole.area())) << c.name;
    }
}

TEST(PiecewiseZeroBuffer, StopsBetweenPolygonsOnceTheJobIsCancelled) {
    // The hexagons are united before the cancelled scope begins, since a union made under it could
    // stop too.
    const geos::Geometry hexagons = scattered_hexagons(300, 100);
    // With a single polygon there would be no step between polygons to stop at, and the test would
    // show nothing.
    ASSERT_GT(hexagons.num_parts(), 1);
    base::Progress cancelled;
    cancelled.cancel();
    const geos::StopWhenCancelled stop(&cancelled);
    EXPECT_THROW(geos::zero_buffer_by_polygon(hexagons), base::Cancelled);
    EXPECT_THROW(geos::inner_buffer_by_polygon(hexagons, 0.3), base::Cancelled);
    // This plate is one polygon, so the call must stop while working on it, not between polygons.
    EXPECT_THROW(geos::inner_buffer_by_polygon(plate_with_many_holes(), 0.3), base::Cancelled);
    EXPECT_THROW(geos::outer_buffer_by_polygon(hexagons, 0.3, {}, 4), base::Cancelled);
}

}  // namespace
