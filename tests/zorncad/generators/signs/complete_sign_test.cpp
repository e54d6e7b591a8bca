// The complete sign: hole spots, what the plate carries, where the text
// goes, and when the letters are cut out and bridged.
#include "zorncad/generators/signs/complete_sign.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "sign_test_support.h"
#include "zorncad/generators/common/sign_outline.h"

namespace zorncad::generators::signs {
namespace {

using namespace testing;
using geom::EntityType;
using geom::Pt;

class MakeSign : public SignTest {};

SignSpec plate_spec() {
    SignSpec s;
    s.kind = "Rectangle";
    s.W = 24;
    s.H = 12;
    s.lines = {{"SMITH", 2}, {"EST. 2026", 1}};
    s.family = FAMILY;
    s.style = STYLE;
    s.margin = 0.75;
    s.hole_mode = "4 corners";
    s.hole_d = 0.25;
    s.hole_inset = 0.6;
    s.border_w = 0.25;
    s.border_inset = 1.0;  // clear of the holes
    s.text_cut = false;
    return s;
}

std::vector<geom::EntityPtr> texts_of(const std::vector<geom::EntityPtr>& ents) {
    std::vector<geom::EntityPtr> out;
    for (const auto& e : ents) {
        if (e->type() == EntityType::Text) out.push_back(e);
    }
    return out;
}

TEST(HoleSpots, EachModeInItsOrder) {
    using Spots = std::vector<Pt>;
    EXPECT_EQ(detail::_hole_spots("4 corners", 12, 6, 0.5), (Spots{{0.5, 0.5}, {11.5, 0.5}, {0.5, 5.5}, {11.5, 5.5}}));
    EXPECT_EQ(detail::_hole_spots("2 top corners", 12, 6, 0.5), (Spots{{0.5, 5.5}, {11.5, 5.5}}));
    EXPECT_EQ(detail::_hole_spots("Top center (hang)", 12, 6, 0.5), (Spots{{6, 5.5}}));
    EXPECT_EQ(detail::_hole_spots("2 sides middle", 12, 6, 0.5), (Spots{{0.5, 3}, {11.5, 3}}));
    EXPECT_TRUE(detail::_hole_spots("None", 12, 6, 0.5).empty());
    EXPECT_TRUE(detail::_hole_spots("4 Corners", 12, 6, 0.5).empty());
}

TEST_F(MakeSign, PlateHolesBorderAndTextInThatOrder) {
    SignSpec s = plate_spec();
    s.lines = {{"HIH", 2}, {"EEE", 1}};  // flat tops and no descenders: they fit at once
    const std::vector<geom::EntityPtr> sign = make_sign(s);
    ASSERT_EQ(sign.size(), 1u + 4u + 2u + 2u);
    EXPECT_EQ(sign[0]->type(), EntityType::Poly);
    const std::vector<Pt> spots = detail::_hole_spots("4 corners", 24, 12, 0.6);
    for (int i = 0; i < 4; ++i) {
        const auto* hole = sign[1 + i]->as<geom::Circle>();
        ASSERT_TRUE(hole);
        EXPECT_EQ(hole->c, spots[i]);
        EXPECT_EQ(hole->r, 0.125);
    }
    // The border band: outer edge 1 in, inner edge 1.25 in.
    EXPECT_NEAR(sign[5]->bbox().x0, 1.0, 1e-9);
    EXPECT_NEAR(sign[6]->bbox().x0, 1.25, 1e-9);
    for (const auto& e : sign) EXPECT_EQ(e->layer, "CUT");

    // The text keeps the margin from the band and from every hole's disc.
    const std::vector<geom::EntityPtr> texts = texts_of(sign);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->as<geom::Text>()->params->at("text"), "HIH");
    geos::Geometry area = geos::buffer(common::sign_outline("Rectangle", 24, 12, 0), -2.0);
    for (const Pt& p : spots) area = geos::difference(area, geos::buffer(geos::point(p), 0.125 + 0.75));
    const std::optional<geom::Region> letters = geom::union_region(texts);
    ASSERT_TRUE(letters);
    EXPECT_TRUE(geos::contains(geos::buffer(area, 1e-6), *letters));
    // Short lines on a wide plate are limited by the height: they reach the area's top and bottom.
    EXPECT_NEAR(letters->bounds().y1, 10, 1e-5);
    EXPECT_NEAR(letters->bounds().y0, 2, 1e-5);
}

TEST_F(MakeSign, HolesTooNearTheEdgeAreLeftOutAndNamed) {
    SignSpec s = plate_spec();
    s.kind = "Oval";
    const std::vector<geom::EntityPtr> oval = make_sign(s);
    EXPECT_EQ(count_of(oval, EntityType::Circle), 0);  // the corners lie outside the oval
    EXPECT_EQ(unplaced_holes(s), detail::_hole_spots("4 corners", 24, 12, 0.6));
    s.kind = "Rounded rectangle";
    s.radius = 3;
    EXPECT_EQ(count_of(make_sign(s), EntityType::Circle), 0);
    EXPECT_EQ(unplaced_holes(s).size(), 4u);
    s.hole_mode = "2 sides middle";
    EXPECT_EQ(count_of(make_sign(s), EntityType::Circle), 2);
    EXPECT_TRUE(unplaced_holes(s).empty());
    s.hole_d = 0;
    EXPECT_EQ(count_of(make_sign(s), EntityType::Circle), 0);
    EXPECT_TRUE(unplaced_holes(s).empty());
}

// The wizard's defaults put "4 corners" holes on the border groove: each hole
// stays a round hole with metal all round it, the groove stopping short of it
// with rounded ends and no sliver of groove beside it. Holes clear of the
// groove leave the groove whole.
TEST_F(MakeSign, HolesOnTheBorderGrooveStayRound) {
    SignSpec s = plate_spec();
    s.kind = "Rounded rectangle";
    s.radius = 1.0;
    s.text_cut = true;
    s.lines = {{"BOO", 1}};
    struct Case {
        double inset, hole_inset;
    };
    for (const Case c : {Case{0.5, 0.6}, Case{0.5, 0.45}, Case{0.5, 0.9}}) {
        s.border_inset = c.inset;
        s.hole_inset = c.hole_inset;
        const geos::Geometry metal = region(make_sign(s));
        for (const Pt& p : detail::_hole_spots("4 corners", 24, 12, c.hole_inset))
            EXPECT_TRUE(round_hole_in(metal, p, 0.25)) << c.hole_inset << ": " << p.x << ", " << p.y;
        EXPECT_FALSE(covers(metal, {0.625, 6})) << "the groove still runs along the sides";
        EXPECT_EQ(piece_count(metal), 1);
    }
    s.border_inset = 1.0;  // clear of the holes: the groove is whole, its panel bridged
    s.hole_inset = 0.6;
    const std::vector<geom::EntityPtr> clear = make_sign(s);
    EXPECT_FALSE(covers(region(clear), {1.125, 6}));
    EXPECT_TRUE(round_hole_in(region(clear), {0.6, 0.6}, 0.25));
}

TEST_F(MakeSign, NoRoomInsideTheMarginsUsesTheWholeBlank) {
    SignSpec s = plate_spec();
    s.W = 3;
    s.H = 2;
    s.hole_mode = "None";
    s.margin = 1.5;
    const std::vector<geom::EntityPtr> sign = make_sign(s);
    const std::optional<geom::Region> letters = geom::union_region(texts_of(sign));
    ASSERT_TRUE(letters);
    EXPECT_TRUE(geos::contains(geos::box(-1e-6, -1e-6, 3 + 1e-6, 2 + 1e-6), *letters));
    EXPECT_GT(letters->bounds().x1 - letters->bounds().x0, 1.0);
}

TEST_F(MakeSign, TextBetweenHolesThatLeaveNoRoomIsAnError) {
    SignSpec s = plate_spec();
    s.W = 2;
    s.H = 2;
    s.border_w = 0;
    s.margin = 1.0;
    EXPECT_THROW(make_sign(s), base::ValueError);
    s.lines = {{"  ", 1}};
    EXPECT_EQ(make_sign(s).size(), 1u + 4u);  // no text: nothing to place
}

TEST_F(MakeSign, TextThatDoesNotFitIsShrunkOntoTheMiddle) {
    SignSpec s = plate_spec();
    s.kind = "Shield";
    s.W = 12;
    s.H = 14;
    s.hole_mode = "Top center (hang)";
    s.lines = {{"WIDE TEXT", 1}, {"gypsy", 1}};
    const std::vector<geom::EntityPtr> sign = make_sign(s);
    geos::Geometry area = geos::buffer(common::sign_outline("Shield", 12, 14, 0), -2.0);
    area = geos::difference(area, geos::buffer(geos::point({6, 13.4}), 0.875));
    const std::optional<geom::Region> letters = geom::union_region(texts_of(sign));
    ASSERT_TRUE(letters);
    EXPECT_TRUE(geos::contains(geos::buffer(area, 1e-6), *letters));
    EXPECT_NEAR((letters->bounds().x0 + letters->bounds().x1) / 2, 6, 1e-6);
}

TEST_F(MakeSign, CutOutLettersAreBridgedIntoOnePiece) {
    SignSpec s = plate_spec();
    s.text_cut = true;
    s.lines = {{"BOO", 1}};
    const std::vector<geom::EntityPtr> sign = make_sign(s);
    EXPECT_EQ(count_of(sign, EntityType::Text), 0);
    EXPECT_EQ(count_of(sign, EntityType::Circle), 0);
    const geos::Geometry metal = region(sign);
    // The border's panel and the letters' counters hang on bridges: one piece.
    EXPECT_EQ(piece_count(metal), 1);
    EXPECT_FALSE(covers(metal, {0.6, 0.6}));  // a mounting hole
    EXPECT_FALSE(covers(metal, {1.1, 6}));    // the border band
}

TEST_F(MakeSign, NothingToBridgeKeepsTheUnbridgedList) {
    // Letters without counters, and holes, leave no island: the plate is not cut through.
    SignSpec s = plate_spec();
    s.text_cut = true;
    s.border_w = 0;
    s.lines = {{"LIT", 1}};
    const std::vector<geom::EntityPtr> sign = make_sign(s);
    EXPECT_EQ(count_of(sign, EntityType::Text), 1);
    EXPECT_EQ(count_of(sign, EntityType::Circle), 4);

    s.lines = {};
    EXPECT_EQ(make_sign(s).size(), 1u + 4u);
}

}  // namespace
}  // namespace zorncad::generators::signs
