// Regions back to closed polylines: ring order, thinning and arc fitting.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "region_shapes.h"
#include "geom/regions/region_entities.h"

namespace zorncad::geom {
namespace {

using namespace testing;

geos::Geometry square_with_hole(double x0, double size) {
    std::vector<Pt> shell{{x0, 0}, {x0 + size, 0}, {x0 + size, size}, {x0, size}};
    std::vector<std::vector<Pt>> holes{{{x0 + 1, 1}, {x0 + 2, 1}, {x0 + 2, 2}, {x0 + 1, 2}}};
    return geos::polygon(shell, holes);
}

TEST(RegionToEntities, NothingPolygonalGivesNothing) {
    std::vector<Pt> seg{{0, 0}, {1, 1}};
    EXPECT_TRUE(region_to_entities(geos::GeomRef()).empty());
    EXPECT_TRUE(region_to_entities(geos::empty_multipolygon()).empty());
    EXPECT_TRUE(region_to_entities(geos::line_string(seg)).empty());
}

TEST(RegionToEntities, OutlinesThenHolesPolygonByPolygon) {
    std::vector<geos::Geometry> polys;
    polys.push_back(square_with_hole(0, 4));
    polys.push_back(geos::box(10, 0, 11, 1));
    std::vector<std::shared_ptr<Poly>> out = region_to_entities(geos::multipolygon(std::move(polys)), "ETCH");
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0]->bbox(), (Box{0, 0, 4, 4}));
    EXPECT_EQ(out[1]->bbox(), (Box{1, 1, 2, 2}));
    EXPECT_EQ(out[2]->bbox(), (Box{10, 0, 11, 1}));
    for (const auto& p : out) {
        EXPECT_TRUE(p->closed);
        EXPECT_EQ(p->layer, "ETCH");
        EXPECT_EQ(p->pts.size(), 4u);  // corners only, the closing point left off
        EXPECT_EQ(p->bulges, std::vector<double>(4, 0.0));
    }
}

// A circle of radius 1 sampled every degree, as a polygon.
geos::Geometry sampled_disc() {
    std::vector<Pt> pts;
    for (int k = 0; k < 360; ++k) pts.push_back({std::cos(k * TAU / 360), std::sin(k * TAU / 360)});
    return geos::polygon(pts);
}

TEST(RegionToEntities, ThinningAndFittingSwitches) {
    geos::Geometry disc = sampled_disc();
    std::vector<Pt> ring = disc.exterior().coords();
    ring.pop_back();

    auto raw = region_to_entities(disc, "CUT", 0.0, false);
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0]->pts, ring);
    EXPECT_EQ(raw[0]->bulges, std::vector<double>(360, 0.0));

    // Without thinning the fit still runs, at 0.0005: the circle comes back as
    // two arcs and the straight closing chord.
    for (double simplify : {0.0, -1.0}) {
        auto fitted = region_to_entities(disc, "CUT", simplify, true);
        ASSERT_EQ(fitted.size(), 1u);
        EXPECT_LE(fitted[0]->pts.size(), 3u) << simplify;
        EXPECT_NE(fitted[0]->bulges[0], 0.0) << simplify;
    }

    // Thinning at 0.01 (chord sagitta of one degree: 0.00004) drops vertices.
    auto thinned = region_to_entities(disc, "CUT", 0.01, false);
    ASSERT_EQ(thinned.size(), 1u);
    EXPECT_LT(thinned[0]->pts.size(), 360u);
}

}  // namespace
}  // namespace zorncad::geom
