// The union in runs on several threads covers what one cascade covers, and
// stops once the job is cancelled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geos/geos.h"
#include "scattered_hexagons.h"

namespace {

std::vector<geos::Geometry> hexagons(int count, double side, double radius) {
    return geos::test::scattered_hexagons(count, side, radius, 5);
}

TEST(GroupedUnion, CoversWhatOneCascadeCovers) {
    struct Case {
        std::string name;
        std::vector<geos::Geometry> (*parts)();
        std::size_t least_per_run = geos::LEAST_PER_RUN;
    };
    const std::vector<Case> cases = {
        // One web of steel across every run, with holes where it does not reach.
        {"dense, one piece", [] { return hexagons(6000, 100, 2); }},
        // Thousands of small pieces, many of them alone.
        {"sparse, many pieces", [] { return hexagons(6000, 400, 2); }},
        {"too few to share out", [] { return hexagons(300, 50, 2); }},
        // Short runs: a few dozen pieces of one web shared out.
        {"few pieces, short runs", [] { return hexagons(60, 12, 2); }, 8},
        {"nothing", [] { return std::vector<geos::Geometry>{}; }},
    };
    for (const Case& c : cases) {
        const geos::Geometry cascade = geos::unary_union(c.parts());
        const geos::Geometry grouped = geos::grouped_union(c.parts(), 4, c.least_per_run);
        // Crossings found from other edges may land an ulp apart: the same steel to far below a thou.
        EXPECT_LT(geos::sym_difference(grouped, cascade).area(), 1e-9) << c.name;
        EXPECT_EQ(geos::polygons_in(grouped).size(), geos::polygons_in(cascade).size()) << c.name;
        EXPECT_NEAR(grouped.area(), cascade.area(), 1e-9 * (1 + cascade.area())) << c.name;
    }
}

TEST(GroupedUnion, StopsOnceTheJobIsCancelled) {
    base::Progress cancelled;
    cancelled.cancel();
    const geos::StopWhenCancelled stop(&cancelled);
    EXPECT_THROW(geos::grouped_union(hexagons(6000, 100, 2), 4), base::Cancelled);
}

}  // namespace
