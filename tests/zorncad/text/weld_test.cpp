#include "zorncad/text/weld.h"

#include "geos/geos.h"

#include <gtest/gtest.h>

#include <string>

namespace zorncad::text {
namespace {

std::vector<geos::Geometry> from_wkt(const std::vector<std::string>& texts) {
    std::vector<geos::Geometry> out;
    for (const std::string& t : texts) out.push_back(geos::from_wkt(t));
    return out;
}

TEST(WeldRegions, SameAreaAsAUnionOfEverything) {
    const std::vector<std::vector<std::string>> cases = {
        {"POLYGON((0 0,1 0,1 1,0 1,0 0))"},
        {"POLYGON((0 0,1 0,1 1,0 1,0 0))", "POLYGON((5 0,6 0,6 1,5 1,5 0))"},
        // overlapping pair, a far square, and a chain whose ends meet through the middle
        {"POLYGON((0 0,2 0,2 2,0 2,0 0))", "POLYGON((1 1,3 1,3 3,1 3,1 1))", "POLYGON((10 0,11 0,11 1,10 1,10 0))",
         "POLYGON((20 0,21 0,21 1,20 1,20 0))", "POLYGON((22 0,23 0,23 1,22 1,22 0))",
         "POLYGON((20.5 0.5,22.5 0.5,22.5 0.6,20.5 0.6,20.5 0.5))"},
        // boxes that touch without the shapes touching: an L and a square in its corner
        {"POLYGON((0 0,3 0,3 1,1 1,1 3,0 3,0 0))", "POLYGON((2 2,3 2,3 3,2 3,2 2))"},
        // a letter with a hole and a multipolygon glyph
        {"POLYGON((0 0,4 0,4 4,0 4,0 0),(1 1,3 1,3 3,1 3,1 1))",
         "MULTIPOLYGON(((6 0,7 0,7 1,6 1,6 0)),((6 3,7 3,7 4,6 4,6 3)))"},
    };
    for (const auto& texts : cases) {
        const geos::Geometry welded = weld_regions(from_wkt(texts));
        const geos::Geometry reference = geos::unary_union(from_wkt(texts));
        EXPECT_TRUE(welded.is_valid()) << welded.wkt();
        EXPECT_TRUE(welded.is_polygonal());
        EXPECT_TRUE(geos::equals(welded, reference)) << welded.wkt() << " vs " << reference.wkt();
        EXPECT_NEAR(welded.area(), reference.area(), 1e-12);
    }
}

}  // namespace
}  // namespace zorncad::text
