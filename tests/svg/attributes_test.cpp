/*
 * Feeds short attribute texts to the SVG parsers for transforms, lengths, view boxes and numbers,
 * and compares the results with values worked out by hand. The first three tests walk a table of
 * cases and print the failing text; parsers that can refuse input return an empty optional, so bad
 * text is checked by absence of a value.
 */
#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "svg/attributes.h"
#include "svg/number_scan.h"

namespace svg {
namespace {

TEST(Attributes, TransformListsMapPointsAsSvgDoes) {
    struct Case {
        const char* text;
        Pt in;
        Pt out;
    };
    // A positive angle turns +x towards +y. With a centre, the point is turned relative to it:
    // (6,5) less (5,5) is (1,0), which becomes (0,1) and lands on (5,6). A blank list is valid and
    // leaves points where they are.
    const std::vector<Case> cases = {
        {"translate(10)", {1, 2}, {11, 2}},
        {"translate(10, 5)", {1, 2}, {11, 7}},
        {"scale(2)", {1, 2}, {2, 4}},
        {"scale(2 3)", {1, 2}, {2, 6}},
        {"rotate(90)", {1, 0}, {0, 1}},
        {"rotate(90 5 5)", {6, 5}, {5, 6}},
        {"skewX(45)", {0, 1}, {1, 1}},
        {"skewY(45)", {1, 0}, {1, 1}},
        {"matrix(1 0 0 1 5 6)", {1, 1}, {6, 7}},
        // The rightmost transform applies first.
        {"translate(10,0) scale(2)", {1, 1}, {12, 2}},
        {"scale(2),translate(10,0)", {1, 1}, {22, 2}},
        {"  ", {3, 4}, {3, 4}},
    };
    for (const Case& c : cases) {
        const auto m = parse_transform(c.text);
        // Must stop the test on failure, since the next line dereferences the optional.
        ASSERT_TRUE(m) << c.text;
        const Pt p = m->apply(c.in);
        EXPECT_NEAR(p.x, c.out.x, 1e-12) << c.text;
        EXPECT_NEAR(p.y, c.out.y, 1e-12) << c.text;
    }
    for (const char* bad : {"translate(10", "foo(1)", "rotate(1 2)", "scale()", "translate(1,,2)"})
        EXPECT_FALSE(parse_transform(bad)) << bad;
}

TEST(Attributes, LengthsConvertUnitsAtThePixelsPerInch) {
    const LengthContext ctx{72.0, 200.0, 100.0};
    struct Case {
        const char* text;
        LengthAxis axis;
        std::optional<double> px;
    };
    // Percentages depend on the axis: 50% is 100 of the width 200 but 50 of the height 100, and
    // Other uses the diagonal over the root of two, about 158.1. "1e2" must read as an exponent,
    // not as a number with a unit.
    const std::vector<Case> cases = {
        {"10", LengthAxis::X, 10.0},       {"10px", LengthAxis::X, 10.0},
        {"1in", LengthAxis::X, 72.0},      {"25.4mm", LengthAxis::X, 72.0},
        {"2.54cm", LengthAxis::X, 72.0},   {"72pt", LengthAxis::X, 72.0},
        {"6pc", LengthAxis::X, 72.0},      {"1em", LengthAxis::X, 16.0},
        {"1e2", LengthAxis::X, 100.0},     {"50%", LengthAxis::X, 100.0},
        {"50%", LengthAxis::Y, 50.0},      {"100%", LengthAxis::Other, std::hypot(200.0, 100.0) / std::sqrt(2.0)},
        {" 3 ", LengthAxis::X, 3.0},       {"1foo", LengthAxis::X, std::nullopt},
        {"", LengthAxis::X, std::nullopt}, {"in", LengthAxis::X, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto v = parse_length(c.text, ctx, c.axis);
        ASSERT_EQ(v.has_value(), c.px.has_value()) << c.text;
        if (v) {
            EXPECT_NEAR(*v, *c.px, 1e-9) << c.text;
        }
    }
}

TEST(Attributes, ViewBoxFitsTheViewportByPreserveAspectRatio) {
    const ViewBox vb{10, 0, 100, 50};  // 2:1 box into a 100 x 100 viewport
    struct Case {
        const char* par;
        Pt corner;  // where (10,0), the box's top left, lands
        double scale_x;
        double scale_y;
    };
    // The width allows scale 1 and the height scale 2. Meet takes 1, leaving 50 of height to share
    // out: 0, 25 or 50 above the box. Slice takes 2, so the box is 200 wide and half the excess
    // 100 hangs out at the left, giving -50.
    const std::vector<Case> cases = {
        {"", {0, 25}, 1.0, 1.0},        {"xMidYMid meet", {0, 25}, 1.0, 1.0},
        {"xMinYMin", {0, 0}, 1.0, 1.0}, {"xMaxYMax meet", {0, 50}, 1.0, 1.0},
        {"none", {0, 0}, 1.0, 2.0},     {"xMidYMid slice", {-50, 0}, 2.0, 2.0},
    };
    for (const Case& c : cases) {
        const Matrix m = view_box_transform(vb, 100, 100, c.par);
        const Pt p = m.apply({10, 0});
        EXPECT_NEAR(p.x, c.corner.x, 1e-12) << c.par;
        EXPECT_NEAR(p.y, c.corner.y, 1e-12) << c.par;
        EXPECT_NEAR(m.a, c.scale_x, 1e-12) << c.par;
        EXPECT_NEAR(m.d, c.scale_y, 1e-12) << c.par;
    }
    EXPECT_FALSE(parse_view_box("0 0 0 10"));
    EXPECT_FALSE(parse_view_box("0 0 10"));
}

TEST(Attributes, NumberGrammarIsLocaleFreeAndStrict) {
    EXPECT_EQ(parse_number(".5"), 0.5);
    EXPECT_EQ(parse_number("-.5"), -0.5);
    EXPECT_EQ(parse_number("+2"), 2.0);
    EXPECT_EQ(parse_number("3."), 3.0);
    for (const char* bad : {"inf", "nan", "0x10", "1,5", "--1", "."}) EXPECT_FALSE(parse_number(bad)) << bad;
    // Separators are optional where a new number is evident: the minus ends 3, and a second point
    // ends -4.5 and starts .5.
    EXPECT_EQ(parse_number_list("1,2 3-4.5.5"), (std::vector<double>{1, 2, 3, -4.5, 0.5}));
}

}  // namespace
}  // namespace svg
