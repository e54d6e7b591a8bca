// Shapes that fill an outline edge to edge are found whatever outline they
// nest in as drawn.
#include "geom/regions/fill_tiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "geos/build.h"

namespace zorncad::geom {
namespace {

using base::Pt;

constexpr double TOL = 0.005;

// A sheet filled by two plates side by side, the left plate filled by two
// fills that overlap: the smaller one's inner point lies in the larger one,
// which it crosses, so its holder lies past that parent. Its first corner
// stands off the plate by `stray` inches.
std::vector<std::optional<std::size_t>> fills_of_sheet(double stray) {
    const std::vector<std::vector<Pt>> rings = {
        {{0, 0}, {8, 0}, {8, 3}, {0, 3}},                     // 0: the sheet
        {{0, 0}, {4, 0}, {4, 3}, {0, 3}},                     // 1: the left plate
        {{4, 0}, {8, 0}, {8, 3}, {4, 3}},                     // 2: the right plate
        {{0, 0}, {3, 0}, {3, 3}, {0, 3}},                     // 3: the larger fill
        {{1.5, -stray}, {4, 0}, {4, 3}, {1.5, 3}},            // 4: the smaller fill
    };
    const std::vector<std::optional<std::size_t>> parent = {std::nullopt, 0, 0, 1, 3};
    std::vector<double> areas;
    for (const std::vector<Pt>& ring : rings) areas.push_back(geos::polygon(ring).area());
    return fill_tiles(
        parent, areas, [&](std::size_t i) { return geos::polygon(rings[i]).bounds(); },
        [&](std::size_t i) { return geos::polygon(rings[i]); }, TOL);
}

TEST(FillTiles, AFillStrayingFromItsOutlineAsFarAsItMayStillFillsIt) {
    // Off by less than 2 TOL, the plate grown by that much holds the smaller
    // fill: both fills colour the plate in, and the plates the sheet.
    const std::vector<std::optional<std::size_t>> near = {std::nullopt, 0, 0, 1, 1};
    EXPECT_EQ(fills_of_sheet(0.0099), near);
    // Off by more, no outline holds it: it fills nothing, nor does the larger
    // fill alone.
    const std::vector<std::optional<std::size_t>> far = {std::nullopt, 0, 0, std::nullopt, std::nullopt};
    EXPECT_EQ(fills_of_sheet(0.0101), far);
}

}  // namespace
}  // namespace zorncad::geom
