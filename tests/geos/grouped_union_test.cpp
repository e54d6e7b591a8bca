// The union in runs on several threads covers what one cascade covers, and
// stops once the job is cancelled.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geos/geos.h"

namespace {

// Hexagons scattered to overlap, some crossing, some apart, some nested.
std::vector<geos::Geometry> hexagons(int count, double side, double radius) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> place(0.0, side);
    std::vector<geos::Geometry> out;
    for (int i = 0; i < count; ++i) {
        const double x = place(random), y = place(random);
        std::vector<base::Pt> ring;
        for (int a = 0; a < 6; ++a) ring.push_back({x + radius * std::cos(a), y + radius * std::sin(a)});
        out.push_back(geos::polygon(ring));
    }
    return out;
}

TEST(GroupedUnion, CoversWhatOneCascadeCovers) {
    struct Case {
        std::string name;
        std::vector<geos::Geometry> (*parts)();
    };
    const std::vector<Case> cases = {
        // One web of steel across every run, with holes where it does not reach.
        {"dense, one piece", [] { return hexagons(6000, 100, 2); }},
        // Thousands of small pieces, many of them alone.
        {"sparse, many pieces", [] { return hexagons(6000, 400, 2); }},
        {"too few to share out", [] { return hexagons(300, 50, 2); }},
        {"nothing", [] { return std::vector<geos::Geometry>{}; }},
    };
    for (const Case& c : cases) {
        const geos::Geometry cascade = geos::unary_union(c.parts());
        const geos::Geometry grouped = geos::grouped_union(c.parts(), 4);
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
