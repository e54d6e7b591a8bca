// The opening worked out in the tiles asked for only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "geom/regions/opening.h"
#include "geos/geos.h"

namespace zorncad::geom {
namespace {

using base::Pt;

constexpr double R = 0.05;

// A 12 x 9.3 plate of `cols` x 15 slots 0.3 x 0.45 at a pitch of 0.6, the webs
// 0.3 wide but where a slot named is moved right by 0.24, which pinches the
// web at its right to 0.06, below 2 R.
geos::Geometry slotted_plate(int cols, const std::vector<std::pair<int, int>>& pinched) {
    std::vector<std::vector<Pt>> holes;
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < 15; ++j) {
            const bool moved = std::find(pinched.begin(), pinched.end(), std::pair{i, j}) != pinched.end();
            const double x = 0.15 + 0.6 * i + (moved ? 0.24 : 0.0), y = 0.15 + 0.6 * j;
            holes.push_back({{x, y}, {x + 0.3, y}, {x + 0.3, y + 0.45}, {x, y + 0.45}});
        }
    return geos::polygon(std::vector<Pt>{{0, 0}, {12, 0}, {12, 9.3}, {0, 9.3}}, holes);
}

// The regions of `all` that meet `box`, as their text.
std::vector<std::string> regions_in(const std::vector<geos::Geometry>& all, const base::Box& box) {
    std::vector<std::string> out;
    for (const geos::Geometry& g : all)
        if (geos::intersects(g, geos::box(box.x0, box.y0, box.x1, box.y1))) out.push_back(g.wkt());
    return out;
}

std::vector<std::string> texts(const std::vector<geos::Geometry>& all) { return regions_in(all, {-1, -1, 13, 10}); }

bool kept_covers(const OpeningByTiles& opening, Pt p) {
    for (const geos::Geometry* piece : opening.kept())
        if (geos::intersects(*piece, geos::point(p))) return true;
    return false;
}

TEST(OpeningByTiles, LosesInTheTilesAskedForWhatTheWholeOpeningLosesThere) {
    // Worked on in 4 x 3 tiles; webs pinched near the lower left and the upper right corners.
    const geos::Geometry plate = slotted_plate(20, {{1, 1}, {17, 13}});
    const std::vector<geos::Geometry> all = open_polygon(plate, R).lost;
    const base::Box lower_left{1.30, 0.8, 1.34, 1.1}, upper_right{10.9, 8.0, 10.94, 8.3};
    ASSERT_EQ(regions_in(all, lower_left).size(), 1u);
    ASSERT_EQ(regions_in(all, upper_right).size(), 1u);

    OpeningByTiles opening(plate, R);
    std::vector<geos::Geometry> near;
    near.push_back(geos::box(lower_left.x0, lower_left.y0, lower_left.x1, lower_left.y1));
    opening.work_out_near(near, 0.01);
    const std::vector<geos::Geometry> first = opening.lost();
    EXPECT_EQ(regions_in(first, lower_left), regions_in(all, lower_left));
    EXPECT_TRUE(regions_in(first, upper_right).empty());
    EXPECT_TRUE(kept_covers(opening, {0.2, 0.1}));
    EXPECT_FALSE(kept_covers(opening, {10.92, 9.2}));

    // The tiles already worked out are kept, the new ones added.
    opening.work_out_within(std::vector{upper_right});
    EXPECT_EQ(regions_in(opening.lost(), lower_left), regions_in(all, lower_left));
    EXPECT_EQ(regions_in(opening.lost(), upper_right), regions_in(all, upper_right));
    EXPECT_TRUE(kept_covers(opening, {10.92, 9.2}));
    EXPECT_FALSE(kept_covers(opening, {11.9, 9.2}));

    // Asked for everything, it is the whole opening.
    opening.work_out_within(std::vector{plate.bounds()});
    EXPECT_EQ(texts(opening.lost()), texts(all));
    EXPECT_TRUE(kept_covers(opening, {11.9, 9.2}));
}

TEST(OpeningByTiles, LostPiecesMakeUpTheRegionsLargeEnough) {
    // A web pinched across the edge between two tiles, a tenth of it in the
    // lower one, a web pinched inside a tile, and the tips of the plate's
    // corners, far smaller.
    const geos::Geometry plate = slotted_plate(20, {{6, 6}, {1, 1}});
    OpeningByTiles opening(plate, R);
    opening.work_out_within(std::vector{plate.bounds()});
    constexpr double LEAST = 0.01;
    std::vector<geos::Geometry> large;
    for (geos::Geometry& g : opening.lost())
        if (g.area() >= LEAST) large.push_back(std::move(g));
    ASSERT_EQ(large.size(), 2u);
    const geos::Geometry pieces = geos::unary_union(opening.lost_pieces(LEAST));
    EXPECT_LT(geos::sym_difference(pieces, geos::unary_union(std::move(large))).area(), 1e-9);
}

TEST(OpeningByTiles, APolygonOfFewRingsIsOpenedWholeAtTheFirstRequest) {
    const geos::Geometry plate = slotted_plate(3, {{1, 1}});
    OpeningByTiles opening(plate, R);
    EXPECT_TRUE(opening.lost().empty());
    EXPECT_TRUE(opening.kept().empty());
    opening.work_out_within(std::vector{base::Box{1.30, 0.8, 1.34, 1.1}});
    const std::vector<std::string> lost = texts(opening.lost());
    EXPECT_FALSE(lost.empty());
    EXPECT_EQ(lost, texts(open_polygon(plate, R).lost));
    EXPECT_TRUE(kept_covers(opening, {11.9, 9.2}));
}

}  // namespace
}  // namespace zorncad::geom
