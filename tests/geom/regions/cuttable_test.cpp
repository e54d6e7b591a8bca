// Art made fit to cut: what the torch cannot make goes, the rest stays.
#include "geom/regions/cuttable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geom/regions/regions.h"
#include "geos/build.h"
#include "geos/ops.h"

namespace zorncad::geom {
namespace {

using base::Pt;

geos::Geometry disc(Pt c, double r) { return geos::buffer(geos::point(c), r); }

// A plate 4 x 2 with a 10 degree spike on its right, a sliver slot, a tiny
// hole and a big hole; and a speck of metal beside it.
geos::Geometry art_metal() {
    const double tip = 0.25 / std::tan(5 * std::numbers::pi / 180);
    geos::Geometry plate = geos::union_of(geos::box(0, 0, 4, 2), geos::polygon(std::vector<Pt>{
                                                                      {4, 0.75}, {4 + tip, 1}, {4, 1.25}}));
    plate = geos::difference(plate, geos::box(0.5, 0.5, 2.5, 0.53));  // a slot 0.03 wide
    plate = geos::difference(plate, disc({3, 1.5}, 0.05));             // a hole 0.1 across
    plate = geos::difference(plate, disc({1, 1.3}, 0.3));              // a hole to keep
    return geos::union_of(plate, geos::box(6, 0, 6.1, 0.1));           // a speck
}

int holes_of(const geos::GeomRef& g) {
    geos::Geometry owned;
    const geos::GeomRef polys = polygons_of(g, owned);
    int n = 0;
    for (int i = 0; i < polys.num_parts(); ++i) n += polys.part(i).num_holes();
    return n;
}

TEST(Cuttable, MetalClosesOpeningsTooFineToCutAndKeepsItsShape) {
    const geos::Geometry art = art_metal();
    const geos::Geometry done = cuttable_metal(art);
    EXPECT_EQ(done.num_parts(), 1) << "the speck is gone";
    EXPECT_EQ(holes_of(done), 1) << "the slot and the small hole are filled, the big hole stays";
    EXPECT_TRUE(geos::covers(done, geos::point({1.5, 0.515}))) << "metal where the slot was";
    EXPECT_TRUE(geos::covers(done, geos::point({3, 1.5}))) << "metal where the small hole was";
    EXPECT_FALSE(geos::covers(done, geos::point({1, 1.3})));
    const base::Box b = done.bounds();
    EXPECT_NEAR(b.x1, art.bounds().x1, 1e-9) << "the thin spike stays whole";
    EXPECT_NEAR(b.y1, 2, 1e-9);
    EXPECT_FALSE(thin_spots(done, THIN_WEB_MIN).empty()) << "thin metal stays for the cut check to name";
}

TEST(Cuttable, CutOutKeepsAWebAndLeavesWhatIsTooSmall) {
    // Two letters 0.05 apart, a counter 0.06 across in one of them, a dot too
    // small to cut and a sliver 0.03 high.
    std::vector<geos::Geometry> parts;
    parts.push_back(geos::difference(geos::box(0, 0, 1, 2), disc({0.5, 1}, 0.03)));
    parts.push_back(geos::box(1.05, 0, 2, 2));
    parts.push_back(geos::box(3, 0, 3.1, 0.1));
    parts.push_back(geos::box(3, 1, 4, 1.03));
    const geos::Geometry cut = geos::unary_union(std::move(parts));
    const geos::Geometry done = cuttable_cutout(cut);
    geos::Geometry owned;
    const geos::GeomRef letters = polygons_of(done, owned);
    ASSERT_EQ(letters.num_parts(), 2) << "the dot and the sliver stay metal";
    EXPECT_GE(geos::distance(letters.part(0), letters.part(1)), THIN_WEB_MIN - 1e-3) << "a web between the letters";
    EXPECT_EQ(holes_of(done), 0) << "the counter falls in with the cut-out";
    EXPECT_TRUE(geos::covers(done, geos::point({0.5, 1})));
    // Away from the thin web nothing moves: the letters' outer edges stay.
    const base::Box b = done.bounds();
    EXPECT_NEAR(b.x0, 0, 1e-9);
    EXPECT_NEAR(b.x1, 2, 1e-9);
    EXPECT_NEAR(b.y0, 0, 1e-9);
    EXPECT_NEAR(b.y1, 2, 1e-9);
    EXPECT_TRUE(geos::covers(done, geos::point({0.5, 0.05})));
    EXPECT_TRUE(geos::covers(done, geos::point({1.5, 1.95})));
}

// Limits of a plate thicker than the defaults, so that the web and the hole
// differ from the clean-up's own defaults.
constexpr CutLimits PLATE{.web = 0.168, .hole = 0.135, .slot = 0.06};

geos::Geometry metal_between(const geos::GeomRef& cutout) {
    const base::Box b = cutout.bounds();
    return geos::difference(geos::box(b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1), cutout);
}

TEST(Cuttable, ANeckBetweenCutOutsKeepsTheWebAtItsNarrowestAndNothingElseMoves) {
    // Two round letters whose bowls come 0.05 apart at one point.
    const geos::Geometry cut = geos::union_of(disc({0, 0}, 0.5), disc({1.05, 0}, 0.5));
    const geos::Geometry done = cuttable_cutout(cut, PLATE);
    const std::vector<geos::Geometry> letters = [&] {
        geos::Geometry owned;
        const geos::GeomRef polys = polygons_of(done, owned);
        std::vector<geos::Geometry> out;
        for (int i = 0; i < polys.num_parts(); ++i) out.push_back(polys.part(i).clone());
        return out;
    }();
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_NEAR(geos::distance(letters[0], letters[1]), 1.02 * PLATE.web, 2e-3) << "the web asked for, no more";
    EXPECT_TRUE(thin_spots(metal_between(done), PLATE.web).empty());
    // Away from the neck the bowls keep their edges.
    const base::Box b = done.bounds();
    EXPECT_NEAR(b.x0, -0.5, 1e-5);
    EXPECT_NEAR(b.x1, 1.55, 1e-5);
    EXPECT_NEAR(b.y1, 0.5, 1e-3);
    EXPECT_TRUE(geos::covers(done, geos::point({0.3, 0.35})));
}

TEST(Cuttable, ASharpTipOfMetalIsCutAwayRoundAndNothingBesideItNarrows) {
    // A slot 1 wide with a 20 degree spike of metal standing in it from below.
    const double h = 0.8, half = h * std::tan(10 * std::numbers::pi / 180);
    const geos::Geometry spike = geos::polygon(std::vector<Pt>{{1 - half, 0}, {1 + half, 0}, {1, h}});
    const geos::Geometry cut = geos::difference(geos::box(0, 0, 2, 1), spike);
    const geos::Geometry done = cuttable_cutout(cut, PLATE);
    EXPECT_TRUE(geos::covers(done, geos::point({1, h - 0.05}))) << "the tip is cut away";
    EXPECT_FALSE(geos::covers(done, geos::point({1, 0.1}))) << "the spike's foot stays";
    EXPECT_NEAR(geos::difference(cut, done).area(), 0, 1e-4) << "no cut-out is given back";
    EXPECT_LT(geos::difference(done, cut).area(), 0.05) << "only the tip is added";
    EXPECT_TRUE(thin_spots(metal_between(done), PLATE.web).empty());
}

TEST(Cuttable, StrokesNarrowerThanTheSmallestHoleAreWidenedToIt) {
    // Two counters joined by a stroke 0.1 wide, and a lone stroke 0.1 wide.
    std::vector<geos::Geometry> parts;
    parts.push_back(geos::box(0, 0, 1, 1));
    parts.push_back(geos::box(1.6, 0, 2.6, 1));
    parts.push_back(geos::box(0.9, 0.45, 1.7, 0.55));
    parts.push_back(geos::box(3, 0, 3.1, 1));
    const geos::Geometry cut = geos::unary_union(std::move(parts));
    const geos::Geometry done = cuttable_cutout(cut, PLATE);
    const double half = 1.02 * PLATE.hole / 2;
    for (const Pt p : {Pt{1.3, 0.5 + half - 1e-3}, Pt{1.3, 0.5 - half + 1e-3}, Pt{3.05 - half + 1e-3, 0.5},
                       Pt{3.05 + half - 1e-3, 0.5}}) {
        EXPECT_TRUE(geos::covers(done, geos::point(p))) << p.x << ", " << p.y;
    }
    EXPECT_FALSE(geos::covers(done, geos::point({1.3, 0.5 + half + 0.01}))) << "widened only to the hole";
    EXPECT_NEAR(geos::difference(cut, done).area(), 0, 1e-4);
    // The counters keep their outer edges.
    EXPECT_NEAR(done.bounds().x0, 0, 1e-5);
    EXPECT_TRUE(geos::covers(done, geos::point({0.5, 1e-3})));
    EXPECT_FALSE(geos::covers(done, geos::point({0.5, -1e-3})));
}

TEST(Cuttable, WithoutSmallDropsPiecesAndFillsHolesUnderTheSizeBothWays) {
    geos::Geometry g = geos::difference(geos::box(0, 0, 2, 2), geos::box(0.5, 0.5, 0.6, 1.5));  // 0.1 x 1: kept
    g = geos::difference(g, geos::box(1, 1, 1.1, 1.1));                                          // filled
    g = geos::union_of(g, geos::box(3, 0, 3.1, 0.13));                                           // dropped
    const geos::Geometry done = without_small(g);
    EXPECT_EQ(done.num_parts(), 1);
    EXPECT_EQ(holes_of(done), 1);
    EXPECT_TRUE(geos::covers(done, geos::point({1.05, 1.05})));
}

}  // namespace
}  // namespace zorncad::geom
