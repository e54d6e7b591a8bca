// Texts as solid regions and regions fitted into boxes.
#include "zorncad/generators/decorative/art_regions.h"

#include "decorative_test_support.h"

namespace zorncad::generators::decorative {
namespace {

using namespace testing;

class TextRegion : public SignTest {};

TEST_F(TextRegion, BlankTextsHaveNoRegionAndSpacesAreKept) {
    EXPECT_FALSE(_text_reg("", FAMILY, STYLE));
    EXPECT_FALSE(_text_reg("   ", FAMILY, STYLE));
    const std::optional<geos::Geometry> a = _text_reg("A", FAMILY, STYLE, 2.0);
    const std::optional<geos::Geometry> spaced = _text_reg(" A ", FAMILY, STYLE, 2.0);
    ASSERT_TRUE(a && spaced);
    // Capitals stand cap height tall on the baseline; the spaces move nothing of a centred letter.
    EXPECT_NEAR(a->bounds().y0, 0.0, 1e-3);
    EXPECT_NEAR(a->bounds().y1, 2.0, 0.02);
    EXPECT_NEAR(spaced->area(), a->area(), 1e-6);
    EXPECT_NEAR((a->bounds().x0 + a->bounds().x1) / 2, 0.0, 0.02);
}

TEST(FitRegion, ScalesAboutTheOriginToTheLimitingSideAndCentres) {
    struct Case {
        geos::Geometry g;
        double box_w, box_h, cx, cy;
        base::Box want;
    };
    Case cases[] = {
        {geos::box(0, 0, 2, 1), 4, 4, 10, 10, {8, 9, 12, 11}},
        {geos::box(0, 0, 2, 1), 1, 4, 0, 0, {-0.5, -0.25, 0.5, 0.25}},
        {geos::box(5, 7, 7, 8), 1, 4, 0, 0, {-0.5, -0.25, 0.5, 0.25}},  // far from the origin
    };
    for (const Case& c : cases) {
        const base::Box b = _fit_reg(c.g, c.box_w, c.box_h, c.cx, c.cy).bounds();
        EXPECT_NEAR(b.x0, c.want.x0, 1e-12);
        EXPECT_NEAR(b.y0, c.want.y0, 1e-12);
        EXPECT_NEAR(b.x1, c.want.x1, 1e-12);
        EXPECT_NEAR(b.y1, c.want.y1, 1e-12);
    }
    EXPECT_TRUE(_fit_reg(geos::empty_multipolygon(), 4, 4, 1, 1).is_empty());
}

}  // namespace
}  // namespace zorncad::generators::decorative
