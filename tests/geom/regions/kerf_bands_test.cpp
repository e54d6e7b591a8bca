#include "geom/regions/kerf_bands.h"

#include <gtest/gtest.h>

#include "geos/build.h"
#include "geos/ops.h"
#include "geom/entities/entity_kinds.h"
#include "geom/regions/cut_sides.h"

namespace zorncad::geom {
namespace {

std::shared_ptr<Poly> unit_square(std::string layer = "CUT") {
    return std::make_shared<Poly>(std::vector<Pt>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, std::nullopt, true, layer);
}

TEST(KerfBands, BandAreaFollowsTheCutSide) {
    struct Case {
        const char* side;  // nullptr: no entry in the map
        double area;
        double tol;
    };
    const Case cases[] = {
        {"outside", 4 * 0.06 + 3.141592653589793 * 0.06 * 0.06, 2e-4},
        {"inside", 1.0 - 0.88 * 0.88, 1e-9},
        {"online", 0.2392, 2e-3},
        {nullptr, 0.2392, 2e-3},
        {"sideways", 0.2392, 2e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side ? c.side : "missing");
        const auto sq = unit_square();
        SideMap sides;
        if (c.side) sides[{sq->id, 0}] = c.side;
        const std::optional<geos::Geometry> band = kerf_bands({sq}, sides, 0.06);
        ASSERT_TRUE(band);
        EXPECT_NEAR(band->area(), c.area, c.tol);
    }
}

TEST(KerfBands, OutsideBandReachesKerfBeyondTheEdges) {
    const auto sq = unit_square();
    const std::optional<geos::Geometry> band = kerf_bands({sq}, {{{sq->id, 0}, "outside"}}, 0.06);
    ASSERT_TRUE(band);
    const Box b = band->bounds();
    EXPECT_NEAR(b.x0, -0.06, 1e-9);
    EXPECT_NEAR(b.y1, 1.06, 1e-9);
}

TEST(KerfBands, NothingForNoKerfOrNoUsablePath) {
    const auto sq = unit_square();
    EXPECT_FALSE(kerf_bands({sq}, {}, 0.0));
    EXPECT_FALSE(kerf_bands({sq}, {}, -0.06));
    EXPECT_FALSE(kerf_bands({}, {}, 0.06));
}

TEST(KerfBands, SmallHoleCutInsideIsRemovedWhole) {
    const auto hole = std::make_shared<Circle>(Pt{0, 0}, 0.05);
    const std::optional<geos::Geometry> band = kerf_bands({hole}, {{{hole->id, 0}, "inside"}}, 0.06);
    ASSERT_TRUE(band);
    EXPECT_NEAR(band->area(), 3.141592653589793 * 0.05 * 0.05, 3e-4);  // the flattened hole, whole
}

// The preview shows what the cut removes: a slot narrower than the kerf is
// not cut, so it gets no band, not the on-line strip of a path without a side.
TEST(KerfBands, AnOpeningTheCutLeavesOutGetsNoBand) {
    const auto plate = std::make_shared<Poly>(std::vector<Pt>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, std::nullopt, true);
    const auto slot = std::make_shared<Poly>(std::vector<Pt>{{1, 0.5}, {1.04, 0.5}, {1.04, 1.5}, {1, 1.5}}, std::nullopt, true);
    const std::vector<EntityPtr> ents{plate, slot};
    const PathClasses classes = classify_paths(ents, {}, 0.06);
    const std::optional<geos::Geometry> band =
        kerf_bands(ents, side_map(ents, classes), 0.06, left_out_paths(ents, classes));
    ASSERT_TRUE(band);
    EXPECT_NEAR(band->area(), 8 * 0.06 + 3.141592653589793 * 0.06 * 0.06, 2e-4);  // the plate's outside band alone
}

TEST(KerfBands, DrillLayersGiveOnlyDiscsAtCircleCentres) {
    const auto mark = std::make_shared<Circle>(Pt{5, 5}, 0.5, "drill_holes");
    const auto line_on_drill = std::make_shared<Line>(Pt{0, 0}, Pt{3, 0}, "DRILL");
    const std::optional<geos::Geometry> band = kerf_bands({mark, line_on_drill}, {}, 0.06);
    ASSERT_TRUE(band);
    EXPECT_NEAR(band->area(), 3.141592653589793 * 0.03 * 0.03, 1e-5);
    const Box b = band->bounds();
    EXPECT_NEAR(b.x0, 4.97, 1e-9);
}

TEST(KerfBands, OpenPathGetsRoundEndsWhateverItsSide) {
    const auto line = std::make_shared<Line>(Pt{0, 0}, Pt{2, 0});
    const std::optional<geos::Geometry> band = kerf_bands({line}, {{{line->id, 0}, "outside"}}, 0.06);
    ASSERT_TRUE(band);
    const Box b = band->bounds();
    EXPECT_NEAR(b.x0, -0.03, 1e-9);
    EXPECT_NEAR(b.x1, 2.03, 1e-9);
    EXPECT_NEAR(band->area(), 2 * 0.06 + 3.141592653589793 * 0.03 * 0.03, 1e-4);
}

TEST(KerfBands, NeighbouringBandsMergeIntoOneArea) {
    const auto a = unit_square();
    const auto b = std::make_shared<Poly>(std::vector<Pt>{{1.1, 0}, {2.1, 0}, {2.1, 1}, {1.1, 1}}, std::nullopt, true);
    const std::optional<geos::Geometry> band =
        kerf_bands({a, b}, {{{a->id, 0}, "outside"}, {{b->id, 0}, "outside"}}, 0.06);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->type(), geos::GeomType::Polygon);
}

TEST(KerfBands, AnOutlineCrossingItselfHasItsBandsWhereItIsCut) {
    // A 6 x 4 plate drawn as one outline that also runs round a triangle in
    // it, the other way round or, crossing itself, the same way: the
    // triangle is a hole either way, so cut outside the plate is cut inside
    // the triangle too, and set to inside its kerf lies in the steel round
    // the triangle.
    const std::vector<Pt> plate = {{3, 0}, {6, 0}, {6, 4}, {0, 4}, {0, 0}, {3, 0}};
    struct Case {
        const char* name;
        std::vector<Pt> triangle;
        const char* side;
        Pt cut, uncut;  // a point the band covers, and one it does not
    };
    const Case cases[] = {
        {"wound round no times, outside", {{1.5, 3}, {4.5, 3}}, "outside", {3, 2.98}, {3, 3.02}},
        {"wound round twice, outside", {{4.5, 3}, {1.5, 3}}, "outside", {3, 2.98}, {3, 3.02}},
        {"wound round twice, inside", {{4.5, 3}, {1.5, 3}}, "inside", {3, 3.02}, {3, 2.98}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Pt> outline = plate;
        outline.insert(outline.end(), c.triangle.begin(), c.triangle.end());
        const auto drawn = std::make_shared<Poly>(outline, std::nullopt, true);
        const std::optional<geos::Geometry> band = kerf_bands({drawn}, {{{drawn->id, 0}, c.side}}, 0.06);
        ASSERT_TRUE(band);
        EXPECT_TRUE(geos::contains(*band, geos::point(c.cut)));
        EXPECT_FALSE(geos::contains(*band, geos::point(c.uncut)));
    }
}

}  // namespace
}  // namespace zorncad::geom
