// House numbers on a bar: the letters' size and place, the bar and its holes.
#include "zorncad/generators/signs/numbers_on_bar.h"

#include "base/errors.h"
#include "sign_test_support.h"

namespace zorncad::generators::signs {
namespace {

using namespace testing;
using geom::Pt;

class NumbersOnBar : public SignTest {};

geom::Box letters_box(const std::string& number, double W, double H) {
    // The letters alone: the bar is everything up to 0.96 (H 6, fraction 0.16).
    const geos::Geometry metal = region(numbers_on_bar(number, FAMILY, STYLE, W, H, 0.16, 0));
    return geos::intersection(metal, geos::box(-100, 0.97, 100, 100)).bounds();
}

TEST_F(NumbersOnBar, WideNumberSpansTheWidthOnALongerBar) {
    const std::vector<geom::EntityPtr> piece = numbers_on_bar("1234", FAMILY, STYLE, 16, 6);
    const geos::Geometry metal = region(piece);
    EXPECT_EQ(piece_count(metal), 1);
    const geom::Box b = metal.bounds();
    // pad = max(2.2 x 0.25, 0.9 x 0.96) = 0.864 beyond the letters at each end.
    EXPECT_NEAR(b.x0, -0.864, 1e-4);
    EXPECT_NEAR(b.x1, 16.864, 1e-4);
    EXPECT_NEAR(b.y0, 0, 1e-9);
    EXPECT_LE(b.y1, 5.808 + 1e-6);
    // Holes 0.45 x pad in from the ends, half way up the bar, 0.25 across.
    for (double x : {-0.864 + 0.3888, 16.864 - 0.3888}) {
        EXPECT_FALSE(covers(metal, {x, 0.48}));
        EXPECT_FALSE(covers(metal, {x + 0.12, 0.48}));
        EXPECT_TRUE(covers(metal, {x + 0.13, 0.48}));
    }
    const geom::Box letters = letters_box("1234", 16, 6);
    EXPECT_NEAR(letters.x0, 0, 1e-4);
    EXPECT_NEAR(letters.x1, 16, 1e-4);
}

// The cusp where the bowls of a 3 meet is narrower than a 0.06 kerf: closing
// the piece at half the kerf, as the torch rounds it, fills no more than the
// fillet of a square corner anywhere.
TEST_F(NumbersOnBar, NoCreviceNarrowerThanTheKerf) {
    const geos::Geometry metal = region(numbers_on_bar("1234", FAMILY, STYLE, 16, 6));
    const double r = 0.03;
    const geos::Geometry gained = geos::difference(geos::buffer(geos::buffer(metal, r), -r), metal);
    geos::Geometry owned;
    const geos::GeomRef filled = geom::polygons_of(gained, owned);
    for (int k = 0; k < filled.num_parts(); ++k) EXPECT_LT(filled.part(k).area(), r * r) << k;
}

TEST_F(NumbersOnBar, TallNumberIsCentredAndSunkIntoTheBar) {
    const geos::Geometry metal = region(numbers_on_bar("1", FAMILY, STYLE, 16, 6));
    const geom::Box b = metal.bounds();
    EXPECT_NEAR(b.y1, 0.384 + 5.424, 1e-4);  // lowest point 0.4 x bar, letters 6 - 0.6 x bar tall
    EXPECT_NEAR((b.x0 + b.x1) / 2, 8, 1e-4);
    const geom::Box letters = letters_box("1", 16, 6);
    EXPECT_NEAR(b.x0, letters.x0 - 0.864, 1e-3);  // the bar reaches pad past the letters
    EXPECT_LT(letters.x1 - letters.x0, 5);
}

TEST_F(NumbersOnBar, HolesAndPieces) {
    // Without holes the pad is 0.9 x bar height and the outline has no holes.
    const std::vector<geom::EntityPtr> plain = numbers_on_bar("11", FAMILY, STYLE, 16, 6, 0.16, 0);
    EXPECT_EQ(plain.size(), 1u);
    // Large holes lengthen the bar to 2.2 x the diameter past the letters.
    const geos::Geometry wide = region(numbers_on_bar("11", FAMILY, STYLE, 16, 6, 0.16, 0.5));
    EXPECT_NEAR(wide.bounds().x1 - letters_box("11", 16, 6).x1, 1.1, 1e-3);
    // A hyphen stands above the bar: a piece of its own.
    EXPECT_EQ(piece_count(region(numbers_on_bar("12-34", FAMILY, STYLE, 16, 6))), 2);
    // Counters are holes of the letters.
    const geos::Geometry zero = region(numbers_on_bar("0", FAMILY, STYLE, 16, 6, 0.16, 0));
    geos::Geometry owned;
    EXPECT_EQ(geom::polygons_of(zero, owned).part(0).num_holes(), 1);
}

TEST_F(NumbersOnBar, NothingToCutOrNoRoomForIt) {
    EXPECT_TRUE(numbers_on_bar("", FAMILY, STYLE, 16, 6).empty());
    EXPECT_TRUE(numbers_on_bar("   ", FAMILY, STYLE, 16, 6).empty());
    for (const auto& [w, h, frac] : std::vector<std::tuple<double, double, double>>{
             {0, 6, 0.16}, {16, -1, 0.16}, {16, 6, 0}, {16, 6, 1.0 / 0.6}, {16, 6, 2}}) {
        EXPECT_THROW(numbers_on_bar("12", FAMILY, STYLE, w, h, frac), base::ValueError) << w << " " << h << " " << frac;
    }
}

}  // namespace
}  // namespace zorncad::generators::signs
