// Brackets and base plates: the outline of each kind, hole layouts in their
// order, finished-size holes and slots cut inside, the column mark, the
// warnings, corner radii up to fully round ends, and what is refused.
#include "zorncad/generators/fabrication/bracket.h"

#include <numbers>

#include "base/errors.h"
#include "fabrication_test_support.h"

namespace zorncad::generators::fabrication {
namespace {

using namespace testing;
// Calls make_bracket with small changes to a default BracketSpec and compares the returned
// entities and the info beside them with sizes worked out by hand. The tests rely on the outline
// coming first, then a column mark if there is one, then the holes, so indexes such as ents[0] are
// part of what is checked. Areas are taken through region and compared within a tolerance, while
// hole positions come from centres or from the bounding boxes of slots. The later tests cover the
// warning texts, the limits on the corner radius and the inputs that throw.
constexpr double PI = std::numbers::pi;

// The other fields keep their defaults, which for a base plate give an 8 by 8 inch plate with four
// 1/2" bolts in standard holes.
BracketSpec kind(const std::string& k) { return BracketSpec{.kind = k}; }

// Keeps the order of the entities, so layouts can be compared hole by hole. Slots are polylines
// and do not show up here.
std::vector<Pt> centres(const std::vector<geom::EntityPtr>& ents) {
    std::vector<Pt> out;
    for (const auto& c : circles(ents)) out.push_back(c->c);
    return out;
}

TEST(Bracket, BasePlateWithDefaults) {
    const auto [ents, info] = make_bracket(kind("Base plate"));
    ASSERT_EQ(ents.size(), 5u);
    ASSERT_EQ(ents[0]->type(), geom::EntityType::Poly);
    EXPECT_EQ(ents[0]->cut, "auto");
    // An 8 inch square with corners of radius 0.25.
    EXPECT_NEAR(region({ents[0]}).area(), 64 - (4 - PI) * 0.0625, 1e-3);
    // Rounding cuts the four corner squares of side r down to one full circle, so the plate loses
    // (4 - PI) * r * r, with r * r = 0.0625.
    const base::Box box = ents[0]->bbox();
    EXPECT_NEAR(box.x0, 0, 1e-9);
    EXPECT_NEAR(box.y1, 8, 1e-9);
    EXPECT_TRUE(same_points(centres(ents), {{0.75, 0.75}, {7.25, 0.75}, {0.75, 7.25}, {7.25, 7.25}}));
    for (const auto& h : circles(ents)) {
        EXPECT_EQ(2 * h->r, 0.5625);
        EXPECT_EQ(h->cut, "inside");
        EXPECT_EQ(h->layer, "CUT");
    }
    // The hole is 1/2 + 1/16. With no edge distance asked for, the one used equals the bolt's
    // minimum, so nothing is warned about.
    EXPECT_EQ(info.hole_d, 0.5625);
    EXPECT_EQ(info.edge, 0.75);
    EXPECT_EQ(info.edge_min, 0.75);
    EXPECT_EQ(info.holes, 4);
    EXPECT_TRUE(info.warn.empty());
}

TEST(Bracket, HoleLayoutsInTheirOrder) {
    struct Case {
        BracketSpec spec;
        std::vector<Pt> want;
    };
    // Four holes in a row leave three gaps across 8 - 2 * 0.75 = 6.5 inches, which puts the second
    // hole at about 2.917 and the third at about 5.083.
    const double third = 0.75 + 6.5 / 3;
    // Counts other than 4, 6 and 8 fall back to two holes at mid height on a base plate, as 0, 2
    // and 5 show. Zero rows act as one row, and a strap asked for no holes still gets one in the
    // middle. In the last case 0.5625 / 2 + 0.125 = 0.40625.
    const Case cases[] = {
        {{.kind = "Base plate", .holes_n = 6},
         {{0.75, 0.75}, {4, 0.75}, {7.25, 0.75}, {0.75, 7.25}, {4, 7.25}, {7.25, 7.25}}},
        {{.kind = "Base plate", .holes_n = 8},
         {{0.75, 0.75}, {4, 0.75}, {7.25, 0.75}, {0.75, 4}, {7.25, 4}, {0.75, 7.25}, {4, 7.25}, {7.25, 7.25}}},
        {{.kind = "Base plate", .holes_n = 2}, {{0.75, 4}, {7.25, 4}}},
        {{.kind = "Base plate", .holes_n = 0}, {{0.75, 4}, {7.25, 4}}},
        {{.kind = "Base plate", .holes_n = 5}, {{0.75, 4}, {7.25, 4}}},
        // Column by column, bottom to top.
        {kind("Flat plate - hole pattern"), {{0.75, 0.75}, {0.75, 7.25}, {7.25, 0.75}, {7.25, 7.25}}},
        {{.kind = "Flat plate - hole pattern", .rows = 0, .cols = 3}, {{0.75, 4}, {4, 4}, {7.25, 4}}},
        {kind("Strap / flat bar"), {{0.75, 4}, {third, 4}, {third + 6.5 / 3, 4}, {7.25, 4}}},
        {{.kind = "Strap / flat bar", .holes_n = 0}, {{4, 4}}},
        {{.kind = "Base plate", .edge = 0.5}, {{0.5, 0.5}, {7.5, 0.5}, {0.5, 7.5}, {7.5, 7.5}}},
        // Raised to keep 1/8 of metal past the hole.
        {{.kind = "Base plate", .edge = 0.3},
         {{0.40625, 0.40625}, {7.59375, 0.40625}, {0.40625, 7.59375}, {7.59375, 7.59375}}},
    };
    for (const Case& c : cases) {
        const auto [ents, info] = make_bracket(c.spec);
        EXPECT_TRUE(same_points(centres(ents), c.want, 1e-12)) << c.spec.kind << " " << c.spec.holes_n;
        EXPECT_EQ(info.holes, static_cast<int>(c.want.size())) << c.spec.kind;
    }
}

TEST(Bracket, SlottedStrapMovesItsSlotsInFromTheEnds) {
    const auto [ents, info] = make_bracket(kind("Slotted strap (adjustable)"));
    EXPECT_EQ(info.edge, 1.23125);  // 0.5 + 0.28125 + 0.6 * 0.75
    EXPECT_EQ(info.holes, 4);
    EXPECT_TRUE(circles(ents).empty());
    const auto polys = outlines(ents);
    ASSERT_EQ(polys.size(), 5u);
    // The slot centres share what is left between the two end distances: 5.5375 / 3, or about
    // 1.846 from one to the next.
    const double step = (8 - 2 * 1.23125) / 3;
    for (int i = 0; i < 4; ++i) {
        // The plate outline is polys[0], so slot i is found one further on.
        const auto* slot = polys[static_cast<std::size_t>(i) + 1]->as<geom::Poly>();
        EXPECT_EQ(slot->cut, "inside");
        const base::Box b = slot->bbox();
        // 0.5625 wide, end-circle centres 0.5 either side of the slot's centre.
        EXPECT_NEAR((b.x0 + b.x1) / 2, 1.23125 + i * step, 1e-12) << i;
        // The first slot therefore runs from 0.45 to 2.0125, and the 0.45 of metal before it is
        // the 0.6 * 0.75 part of the edge distance.
        EXPECT_NEAR(b.x1 - b.x0, 1.0 + 0.5625, 1e-12);
        EXPECT_NEAR(b.y1 - b.y0, 0.5625, 1e-12);
        EXPECT_NEAR((b.y0 + b.y1) / 2, 4, 1e-12);
    }
}

TEST(Bracket, ColumnIsMarkedRightAfterTheOutline) {
    // A 4 inch column centred on the 8 inch plate spans 2 to 6 both ways. Its mark stays on MARK
    // even when the spec names another layer for the cut parts.
    const auto [ents, info] = make_bracket({.kind = "Base plate", .column = 4, .layer = "PLATE"});
    ASSERT_EQ(ents.size(), 6u);
    EXPECT_EQ(ents[0]->layer, "PLATE");
    EXPECT_EQ(ents[1]->layer, "MARK");
    EXPECT_TRUE(same_points(ents[1]->as<geom::Poly>()->pts, {{2, 2}, {6, 2}, {6, 6}, {2, 6}}));
    for (std::size_t i = 2; i < ents.size(); ++i) EXPECT_EQ(ents[i]->layer, "PLATE");
}

TEST(Bracket, GussetWithClipReliefsAndLighteningHole) {
    const auto [ents, info] = make_bracket(kind("Gusset"));
    ASSERT_EQ(ents.size(), 2u);
    const auto* outline = ents[0]->as<geom::Poly>();
    ASSERT_NE(outline, nullptr);
    // The corners are rounded to five decimals, hence the 1e-5 below. Measuring the distance to
    // the outline leaves the start point and direction free, while the size check rules out extra
    // vertices.
    const std::vector<Pt> corners = {{0.5, 0}, {7.52, 0}, {7.92181, 0.07819}, {0.07819, 7.92181}, {0, 7.52}, {0, 0.5}};
    ASSERT_EQ(outline->pts.size(), corners.size());
    // The inscribed radius is W * H / (W + H + hypotenuse) = 64 / 27.3137, about 2.343. The hole
    // sits at that circle's centre, r_in from both legs, with r_in as its diameter.
    for (const Pt want : corners) EXPECT_LT(off_outline(*outline, want), 1e-5) << want.x << ", " << want.y;
    // The lightening hole is as wide as the inscribed circle's radius.
    const double r_in = 64 / (16 + std::hypot(8.0, 8.0));
    const auto holes = circles(ents);
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_NEAR(holes[0]->c.x, 2.3431458, 1e-7);
    EXPECT_NEAR(holes[0]->c.y, r_in, 1e-12);
    EXPECT_NEAR(2 * holes[0]->r, r_in, 1e-12);
    // The lightening hole is not counted among the bolt holes.
    EXPECT_EQ(info.holes, 0);

    // Without clips the plain triangle of 8 * 8 / 2 = 32 remains. A 1.5 inch gusset, whose
    // inscribed radius is only about 0.44, gets no lightening hole, and neither does one with
    // holes_n at 0.
    const auto plain = make_bracket({.kind = "Gusset", .clip = 0});
    EXPECT_EQ(plain.entities[0]->as<geom::Poly>()->pts.size(), 3u);
    EXPECT_NEAR(region({plain.entities[0]}).area(), 32, 1e-9);
    EXPECT_EQ(circles(plain.entities).size(), 1u);
    EXPECT_TRUE(circles(make_bracket({.kind = "Gusset", .W = 1.5, .H = 1.5}).entities).empty());
    EXPECT_TRUE(circles(make_bracket({.kind = "Gusset", .holes_n = 0}).entities).empty());
}

TEST(Bracket, WeldTabHasARoundEndAroundItsHole) {
    const auto [ents, info] = make_bracket(kind("Weld tab (round end)"));
    ASSERT_EQ(ents.size(), 2u);
    const base::Box b = ents[0]->bbox();
    EXPECT_NEAR(b.x1 - b.x0, 8, 1e-9);
    EXPECT_NEAR(b.y1 - b.y0, 8, 1e-9);
    // The lower 8 by 4 rectangle gives 32 and the half circle of radius 4 on top gives PI * 16 /
    // 2. The hole shares that half circle's centre.
    EXPECT_NEAR(region({ents[0]}).area(), 32 + PI * 8, 3e-3);
    EXPECT_TRUE(same_points(centres(ents), {{4, 4}}));
    EXPECT_TRUE(info.warn.empty());
}

TEST(Bracket, WarningsInTheOrderTheyArise) {
    struct Case {
        BracketSpec spec;
        std::vector<std::string> want;
    };
    // Distances a hair under the minimum, here by 5e-7, do not warn, and neither does an edge of
    // 0. A 1/4" bolt gets a 0.3125 hole, printed as 0.312, which is smaller than a 0.375 plate but
    // not a 0.25 one. The 1 inch tab leaves 0.5 - 0.28125 = 0.21875 beside its hole.
    const Case cases[] = {
        {{.kind = "Base plate", .edge = 0.5}, {"edge distance 0.500\" is under the 0.750\" minimum for a 1/2\" bolt"}},
        // The asked distance is shown, not the raised one.
        {{.kind = "Base plate", .edge = 0.3}, {"edge distance 0.300\" is under the 0.750\" minimum for a 1/2\" bolt"}},
        {{.kind = "Base plate", .edge = 0.75 - 5e-7}, {}},
        {{.kind = "Base plate", .edge = 0.0}, {}},
        {{.kind = "Base plate", .bolt = "1/4\"", .thickness = 0.375},
         {"hole 0.312\" is smaller than the 0.375\" plate - plasma holes come out tapered; drill it or go bigger"}},
        {{.kind = "Base plate", .bolt = "1/4\"", .thickness = 0.25}, {}},
        {{.kind = "Weld tab (round end)", .W = 1, .edge = 0.5, .thickness = 0.75},
         {"edge distance 0.500\" is under the 0.750\" minimum for a 1/2\" bolt",
          "hole 0.562\" is smaller than the 0.750\" plate - plasma holes come out tapered; drill it or go bigger",
          "not much metal around the hole - make the tab wider"}},
        // An unknown kind builds nothing but still warns.
        {{.kind = "Shelf bracket", .edge = 0.5},
         {"edge distance 0.500\" is under the 0.750\" minimum for a 1/2\" bolt"}},
    };
    // Whole lists are compared, so an extra warning or a changed order fails too. In the failure
    // text, -1 stands for an edge that was not set.
    for (const Case& c : cases) {
        EXPECT_EQ(make_bracket(c.spec).info.warn, c.want) << c.spec.kind << " edge " << c.spec.edge.value_or(-1);
    }
    // The hole size comes from the bolt and fit, so it is filled in even when the kind is unknown.
    const auto unknown = make_bracket(kind("Shelf bracket"));
    EXPECT_TRUE(unknown.entities.empty());
    EXPECT_EQ(unknown.info.holes, 0);
    EXPECT_EQ(unknown.info.hole_d, 0.5625);
}

TEST(Bracket, CornerRadiusUpToFullyRoundEnds) {
    struct Case {
        BracketSpec spec;
        double area;  // of the outline, round where it may be a polygon of 64 sides to a circle
        double x1, y1;
    };
    // Radii are capped at half the shorter side. For 8 by 4 with radius 5 the cap is 2, leaving a
    // 4 by 4 middle and two half circles: 16 + PI * 4. A 6 by 6 plate becomes a full circle of
    // radius 3, and negative radii give square corners.
    const Case cases[] = {
        // Half the shorter side or more: the short ends are half circles.
        {{.kind = "Base plate", .W = 8, .H = 4, .radius = 2}, 16 + PI * 4, 8, 4},
        {{.kind = "Base plate", .W = 8, .H = 4, .radius = 5}, 16 + PI * 4, 8, 4},
        {{.kind = "Flat plate - hole pattern", .W = 3, .H = 6, .radius = 1.5}, 9 + PI * 2.25, 3, 6},
        {{.kind = "Flat plate - hole pattern", .W = 6, .H = 6, .radius = 6}, PI * 9, 6, 6},
        {{.kind = "Strap / flat bar", .W = 10, .H = 2, .radius = 5}, 16 + PI, 10, 2},
        {{.kind = "Slotted strap (adjustable)", .W = 10, .H = 2, .radius = 1}, 16 + PI, 10, 2},
        // Just under the limit the corners are quarter circles of that radius.
        {{.kind = "Strap / flat bar", .W = 10, .H = 2, .radius = 0.9}, 20 - (4 - PI) * 0.81, 10, 2},
        {{.kind = "Base plate", .radius = 0}, 64, 8, 8},
        {{.kind = "Base plate", .radius = -1}, 64, 8, 8},
    };
    for (const Case& c : cases) {
        const auto [ents, info] = make_bracket(c.spec);
        ASSERT_FALSE(ents.empty()) << c.spec.kind << " r " << c.spec.radius;
        ASSERT_EQ(ents[0]->type(), geom::EntityType::Poly) << c.spec.kind << " r " << c.spec.radius;
        // A polygon of 64 sides has about 0.16 percent less area than its circle, so the tolerance
        // of 0.2 percent of the area just admits it.
        EXPECT_NEAR(region({ents[0]}).area(), c.area, 0.002 * c.area) << c.spec.kind << " r " << c.spec.radius;
        const base::Box b = ents[0]->bbox();
        EXPECT_NEAR(b.x0, 0, 1e-6);
        EXPECT_NEAR(b.y0, 0, 1e-6);
        EXPECT_NEAR(b.x1, c.x1, 1e-6);
        EXPECT_NEAR(b.y1, c.y1, 1e-6);
        // Holes are circles or slot polylines depending on the kind. The 1 taken off is the plate
        // outline, itself a polyline.
        EXPECT_EQ(info.holes, static_cast<int>(circles(ents).size() + outlines(ents).size() - 1));
    }
}

TEST(Bracket, RefusesUnknownBoltsAndRunawayCounts) {
    EXPECT_THROW(make_bracket({.kind = "Base plate", .bolt = "9/16\""}), base::KeyError);
    // The bolt is looked up even for a kind that builds nothing, so a bad label, here one lacking
    // its inch mark, throws instead of giving an empty result.
    EXPECT_THROW(make_bracket({.kind = "Shelf bracket", .bolt = "1/2"}), base::KeyError);
    // A million holes from rows times columns, or 200000 along a strap, is refused with an error,
    // not cut down to a smaller count.
    EXPECT_THROW(make_bracket({.kind = "Flat plate - hole pattern", .rows = 1000, .cols = 1000}), base::ValueError);
    EXPECT_THROW(make_bracket({.kind = "Strap / flat bar", .holes_n = 200000}), base::ValueError);
    EXPECT_THROW(make_bracket({.kind = "Base plate", .W = std::nan("")}), base::ValueError);
}

}  // namespace
}  // namespace zorncad::generators::fabrication
