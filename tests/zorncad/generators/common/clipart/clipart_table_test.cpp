// Every built-in motif through the lookup: a valid region of the asked
// height at the origin, of the stated proportions, falling into the stated
// pieces with the stated openings.
#include "geom/entities/entity_poly.h"
#include "zorncad/generators/common/clipart/clipart_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/errors.h"
#include "geos/geos.h"
#include "geom/regions/regions.h"
#include "zorncad/generators/common/clipart/motifs.h"

namespace zorncad::generators::common::clipart {
namespace {

struct MotifCase {
    std::string_view name;
    base::Box raw;  // bounds as the motif draws them
    int pieces;     // separate polygons after the clean-up
    int holes;      // openings, over all pieces
};

// Bounds from the motif definitions; widths at height 4 follow from them.
const std::vector<MotifCase> MOTIFS = {
    {"Star", {-0.951057, -0.809017, 0.951057, 1.0}, 1, 0},
    {"Heart", {-16.0, -17.0, 16.0, 11.921778}, 1, 0},
    {"Flame", {-0.7402, -0.14, 0.7549, 1.6}, 1, 1},
    {"Horseshoe", {-1, -0.75, 1, 1}, 1, 6},
    {"Cross", {-0.6, -1.0, 0.6, 1.0}, 1, 0},
    {"Paw print", {-0.9109, -0.82, 0.9109, 0.8395}, 5, 0},
    {"Sun", {-1, -1, 1, 1}, 1, 0},
    {"Pine tree", {-0.8, -0.75, 0.8, 1.0}, 1, 0},
    {"Mountains", {-1.4, -0.12, 1.4, 0.95}, 1, 0},
    {"Anchor", {-0.72, -0.93, 0.72, 1.05}, 2, 1},
    {"Fish", {-1.0, -0.45, 1.45, 0.7}, 1, 1},
    {"BBQ smoker", {-1.12, -0.85, 1.1, 1.72}, 4, 6},
    // Bowl with the centre leg, the lid 0.1 above it, the knob meeting the lid in
    // one point, and the two side legs standing free.
    {"Kettle grill", {-0.9, -1.3, 0.9, 1.17}, 5, 3},
    {"Pig", {-1.46, -0.95, 1.3499, 0.82}, 1, 4},
    {"Cow head", {-1.0554, -1.05, 1.0554, 1.3}, 1, 4},
    // The eye and the wing slot, and a speck left between the comb's discs.
    {"Chicken", {-1.05, -0.98, 1.2, 1.23}, 1, 3},
    // The engine, the front wheel meeting the frame in one point, the first
    // smoke puff, and the two overlapping puffs behind it.
    {"Steam train", {-1.25, -0.64, 1.07, 1.43}, 4, 2},
    {"Deer head", {-1.0, -0.85, 1.0, 1.5099}, 1, 3},
    {"BBQ tools", {-0.6227, -0.8536, 0.6227, 0.7291}, 1, 4},
    // Fifteen stars, and the sliver between the canton's top and the crest of
    // the top stripe, where the stripe is cut away above the canton.
    {"Flag", {-0.72, -1.0, 1.0, 1.09}, 4, 16},
    {"Cactus", {-0.61, -1.0, 0.59, 1.0}, 1, 1},
};

int hole_count(const geos::GeomRef& g) {
    geos::Geometry owned;
    const geos::GeomRef polys = geom::polygons_of(g, owned);
    int holes = 0;
    for (int k = 0; k < polys.num_parts(); ++k) holes += polys.part(k).num_holes();
    return holes;
}

int piece_count(const geos::GeomRef& g) {
    geos::Geometry owned;
    return geom::polygons_of(g, owned).num_parts();
}

TEST(ClipartTable, ListsEveryMotifInPickerOrder) {
    ASSERT_EQ(CLIPART.size(), MOTIFS.size());
    for (std::size_t i = 0; i < MOTIFS.size(); ++i) EXPECT_EQ(CLIPART[i].name, MOTIFS[i].name) << i;
}

TEST(ClipartTable, MotifsHaveTheirDrawnBounds) {
    for (const MotifCase& m : MOTIFS) {
        SCOPED_TRACE(std::string(m.name));
        const base::Box b = find_motif(m.name)().bounds();
        EXPECT_NEAR(b.x0, m.raw.x0, 1e-4);
        EXPECT_NEAR(b.y0, m.raw.y0, 1e-4);
        EXPECT_NEAR(b.x1, m.raw.x1, 1e-4);
        EXPECT_NEAR(b.y1, m.raw.y1, 1e-4);
    }
}

TEST(ClipartTable, LookupGivesAValidRegionOfTheAskedHeightAtTheOrigin) {
    for (const MotifCase& m : MOTIFS) {
        for (bool mirror : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + (mirror ? " mirrored" : ""));
            const geos::Geometry art = clipart_region(m.name, 4.0, mirror);
            EXPECT_TRUE(art.is_valid()) << art.validity_reason();
            const base::Box b = art.bounds();
            EXPECT_NEAR(b.x0, 0.0, 1e-12);
            EXPECT_NEAR(b.y0, 0.0, 1e-12);
            EXPECT_NEAR(b.y1, 4.0, 1e-12);
            const double width = 4.0 * (m.raw.x1 - m.raw.x0) / (m.raw.y1 - m.raw.y0);
            EXPECT_NEAR(b.x1, width, 5e-4);
            EXPECT_EQ(piece_count(art), m.pieces);
            EXPECT_EQ(hole_count(art), m.holes);
        }
    }
}

TEST(ClipartTable, StatedWidthsAtTheDefaultHeight) {
    const std::vector<std::pair<std::string_view, double>> widths = {
        {"Star", 4.2058},       {"Heart", 4.4257},     {"Cross", 2.4},       {"Pine tree", 3.6571},
        {"Mountains", 10.4673}, {"Paw print", 4.3914}, {"Fish", 8.5217},     {"Pig", 6.3502},
        {"Cow head", 3.5927},   {"Chicken", 4.0724},   {"Deer head", 3.3899}};
    for (const auto& [name, width] : widths) EXPECT_NEAR(clipart_region(name).bounds().x1, width, 1e-4) << name;
    EXPECT_NEAR(clipart_region("Cross", 80).bounds().x1, 48.0, 1e-9);
}

TEST(ClipartTable, MirroringFlipsLeftAndRight) {
    // The higher peak of the mountains moves from the left to the right.
    const auto peak_x = [](const geos::GeomRef& g) {
        for (const base::Pt& p : g.exterior().coords()) {
            if (std::abs(p.y - 4.0) < 1e-9) return p.x;
        }
        return -1.0;
    };
    const geos::Geometry plain = clipart_region("Mountains");
    const geos::Geometry mirrored = clipart_region("Mountains", 4.0, true);
    EXPECT_NEAR(peak_x(plain), 3.5514, 1e-4);
    EXPECT_NEAR(peak_x(mirrored), 10.4673 - 3.5514, 1e-4);
    // A symmetric motif comes out the same.
    EXPECT_TRUE(geos::equals(clipart_region("Cross", 4.0, true), clipart_region("Cross")));
}

TEST(ClipartTable, PiecesThatStandApart) {
    // The kettle grill's side legs stand free of the bowl; only the centre leg joins it.
    const geos::Geometry grill = art_grill();
    for (double x : {-0.65, 0.65}) {
        const base::Pt foot{x, -0.875};  // the middle of a side leg
        geos::Geometry owned;
        const geos::GeomRef polys = geom::polygons_of(grill, owned);
        for (int k = 0; k < polys.num_parts(); ++k) {
            if (geos::contains(polys.part(k), geos::point(foot))) {
                EXPECT_LT(polys.part(k).bounds().y1, -0.4) << "the leg at " << x << " joins the bowl";
            }
        }
    }
    // The train's first smoke puff is a piece of its own.
    const geos::Geometry train = art_train();
    geos::Geometry owned;
    const geos::GeomRef parts = geom::polygons_of(train, owned);
    bool alone = false;
    for (int k = 0; k < parts.num_parts(); ++k) {
        const base::Box b = parts.part(k).bounds();
        alone = alone || (std::abs(b.x0 - (-0.86)) < 1e-3 && b.x1 < -0.57);
    }
    EXPECT_TRUE(alone);
}

TEST(ClipartTable, EntitiesAreTheOutlinesAndHoles) {
    const auto cross = clipart_entities("Cross");
    ASSERT_EQ(cross.size(), 1u);
    EXPECT_EQ(cross[0]->layer, "CUT");
    EXPECT_TRUE(cross[0]->closed);
    EXPECT_EQ(clipart_entities("Fish", 4.0, false, "ART").size(), 2u);
    EXPECT_EQ(clipart_entities("Fish", 4.0, false, "ART")[1]->layer, "ART");
}

TEST(ClipartTable, NamesAreMatchedExactly) {
    for (const char* name : {"star", "Star ", "", "File:/tmp/x.dxf", "Pine Tree"}) {
        EXPECT_THROW(clipart_region(name), base::KeyError) << name;
    }
}

TEST(ClipartTable, RepeatedCallsGiveEqualIndependentRegions) {
    const geos::Geometry a = clipart_region("Deer head", 3.0);
    const geos::Geometry b = clipart_region("Deer head", 3.0);
    EXPECT_NE(a.handle(), b.handle());
    EXPECT_TRUE(geos::equals_exact(a, b, 0.0));
}

}  // namespace
}  // namespace zorncad::generators::common::clipart
