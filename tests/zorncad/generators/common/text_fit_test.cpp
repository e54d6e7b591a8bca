// Text lines fitted into a box and into a region: the letters stay inside,
// reach the limiting side, keep their relative sizes, and blank or empty
// input gives nothing.
#include "zorncad/generators/common/text_fit.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "../signs/sign_test_support.h"

namespace zorncad::generators::signs {
namespace {

using namespace testing;
using geom::Pt;

class FitTextLines : public SignTest {};
class FitIn : public SignTest {};

double height_of(const geom::Text& t) { return t.params->at("height").get<double>(); }

geom::Box ink(const common::Texts& texts) {
    const std::optional<geom::Region> r = geom::union_region({texts.begin(), texts.end()});
    return r ? r->bounds() : geom::Box{};
}

TEST_F(FitTextLines, BlankLinesVanishAndKeptTextIsNotTrimmed) {
    EXPECT_TRUE(common::fit_text_lines({}, FAMILY, STYLE, 10, 5).empty());
    EXPECT_TRUE(common::fit_text_lines({{"", 1}, {" \t ", 2}}, FAMILY, STYLE, 10, 5).empty());
    const common::Texts one = common::fit_text_lines({{" ", 3}, {" A ", 1}, {"", 1}}, FAMILY, STYLE, 10, 5);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->params->at("text"), " A ");
    EXPECT_EQ(one[0]->params->at("align"), "center");
    EXPECT_EQ(one[0]->params->at("family"), FAMILY);
    EXPECT_EQ(one[0]->layer, "CUT");
}

TEST_F(FitTextLines, HeightLimitedStackFillsTheBoxTopToBottom) {
    // Weights 2 and 1 with the default gap: the stack is 3.36 units of scale.
    const common::Texts texts = common::fit_text_lines({{"HI", 2}, {"HIH", 1}}, FAMILY, STYLE, 100, 6.72);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NEAR(height_of(*texts[0]), 4, 1e-12);
    EXPECT_NEAR(height_of(*texts[1]), 2, 1e-12);
    EXPECT_NEAR(texts[0]->M.f, 2.72, 1e-12);  // first baseline: its capital top is the box top
    EXPECT_NEAR(texts[1]->M.f, 0, 1e-12);     // second baseline on the box bottom
    EXPECT_EQ(texts[0]->M.e, 50);
    const geom::Box b = ink(texts);
    EXPECT_NEAR(b.y0, 0, 1e-5);
    EXPECT_NEAR(b.y1, 6.72, 1e-5);
    EXPECT_GT(b.x0, 0);
    EXPECT_LT(b.x1, 100);
    EXPECT_NEAR((b.x0 + b.x1) / 2, 50, 0.05);
}

TEST_F(FitTextLines, WidthLimitedLineSpansTheBoxAndIsCentredUpAndDown) {
    const common::Texts texts = common::fit_text_lines({{"WIDE LINE OF TEXT", 1}}, FAMILY, STYLE, 10, 100);
    ASSERT_EQ(texts.size(), 1u);
    // The ink is as wide as the box; across, the layout's own centring places it.
    const geom::Box b = ink(texts);
    EXPECT_NEAR(b.x1 - b.x0, 10, 1e-5);
    EXPECT_NEAR((b.x0 + b.x1) / 2, 5, 0.01);
    const double h = height_of(*texts[0]);
    EXPECT_LT(h, 100);
    EXPECT_NEAR(texts[0]->M.f, 50 - h / 2, 1e-12);
}

TEST_F(FitTextLines, LetterSpacingGrowsWithTheLineAndStillSpansTheBox) {
    // "II" is two stems and one gap: spacing 0.5 of the capital height adds
    // half a height to the line's ink at any size, so the fit is smaller.
    const common::Texts plain = common::fit_text_lines({{"II", 1}}, FAMILY, STYLE, 10, 100);
    const common::Texts spaced = common::fit_text_lines({{"II", 1}}, FAMILY, STYLE, 10, 100, 0.18, std::nullopt, 0.5);
    ASSERT_EQ(spaced.size(), 1u);
    const double h0 = height_of(*plain[0]), h = height_of(*spaced[0]);
    EXPECT_NEAR(ink(spaced).x1 - ink(spaced).x0, 10, 1e-5);
    EXPECT_NEAR(10 / h, 10 / h0 + 0.5, 1e-6) << "the ink is as many heights wider as the spacing asks";
}

TEST_F(FitTextLines, HeightCapGapAndWeightlessLines) {
    const common::Texts capped = common::fit_text_lines({{"H", 2}, {"I", 1}}, FAMILY, STYLE, 100, 50, 0.18, 1.0);
    EXPECT_NEAR(height_of(*capped[0]), 1.0, 1e-12);  // the tallest line
    EXPECT_NEAR(height_of(*capped[1]), 0.5, 1e-12);
    // A cap of 0 is no cap.
    EXPECT_NEAR(height_of(*common::fit_text_lines({{"H", 1}}, FAMILY, STYLE, 100, 5, 0.18, 0.0)[0]), 5, 1e-12);

    const common::Texts touching = common::fit_text_lines({{"H", 1}, {"H", 1}}, FAMILY, STYLE, 100, 4, 0.0);
    EXPECT_NEAR(touching[0]->M.f, 2, 1e-12);
    EXPECT_NEAR(touching[1]->M.f, 0, 1e-12);

    const common::Texts zero = common::fit_text_lines({{"H", 1}, {"I", 0}}, FAMILY, STYLE, 100, 1.18);
    ASSERT_EQ(zero.size(), 2u);
    EXPECT_EQ(height_of(*zero[1]), 0);
    EXPECT_NEAR(height_of(*zero[0]), 1, 1e-12);
}

TEST_F(FitTextLines, WeightsMustBeSizes) {
    for (const common::TextLines& lines :
         std::vector<common::TextLines>{{{"A", 0}, {"B", 0}}, {{"A", -1}, {"B", 2}}, {{"A", NAN}}, {{"A", INFINITY}}}) {
        EXPECT_THROW(common::fit_text_lines(lines, FAMILY, STYLE, 10, 5), base::ValueError);
    }
    // Blank lines are dropped before their sizes are looked at.
    EXPECT_TRUE(common::fit_text_lines({{" ", -1}}, FAMILY, STYLE, 10, 5).empty());
}

TEST_F(FitIn, TextThatFitsStaysWhereTheBoxFitPutsIt) {
    const geos::Geometry region = geos::box(2, 3, 12, 5);
    const common::Texts texts = common::detail::_fit_in({{"HI", 1}}, region, FAMILY, STYLE).texts;
    const common::Texts boxed = common::fit_text_lines({{"HI", 1}}, FAMILY, STYLE, 10, 2);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->M.e, boxed[0]->M.e + 2);
    EXPECT_EQ(texts[0]->M.f, boxed[0]->M.f + 3);
    EXPECT_EQ(texts[0]->M.a, 1.0);
}

TEST_F(FitIn, TextIsShrunkOntoTheMiddleUntilItLiesInside) {
    struct Case {
        const char* name;
        geos::Geometry region;
    };
    std::vector<Case> cases;
    // Narrower at the bottom than its box.
    cases.push_back({"triangle", geos::polygon(std::vector<Pt>{{0, 0}, {10, 0}, {5, 8}})});
    // A ring whose centroid lies in the hole: centred on a point of the ring instead.
    cases.push_back({"ring", geos::buffer(geos::point({5, 5}), 5)});
    cases.back().region = geos::difference(cases.back().region, geos::buffer(geos::point({5, 5}), 3));
    // Descenders of a box fit to the full height stick out below a rectangle.
    cases.push_back({"rectangle", geos::box(0, 0, 20, 2)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const common::Lettering fitted = common::detail::_fit_in({{"Spring", 1}, {"gala", 1}}, c.region, FAMILY, STYLE);
        const common::Texts& texts = fitted.texts;
        ASSERT_EQ(texts.size(), 2u);
        const std::optional<geom::Region> letters = geom::union_region({texts.begin(), texts.end()});
        ASSERT_TRUE(letters);
        // The outline handed back is the weld of the texts as placed.
        ASSERT_TRUE(fitted.outline);
        EXPECT_NEAR(geos::sym_difference(*letters, *fitted.outline).area(), 0, 1e-9);
        EXPECT_TRUE(geos::contains(geos::buffer(c.region, 1e-6), *letters));
        const geom::Box b = letters->bounds();
        const Pt anchor = *common::inside_point(c.region);
        EXPECT_NEAR((b.x0 + b.x1) / 2, anchor.x, 1e-6);
        EXPECT_NEAR((b.y0 + b.y1) / 2, anchor.y, 1e-6);
        EXPECT_LT(texts[0]->M.a, 1.0);
        EXPECT_NEAR(texts[0]->M.a / texts[1]->M.a, 1.0, 1e-12);  // one block, one scale
    }
}

TEST_F(FitIn, ARegionTooNarrowForAnyLetterStopsAfterSixtyShrinks) {
    const geos::Geometry hoop =
        geos::difference(geos::buffer(geos::point({0, 0}), 5), geos::buffer(geos::point({0, 0}), 4.99));
    const common::Texts texts = common::detail::_fit_in({{"WIDE", 1}}, hoop, FAMILY, STYLE).texts;
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0]->M.scale_factor(), std::pow(0.95, 60), 1e-12);
}

TEST_F(FitIn, NothingToFitGivesNothing) {
    EXPECT_TRUE(common::detail::_fit_in({{"A", 1}}, geos::empty_polygon(), FAMILY, STYLE).texts.empty());
    EXPECT_TRUE(common::detail::_fit_in({{"A", 1}}, geos::empty_multipolygon(), FAMILY, STYLE).texts.empty());
    EXPECT_TRUE(common::detail::_fit_in({{" ", 1}}, geos::box(0, 0, 5, 5), FAMILY, STYLE).texts.empty());
    // Text without any outline is returned as the box fit placed it.
    const common::Texts blank_glyphs =
        common::detail::_fit_in({{"\u200b", 1}}, geos::box(0, 0, 5, 5), FAMILY, STYLE).texts;
    ASSERT_EQ(blank_glyphs.size(), 1u);
    EXPECT_EQ(blank_glyphs[0]->M.a, 1.0);
}

}  // namespace
}  // namespace zorncad::generators::signs
