// Finishing metal: loose pieces joined to the main body by straight bridges or
// joint discs, islands tied across their holes, and exact-size holes.
#include "zorncad/generators/common/metal.h"
#include "zorncad/generators/common/part_geometry.h"

#include <algorithm>
#include <numbers>
#include <numeric>
#include <utility>
#include <vector>

#include "../decorative/decorative_test_support.h"

namespace zorncad::generators::decorative {
namespace {

using namespace testing;

geos::Geometry square(double x0, double y0, double side) { return geos::box(x0, y0, x0 + side, y0 + side); }

geos::Geometry union_of(std::vector<geos::Geometry> parts) { return geos::unary_union(std::move(parts)); }

TEST(ConnectPieces, RegionsOfOnePieceComeBackAsTheyAre) {
    const geos::Geometry plate = square(0, 0, 2);
    EXPECT_TRUE(geos::equals_exact(common::connect_pieces(plate, 0.25), plate, 0.0));
    EXPECT_TRUE(common::connect_pieces(geos::empty_multipolygon(), 0.25).is_empty());
    EXPECT_TRUE(common::connect_pieces(geos::GeomRef(), 0.25).is_null());
}

TEST(ConnectPieces, ABridgeRunsAlongTheShortestLineIntoBothPieces) {
    std::vector<geos::Geometry> parts;
    parts.push_back(square(0, 0, 2));
    parts.push_back(common::disc({3, 1}, 0.25));
    const geos::Geometry two = union_of(std::move(parts));
    const geos::Geometry joined = common::connect_pieces(two, 0.25);
    EXPECT_EQ(piece_count(joined), 1);
    // The bridge is the box x 1.8125 .. 2.9375, y 0.875 .. 1.125.
    const geos::Geometry bridge = geos::difference(joined, two);
    const base::Box b = bridge.bounds();
    EXPECT_NEAR(b.x0, 2.0, 1e-9);  // the part outside both pieces
    EXPECT_NEAR(b.y0, 0.875, 1e-9);
    EXPECT_NEAR(b.y1, 1.125, 1e-9);
    EXPECT_NEAR(joined.area(), two.area() + 0.75 * 0.25, 0.01);
}

TEST(ConnectPieces, PiecesThatTouchAreJoinedByADisc) {
    std::vector<geos::Geometry> parts;
    parts.push_back(square(0, 0, 1));
    parts.push_back(square(1, 1, 1));
    const geos::Geometry corner = union_of(std::move(parts));
    ASSERT_EQ(piece_count(corner), 2);
    const geos::Geometry joined = common::connect_pieces(corner, 0.2);
    EXPECT_EQ(piece_count(joined), 1);
    // Half the disc of radius 0.1 about (1, 1) lies outside both squares.
    EXPECT_NEAR(joined.area() - corner.area(), std::numbers::pi * 0.01 / 2, 1e-3);
    EXPECT_TRUE(covers(joined, {1.05, 0.95}));
}

TEST(ConnectPieces, AnIslandInAHoleIsBridgedToTheHoleEdge) {
    const geos::Geometry plate = geos::difference(square(0, 0, 6), common::disc({3, 3}, 2));
    std::vector<geos::Geometry> parts;
    parts.push_back(plate.clone());
    parts.push_back(common::disc({3, 3}, 0.5));
    const geos::Geometry joined = common::connect_pieces(union_of(std::move(parts)), 0.2);
    ASSERT_EQ(piece_count(joined), 1);
    EXPECT_EQ(geos::normalized(joined).part(0).num_holes(), 1);  // the hole still runs round the island
}

TEST(ConnectPieces, PiecesJoinBiggestFirstAndThePassLimitLeavesTheRestLoose) {
    // Areas 10, 4 and 1 apart from each other: one polygon after two passes.
    std::vector<geos::Geometry> three;
    three.push_back(geos::box(0, 0, 5, 2));
    three.push_back(geos::box(0, 4, 2, 6));
    three.push_back(geos::box(7, 0, 8, 1));
    EXPECT_EQ(piece_count(common::connect_pieces(union_of(std::move(three)), 0.1)), 1);

    // 100 dots around a plate, no bridge crossing another dot: 80 joined, 20 loose.
    std::vector<geos::Geometry> dots;
    dots.push_back(common::disc({0, 0}, 1));
    for (int k = 0; k < 100; ++k) {
        const double a = 2 * std::numbers::pi * k / 100;
        dots.push_back(common::disc({3 * std::cos(a), 3 * std::sin(a)}, 0.02 + 0.0001 * k));
    }
    EXPECT_EQ(piece_count(common::connect_pieces(union_of(std::move(dots)), 0.01)), 21);
}

// connect_pieces the plain way: one union per pass, each bridge to the main
// body as it then is. Where several closest points are equally close (edges
// side by side) the two ways may pick different ones, so the cases have none.
geos::Geometry joined_pass_by_pass(const geos::GeomRef& g, double width) {
    geos::Geometry current = g.clone();
    for (int pass = 0; pass < common::MAX_JOIN_PASSES; ++pass) {
        const geos::Geometry polys = geom::polys_only(current);
        if (polys.num_parts() <= 1) break;
        std::vector<int> order(static_cast<std::size_t>(polys.num_parts()));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return polys.part(a).area() > polys.part(b).area(); });
        const auto near = *geos::nearest_points(polys.part(order[1]), common::boundary_lines(polys.part(order[0])));
        const double L = geom::dist(near.first, near.second);
        const geom::Pt u{(near.second.x - near.first.x) / L, (near.second.y - near.first.y) / L};
        const double e = 0.75 * width;
        current = geos::union_of(current, common::strip({near.first.x - u.x * e, near.first.y - u.y * e},
                                                        {near.second.x + u.x * e, near.second.y + u.y * e}, width));
    }
    return current;
}

TEST(ConnectPieces, BridgesReachWhatWasJoinedBeforeAndJoinWhatTheyCross) {
    const struct {
        const char* name;
        std::vector<std::pair<geom::Pt, double>> discs;  // centre, radius
        geom::Pt bridged;  // a point only a bridge covers
    } cases[] = {
        // The small disc lies nearer the middle one than the plate: its bridge runs to that.
        {"to a piece joined before", {{{0, 0}, 5}, {{7, 0}, 1}, {{9, 0.3}, 0.5}}, {8.2, 0.12}},
        // The big disc's bridge to the plate runs through the dot, which joins with it.
        {"through a dot", {{{0, 0}, 5}, {{12, 0}, 2}, {{7.5, 0}, 0.05}}, {6, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<geos::Geometry> parts;
        for (const auto& [centre, radius] : c.discs) parts.push_back(common::disc(centre, radius));
        const geos::Geometry region = union_of(std::move(parts));
        const geos::Geometry joined = common::connect_pieces(region, 0.25);
        EXPECT_EQ(piece_count(joined), 1);
        EXPECT_TRUE(covers(joined, c.bridged));
        EXPECT_TRUE(geos::equals(joined, joined_pass_by_pass(region, 0.25)));
    }
}

TEST(FinishMetal, IslandsAreTiedAcrossTheirHolesAndEmptyHolesStayOpen) {
    std::vector<geos::Geometry> parts;
    parts.push_back(geos::difference(square(0, 0, 6), square(1, 1, 4)));
    parts.push_back(common::disc({3, 2.4}, 0.8));
    const geos::Geometry framed = union_of(std::move(parts));
    const auto ents = common::finish_metal(framed, 0.25, "ART");
    const geos::Geometry metal = region(entities(ents));
    EXPECT_EQ(piece_count(metal), 1);
    EXPECT_TRUE(covers(metal, {3, 1.3}));  // vertical strips below and above the island
    EXPECT_TRUE(covers(metal, {3, 4.1}));
    for (const auto& e : ents) {
        EXPECT_TRUE(e->is_closed());
        EXPECT_EQ(e->layer, "ART");
        EXPECT_EQ(e->cut, "auto");
    }

    // Holes that hold nothing are not bridged.
    const geos::Geometry holed = geos::difference(square(0, 0, 6), common::disc({3, 3}, 1));
    const geos::Geometry finished = region(entities(common::finish_metal(holed, 0.25)));
    EXPECT_NEAR(finished.area(), holed.area(), 1e-3);
    EXPECT_FALSE(covers(finished, {3, 3}));

    EXPECT_TRUE(common::finish_metal(geos::empty_multipolygon(), 0.25).empty());
    EXPECT_TRUE(common::finish_metal(geos::GeomRef(), 0.25).empty());
}

TEST(FinishMetal, WithoutAutoBridgesIslandsGetOneStraightBridge) {
    std::vector<geos::Geometry> parts;
    parts.push_back(geos::difference(square(0, 0, 6), square(1, 1, 4)));
    parts.push_back(common::disc({3, 2.4}, 0.8));
    const geos::Geometry metal = region(entities(common::finish_metal(union_of(std::move(parts)), 0.25, "CUT", false)));
    EXPECT_EQ(piece_count(metal), 1);
    // One bridge, across the narrowest gap, below the island.
    EXPECT_TRUE(covers(metal, {3, 1.3}));
    EXPECT_FALSE(covers(metal, {3, 4.1}));
}

// The union of every polygon's outer ring, one overlay: what filled gives.
geos::Geometry exteriors_unioned(const geos::GeomRef& g) {
    std::vector<geos::Geometry> outers;
    for (int k = 0; k < g.num_parts(); ++k) outers.push_back(geos::polygon(g.part(k).exterior().coords()));
    return geos::unary_union(std::move(outers));
}

// Frames one inside the next, each with an island in its middle window.
geos::Geometry nested_frames(int n) {
    std::vector<geos::Geometry> parts;
    for (int k = 0; k < n; ++k) {
        const double lo = 2.0 * k, hi = 4.0 * n - 2.0 * k;
        parts.push_back(geos::difference(geos::box(lo, lo, hi, hi), geos::box(lo + 1, lo + 1, hi - 1, hi - 1)));
    }
    parts.push_back(common::disc({2.0 * n, 2.0 * n}, 0.5));
    return union_of(std::move(parts));
}

TEST(Filled, HolesFillAndWhatLiesInThemGoesWhateverTouches) {
    const geos::Geometry window = geos::difference(square(0, 0, 6), square(1, 1, 4));
    const struct {
        const char* name;
        geos::Geometry region;
        int pieces;
    } cases[] = {
        {"one plate with a hole", geos::difference(square(0, 0, 6), common::disc({3, 3}, 1)), 1},
        {"island in the window", union_of([&] {
             std::vector<geos::Geometry> p;
             p.push_back(window.clone());
             p.push_back(common::disc({3, 3}, 1));
             return p;
         }()),
         1},
        // Touching pieces stay separate pieces, as an overlay leaves them.
        {"two plates touching at a corner", union_of([&] {
             std::vector<geos::Geometry> p;
             p.push_back(square(0, 0, 1));
             p.push_back(square(1, 1, 1));
             return p;
         }()),
         2},
        {"island touching its window at a point", union_of([&] {
             std::vector<geos::Geometry> p;
             p.push_back(window.clone());
             p.push_back(geos::polygon(std::vector<geom::Pt>{{1, 3}, {3, 2}, {3, 4}}));
             return p;
         }()),
         1},
        {"60 frames nested", nested_frames(60), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const geos::Geometry got = common::filled(c.region);
        EXPECT_TRUE(got.is_valid());
        EXPECT_EQ(piece_count(got), c.pieces);
        EXPECT_TRUE(geos::equals(got, exteriors_unioned(c.region)));
    }
    EXPECT_TRUE(common::filled(geos::empty_multipolygon()).is_empty());
}

TEST(Hole, FinishesAtTheDiameterAsked) {
    const auto h = common::hole({1, 2}, 0.5);
    EXPECT_EQ(h->c.x, 1.0);
    EXPECT_EQ(h->c.y, 2.0);
    EXPECT_EQ(h->r, 0.25);
    EXPECT_EQ(h->layer, "CUT");
    EXPECT_EQ(h->cut, "inside");
}

}  // namespace
}  // namespace zorncad::generators::decorative
