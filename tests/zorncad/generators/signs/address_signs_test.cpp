// Address and mailbox signs: each style's plate and what is added to it,
// the tab and the stakes, the pair of side plates, and the helpers.
#include "zorncad/generators/signs/address_signs.h"

#include <cmath>

#include "base/errors.h"
#include "sign_test_support.h"
#include "zorncad/generators/common/sign_outline.h"

namespace zorncad::generators::signs {
namespace {

using namespace testing;
using geom::EntityType;
using geom::Pt;

class AddressSign : public SignTest {};

AddressSpec spec(const std::string& kind) {
    AddressSpec a;
    a.kind = kind;
    a.number = "1234";
    a.street = "Maple Ln";
    a.family = FAMILY;
    a.style = STYLE;
    return a;
}

// A plain 10 by 4 plate as closed outlines, to weld tabs and stakes to.
std::vector<geom::EntityPtr> plate_10x4() {
    return {std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {10, 0}, {10, 4}, {0, 4}}, std::nullopt, true)};
}

double area_below(const geos::GeomRef& g, double y) {
    return geos::intersection(g, geos::box(-100, -100, 100, y)).area();
}

TEST_F(AddressSign, PlaqueCarriesItsHolesAndTheTextCutOut) {
    const std::vector<geom::EntityPtr> sign = make_address_sign(spec("Address plaque"));
    EXPECT_EQ(count_of(sign, EntityType::Text), 0);  // cut out and bridged (the border's panel is an island)
    const geos::Geometry metal = region(sign);
    EXPECT_EQ(piece_count(metal), 1);
    // Defaults: hole inset 0.6 (2.4 x the diameter) on the border band 0.4 to
    // 0.6 in: each hole stays round, the band stops short of it all round.
    for (const Pt& p : std::vector<Pt>{{0.6, 0.6}, {17.4, 0.6}, {0.6, 7.4}, {17.4, 7.4}}) {
        EXPECT_TRUE(round_hole_in(metal, p, 0.25)) << p.x << ", " << p.y;
    }
    EXPECT_FALSE(covers(metal, {0.5, 4}));
    EXPECT_TRUE(covers(metal, {0.3, 4}));
    EXPECT_TRUE(covers(metal, {0.7, 4}));
    const auto [w, h] = describe_size(sign);
    EXPECT_NEAR(w, 18, 1e-9);
    EXPECT_NEAR(h, 8, 1e-9);

    // An unknown style, or the name in other letter case, is the plaque.
    for (const char* kind : {"address plaque", "Garden sign"}) {
        EXPECT_NEAR(region(make_address_sign(spec(kind))).area(), metal.area(), 1e-9) << kind;
    }
}

// Numbers whose digits stand close enough for the clean-up to look at the
// metal between them through a box that grazes their outlines.
TEST_F(AddressSign, PlaquesOfNumbersWithCloseDigitsAreBuiltWhole) {
    for (const char* number : {"1140", "1413", "2400", "3401"}) {
        AddressSpec a = spec("Address plaque");
        a.number = number;
        const geos::Geometry metal = region(make_address_sign(a));
        EXPECT_TRUE(metal.is_valid()) << number;
        EXPECT_EQ(piece_count(metal), 1) << number;
        EXPECT_LT(metal.area(), 18.0 * 8.0) << number;
    }
}

TEST_F(AddressSign, ABlankNumberMakesNothing) {
    for (std::string_view kind : ADDRESS_STYLES) {
        AddressSpec a = spec(std::string(kind));
        a.number = " \t ";
        EXPECT_TRUE(make_address_sign(a).empty()) << kind;
    }
}

TEST_F(AddressSign, TextIsTrimmedAndBlankLinesLeftOut) {
    AddressSpec padded = spec("Address plaque");
    padded.number = "  1234 ";
    padded.street = "   ";
    AddressSpec plain = spec("Address plaque");
    plain.street = "";
    EXPECT_NEAR(region(make_address_sign(padded)).area(), region(make_address_sign(plain)).area(), 1e-9);
}

TEST_F(AddressSign, VerticalPlaqueStacksTheCharactersOfTheNumber) {
    AddressSpec a = spec("Vertical address plaque");
    a.W = 6;
    a.H = 18;
    a.number = "12 34";
    a.border = false;
    a.holes = "None";
    const geos::Geometry metal = region(make_address_sign(a));
    geos::Geometry owned;
    const geos::GeomRef plate = geom::polygons_of(metal, owned).part(0);
    // Four digit cut-outs, one above the other, top to bottom in reading order.
    ASSERT_GE(plate.num_holes(), 4);
    std::vector<double> tops;
    for (int k = 0; k < plate.num_holes(); ++k) tops.push_back(plate.hole(k).bounds().y1);
    std::sort(tops.begin(), tops.end());
    EXPECT_GT(tops.back() - tops.front(), 9.0);
}

TEST_F(AddressSign, MailboxTopperStandsOnATabWithTwoBoltHoles) {
    AddressSpec a = spec("Mailbox topper");
    a.W = 18;
    a.H = 6;
    a.shape = "Rectangle";  // becomes an arch
    const std::vector<geom::EntityPtr> sign = make_address_sign(a);
    const geos::Geometry metal = region(sign);
    EXPECT_EQ(piece_count(metal), 1);
    const geom::Box b = metal.bounds();
    EXPECT_NEAR(b.y0, -2, 1e-9);
    EXPECT_NEAR(b.y1, 6, 5e-4);               // the apex, within the outline's thinning tolerance
    EXPECT_FALSE(covers(metal, {0.2, 5.8}));  // the arch's corner: not a rectangle
    for (const Pt& hole : std::vector<Pt>{{7.32, -1}, {10.68, -1}}) {
        EXPECT_FALSE(covers(metal, hole));
        EXPECT_TRUE(covers(metal, {hole.x + 0.2, hole.y}));
    }
    EXPECT_TRUE(covers(metal, {6.05, -1}));
    EXPECT_FALSE(covers(metal, {5.95, -1}));
    // Never mounting holes on the plate, whatever the hole mode.
    a.hole_d = 0.5;
    EXPECT_TRUE(covers(region(make_address_sign(a)), {1.2, 1.2}));

    // The tab is at most 80 % of the plate.
    a.W = 5;
    const geos::Geometry narrow = region(make_address_sign(a));
    EXPECT_TRUE(covers(narrow, {0.55, -1}));
    EXPECT_FALSE(covers(narrow, {0.45, -1}));
    EXPECT_FALSE(covers(narrow, {0.5 + 0.22 * 4, -1}));
}

TEST_F(AddressSign, TabCornersAndTabsTooNarrowToRound) {
    const geos::Geometry low = region(detail::_with_tab(plate_10x4(), 10, 6, 0.6, 0, "CUT"));
    // Radius 0.15: the lower corner is cut off, the bottom edge is straight past it.
    EXPECT_FALSE(covers(low, {2.01, -0.59}));
    EXPECT_TRUE(covers(low, {2.2, -0.59}));
    // Square where it meets the plate: a rounded upper corner would leave a
    // crevice at the weld too narrow for the torch.
    EXPECT_TRUE(covers(low, {2.01, -0.01}));
    EXPECT_TRUE(covers(low, {7.99, -0.01}));
    EXPECT_FALSE(covers(low, {1.99, -0.01}));
    // A tab no wider than twice its rounding vanishes.
    const std::vector<geom::EntityPtr> none = detail::_with_tab(plate_10x4(), 10, 0.4, 1, 0.25, "CUT");
    EXPECT_NEAR(region(none).area(), 40, 1e-9);
    // Sizes must be sizes.
    EXPECT_THROW(detail::_with_tab(plate_10x4(), 10, 6, 0, 0.25, "CUT"), base::ValueError);
    EXPECT_THROW(detail::_with_tab(plate_10x4(), 10, -1, 2, 0.25, "CUT"), base::ValueError);
    // Nothing closed to weld to: the sign comes back as it was.
    const std::vector<geom::EntityPtr> open{std::make_shared<geom::Line>(Pt{0, 0}, Pt{1, 1})};
    EXPECT_EQ(detail::_with_tab(open, 10, 6, 2, 0.25, "CUT"), open);
}

TEST_F(AddressSign, YardSignStandsOnTwoPointedStakes) {
    AddressSpec a = spec("Yard stake sign");
    a.W = 16;
    const geos::Geometry metal = region(make_address_sign(a));
    EXPECT_EQ(piece_count(metal), 1);
    EXPECT_NEAR(metal.bounds().y0, -14, 1e-9);
    // The left stake: shank from 3.145 to 3.895 down to -12.8, point at (3.52, -14).
    EXPECT_TRUE(covers(metal, {3.16, -12.7}));
    EXPECT_FALSE(covers(metal, {3.13, -12.7}));
    EXPECT_TRUE(covers(metal, {3.52, -13.95}));
    EXPECT_FALSE(covers(metal, {3.2, -13.5}));
    EXPECT_TRUE(covers(metal, {12.48, -13.95}));
    EXPECT_NEAR(area_below(metal, 0), 2 * (0.75 * 12.8 + 0.75 * 1.2 / 2), 1e-6);
    // No mounting holes on the plate, whatever the hole mode.
    a.hole_d = 0.5;
    EXPECT_TRUE(covers(region(make_address_sign(a)), {1.2, 1.2}));
}

TEST_F(AddressSign, StakesShorterThanTheirPointNeverCrossThemselves) {
    // A point of 1.2 on a stake 0.5 long is cut to the stake's length.
    const geos::Geometry metal = region(detail::_with_stakes(plate_10x4(), 10, 0.75, 0.5, "CUT"));
    EXPECT_TRUE(metal.is_valid());
    EXPECT_EQ(piece_count(metal), 1);
    EXPECT_NEAR(metal.bounds().y0, -0.5, 1e-12);
    EXPECT_NEAR(area_below(metal, 0), 2 * (0.75 * 0.5 / 2), 1e-9);
    EXPECT_NEAR(area_below(metal, 4), 40 + 2 * (0.75 * 0.5 / 2), 1e-9);
    EXPECT_THROW(detail::_with_stakes(plate_10x4(), 10, 0.75, 0, "CUT"), base::ValueError);
    EXPECT_THROW(detail::_with_stakes(plate_10x4(), 10, 0, 3, "CUT"), base::ValueError);
}

TEST_F(AddressSign, SidePlatesAreAPairTheSecondBelowTheFirst) {
    AddressSpec a = spec("Mailbox side plates (pair)");
    a.W = 15;
    a.H = 5;
    a.name = "The Smiths";  // not used by this style
    const std::vector<geom::EntityPtr> pair = make_address_sign(a);
    ASSERT_EQ(pair.size() % 2, 0u);
    const std::size_t half = pair.size() / 2;
    const auto [w, h] = describe_size(pair);
    EXPECT_NEAR(w, 15, 1e-9);
    EXPECT_NEAR(h, 11, 1e-9);
    const std::vector<geom::EntityPtr> first(pair.begin(), pair.begin() + half);
    const std::vector<geom::EntityPtr> second(pair.begin() + half, pair.end());
    EXPECT_NEAR(region(first).bounds().y0, 0, 1e-9);
    EXPECT_NEAR(region(second).bounds().y1, -1, 1e-9);
    EXPECT_NEAR(region(second).bounds().y0, -6, 1e-9);
    EXPECT_NEAR(region(first).area(), region(second).area(), 1e-9);
    for (std::size_t i = 0; i < half; ++i) EXPECT_NE(first[i]->id, second[i]->id);
}

TEST_F(AddressSign, NumbersOnABarComeFromTheBarMaker) {
    AddressSpec a = spec("Numbers on a bar");
    a.W = 16;
    a.H = 6;
    const geos::Geometry metal = region(make_address_sign(a));
    EXPECT_EQ(piece_count(metal), 1);
    EXPECT_NEAR(metal.bounds().y0, 0, 1e-9);
}

TEST(DescribeSize, BoxOfEverySegment) {
    EXPECT_EQ(describe_size({}), (std::pair<double, double>{0.0, 0.0}));
    EXPECT_EQ(describe_size({std::make_shared<geom::Circle>(Pt{5, 5}, 1)}), (std::pair<double, double>{2.0, 2.0}));
}

TEST(AddressHoles, DiscsOfTheGivenDiameter) {
    const geos::Geometry holes = detail::_holes({{0, 0}, {5, 0}}, 0.5);
    EXPECT_EQ(piece_count(holes), 2);
    EXPECT_NEAR(holes.bounds().x1, 5.25, 1e-12);
    EXPECT_TRUE(detail::_holes({}, 0.5).is_empty());
}

}  // namespace
}  // namespace zorncad::generators::signs
