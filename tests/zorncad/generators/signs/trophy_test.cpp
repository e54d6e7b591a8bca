// Trophy plates and their bases: the icon and the text inside the plate, the
// border groove, the tab found at the plate's foot, and the slotted base.
#include "zorncad/generators/signs/trophy.h"

#include <cmath>

#include "base/errors.h"
#include "sign_test_support.h"
#include "zorncad/generators/common/clipart/clipart_table.h"
#include "zorncad/generators/common/sign_outline.h"

namespace zorncad::generators::signs {
namespace {

using namespace testing;
using geom::Pt;

class MakeTrophy : public SignTest {};

TrophySpec award() {
    TrophySpec t;
    t.place_text = "FIRST PLACE";
    t.event = "COUNTY FAIR";
    t.category = "BRISKET";
    t.year = "2026";
    t.icon = "Star";
    t.family = FAMILY;
    t.style = STYLE;
    t.W = 10;
    t.H = 12;
    return t;
}

geos::Geometry metal_of(const std::vector<std::shared_ptr<geom::Poly>>& polys) { return region(entities(polys)); }

TEST_F(MakeTrophy, PlateCarriesIconTextAndGrooveInOnePiece) {
    const Trophy trophy = make_trophy(award());
    const geos::Geometry plate = metal_of(trophy.plate);
    EXPECT_TRUE(plate.is_valid());
    EXPECT_EQ(piece_count(plate), 1);  // the panel inside the groove and every counter are bridged
    // W 10, H 12 with border: margin 0.6, groove 0.2 wide 0.4 inside the outline; inner area 1.2 inside.
    const geos::Geometry blank = common::sign_outline("Shield", 10, 12, 0.75);
    const geos::Geometry groove = geos::difference(geos::buffer(blank, -0.4), geos::buffer(blank, -0.6));
    // Above the tab (which fills the groove's lower end) only the bridges cross it.
    const geos::Geometry upper_groove = geos::intersection(groove, geos::box(0, 1.3, 10, 12));
    EXPECT_NEAR(geos::intersection(plate, upper_groove).area(), 0, 0.1);
    EXPECT_GT(geos::intersection(plate, upper_groove).area(), 0);
    EXPECT_TRUE(covers(plate, {0.2, 11}));
    EXPECT_TRUE(covers(plate, {0.9, 11}));
    // The star stands at the top of the inner box, centred across, 38 % of
    // its height; its 36 degree points are filled round where they are
    // narrower than the smallest hole, which takes up to 0.151 off each.
    const geos::Geometry inner = geos::buffer(blank, -1.2);
    const geom::Box ib = inner.bounds();
    const geos::Geometry cut = geos::difference(geos::buffer(inner, 0.07), plate);
    const geom::Box top = geos::intersection(cut, geos::box(0, ib.y1 - 0.38 * (ib.y1 - ib.y0), 10, 12)).bounds();
    EXPECT_LT(top.y1, ib.y1);
    EXPECT_GT(top.y1, ib.y1 - 0.151);
    EXPECT_NEAR((top.x0 + top.x1) / 2, 5, 1e-3);
    const double star_w = 0.38 * (ib.y1 - ib.y0) * 4.2058 / 4;
    EXPECT_LT(top.x1 - top.x0, star_w);
    EXPECT_GT(top.x1 - top.x0, star_w - 2 * 0.151);
    // Every cut-out lies in the inner area (the groove aside, whose edge the
    // clean-up moves by a hair), but for strokes widened to the smallest
    // hole (0.135), by half of it at most.
    EXPECT_NEAR(geos::difference(geos::difference(geos::buffer(blank, -0.605), plate), geos::buffer(inner, 0.07)).area(),
                0, 1e-6);
    // The text fills the rest below the icon.
    const geom::Box text = geos::intersection(cut, geos::box(0, 0, 10, top.y0 - 0.01)).bounds();
    EXPECT_GT(text.y1 - text.y0, 3);
}

TEST_F(MakeTrophy, WideArtIsScaledToNinetyPercentOfTheInnerWidth) {
    TrophySpec t = award();
    t.icon = "Mountains";
    t.place_text = t.event = t.category = t.year = "";
    const geos::Geometry plate = metal_of(make_trophy(t).plate);
    const geos::Geometry inner = geos::buffer(common::sign_outline("Rectangle", 10, 12, 0), -1.2);
    t.shape = "Rectangle";
    const geos::Geometry rect = metal_of(make_trophy(t).plate);
    const geom::Box art = geos::difference(inner, rect).bounds();
    EXPECT_NEAR(art.x1 - art.x0, 0.9 * 7.6, 1e-3);
    EXPECT_NEAR(art.y1, 10.8, 0.05);  // the peaks filled round where narrower than the smallest hole
    EXPECT_TRUE(plate.is_valid());
}

TEST_F(MakeTrophy, TabFindsTheFirstLevelWideEnough) {
    TrophySpec t = award();
    t.base = false;
    const Trophy shield = make_trophy(t);
    EXPECT_TRUE(shield.base.empty());
    const geos::Geometry plate = metal_of(shield.plate);
    EXPECT_NEAR(plate.bounds().y0, -0.75, 1e-9);
    // The tab spans x 3 to 7 and reaches up to 1.26, past the narrow tip of the shield.
    EXPECT_TRUE(covers(plate, {3.05, 0.2}));
    EXPECT_FALSE(covers(plate, {2.95, -0.2}));
    EXPECT_TRUE(covers(plate, {3.05, 1.2}));
    EXPECT_EQ(piece_count(plate), 1);

    t.shape = "Rectangle";
    const geos::Geometry rect = metal_of(make_trophy(t).plate);
    EXPECT_NEAR(rect.bounds().y0, -0.75, 1e-9);
    EXPECT_NEAR(geos::intersection(rect, geos::box(-1, -1, 11, 0)).area(), 4 * 0.75, 1e-6);

    // A blank narrower than the tab everywhere: the tab ends 0.3 above its foot.
    t.W = 3;
    t.H = 4;
    const geos::Geometry narrow = metal_of(make_trophy(t).plate);
    EXPECT_NEAR(narrow.bounds().x0, -0.5, 1e-9);
    EXPECT_TRUE(covers(narrow, {-0.45, 0.29}));
    EXPECT_FALSE(covers(narrow, {-0.45, 0.31}));
}

TEST_F(MakeTrophy, BaseHasTheSlotAndHolesBelowTheTab) {
    TrophySpec t = award();
    t.shape = "Rectangle";
    const Trophy trophy = make_trophy(t);
    const geos::Geometry base = metal_of(trophy.base);
    const geom::Box b = base.bounds();
    EXPECT_NEAR(b.x0, 0.5, 1e-9);
    EXPECT_NEAR(b.x1, 9.5, 1e-9);
    EXPECT_NEAR(b.y0, -5.75, 1e-9);
    EXPECT_NEAR(b.y1, -1.75, 1e-9);
    EXPECT_FALSE(covers(base, {0.55, -1.8}));  // rounded corner, radius 0.35
    // The slot: 4.06 by 0.1945 about (5, -3.75).
    EXPECT_FALSE(covers(base, {5 + 2.02, -3.75 + 0.09}));
    EXPECT_TRUE(covers(base, {5 + 2.04, -3.75}));
    EXPECT_TRUE(covers(base, {5, -3.75 + 0.1}));
    for (double sx : {-1.0, 1.0}) {
        for (double sy : {-1.0, 1.0}) {
            EXPECT_FALSE(covers(base, {5 + sx * 3.9, -3.75 + sy * 1.4}));
            EXPECT_TRUE(covers(base, {5 + sx * 3.9 + 0.11, -3.75 + sy * 1.4}));
        }
    }
    EXPECT_NEAR(base.area(), 9 * 4 - (4 - M_PI) * 0.35 * 0.35 - 4.06 * 0.1945 - 4 * M_PI * 0.01, 2e-3);

    t.W = 4;
    t.tab_w = 4;
    const geom::Box narrow = metal_of(make_trophy(t).base).bounds();
    EXPECT_NEAR(narrow.x1 - narrow.x0, 6, 1e-9);

    t.tab_w = 0;
    EXPECT_TRUE(make_trophy(t).base.empty());
}

TEST_F(MakeTrophy, WithoutBorderNoGrooveAndUnknownIconsAreNone) {
    TrophySpec t = award();
    t.border = false;
    t.icon = "Unicorn";
    t.shape = "Rectangle";
    t.tab_w = 0;
    const geos::Geometry plate = metal_of(make_trophy(t).plate);
    EXPECT_TRUE(covers(plate, {0.5, 6}));
    // No icon: the text may use the top of the inner area, 0.6 inside the outline.
    const geom::Box cut = geos::difference(geos::box(0, 0, 10, 12), plate).bounds();
    EXPECT_GT(cut.y1, 9);
    EXPECT_GE(cut.x0, 0.6 - 1e-6);
}

TEST_F(MakeTrophy, APlateTooSmallForItsMarginsHoldsNoText) {
    TrophySpec t = award();
    t.W = 1.4;
    t.H = 1.4;
    EXPECT_THROW(make_trophy(t), base::ValueError);
    t.place_text = t.event = t.category = t.year = t.icon = "";
    const Trophy bare = make_trophy(t);
    EXPECT_FALSE(bare.plate.empty());
}

}  // namespace
}  // namespace zorncad::generators::signs
