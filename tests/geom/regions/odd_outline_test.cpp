// The outline of what an odd number of rings hold, read off the faces of
// their noded lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "geos/geos.h"
#include "geom/regions/odd_outline.h"
#include "geom/regions/ring_measures.h"

namespace zorncad::geom {
namespace {

PartRing square(double x0, double y0, double side, std::size_t part) {
    return {{{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}}, part};
}

geos::Geometry noded(const std::vector<PartRing>& rings) {
    std::vector<geos::Geometry> lines;
    for (const PartRing& ring : rings) lines.push_back(geos::line_string(ring.coords));
    return geos::unary_union(std::move(lines));
}

std::vector<double> areas(const std::vector<PartRing>& rings) {
    std::vector<double> out;
    for (const PartRing& ring : rings) out.push_back(ring_area(ring.coords));
    std::sort(out.begin(), out.end());
    return out;
}

// Two crossing squares inside a third that neither touches: the lines fall
// apart in two pieces, and the inner piece's faces count the outer square.
TEST(OddOutline, APieceInsideAFaceCountsTheRingsAroundIt) {
    const std::vector<PartRing> rings{square(0, 0, 10, 0), square(2, 2, 3, 1), square(4, 4, 3, 2)};
    const NodedFaces faces(noded(rings));
    ASSERT_TRUE(faces.holds_points_of(rings));
    // The big square's edge, the two crossing ones' outline as its hole, and their overlap held three times.
    EXPECT_EQ(areas(faces.odd_outline(rings)), (std::vector<double>{1, 17, 100}));
}

TEST(OddOutline, TellsWhenTheNodedLinesLostARingsPoints) {
    const std::vector<PartRing> rings{square(0, 0, 10, 0), square(2, 2, 3, 1)};
    const std::vector<PartRing> moved{square(0, 0, 10, 0), square(2.001, 2, 3, 1)};
    EXPECT_FALSE(NodedFaces(noded(moved)).holds_points_of(rings));
}

}  // namespace
}  // namespace zorncad::geom
