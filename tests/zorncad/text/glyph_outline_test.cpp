/*
 * Checks the step from QPainterPath outlines to point rings. path_rings gets hand-built paths
 * whose rings are compared point for point, then letters from a real font, where ring count,
 * opposite winding and upward y are checked instead. flatten_cubic is tested for closeness to the
 * curve and for its stop at a fixed depth, and signed_area for its sign, which the font test then
 * uses to tell a contour from its counter.
 */
#include "zorncad/text/glyph_outline.h"

#include "zorncad/text/fonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zorncad::text {
namespace {

using Pts = std::vector<base::Pt>;

TEST(PathRings, WalksSubpathsIntoYUpRings) {
    struct Case {
        std::string name;
        QPainterPath path;
        std::vector<Pts> rings;
    };
    QPainterPath closed_triangle;
    closed_triangle.moveTo(0, 0);
    closed_triangle.lineTo(2, 0);
    closed_triangle.lineTo(2, 3);
    closed_triangle.lineTo(0, 0);

    QPainterPath open_triangle;
    open_triangle.moveTo(0, 0);
    open_triangle.lineTo(2, 0);
    open_triangle.lineTo(2, 3);

    // Dropping the repeated start leaves (0, 0) and (1, 0), too few for a ring, so the subpath
    // gives nothing.
    QPainterPath back_and_forth;
    back_and_forth.moveTo(0, 0);
    back_and_forth.lineTo(1, 0);
    back_and_forth.lineTo(0, 0);

    QPainterPath lone_move_then_triangle;
    lone_move_then_triangle.moveTo(9, 9);
    lone_move_then_triangle.moveTo(0, 0);
    lone_move_then_triangle.lineTo(1, 0);
    lone_move_then_triangle.lineTo(1, 1);

    QPainterPath straight_cubic;
    straight_cubic.moveTo(0, 0);
    straight_cubic.lineTo(0, 4);
    straight_cubic.cubicTo(1, 4, 3, 4, 4, 4);

    // The cubic starts and ends at (5, 0), so its chord has no length to measure against. The loop
    // is expected to collapse to its end, and (5, 0) then stands in the ring twice: repeated
    // neighbours are not merged.
    QPainterPath zero_chord_cubic;
    zero_chord_cubic.moveTo(0, 0);
    zero_chord_cubic.lineTo(5, 0);
    zero_chord_cubic.cubicTo(9, 9, -9, 9, 5, 0);
    zero_chord_cubic.lineTo(5, 5);

    QPainterPath two_subpaths;
    two_subpaths.addRect(0, 0, 1, 1);
    two_subpaths.addRect(5, 5, 1, 1);

    const std::vector<Case> cases = {
        {"closing point dropped", closed_triangle, {{{0, 0}, {2, 0}, {2, -3}}}},
        {"open subpath closed implicitly", open_triangle, {{{0, 0}, {2, 0}, {2, -3}}}},
        {"two points left", back_and_forth, {}},
        {"lone move-to dropped", lone_move_then_triangle, {{{0, 0}, {1, 0}, {1, -1}}}},
        {"straight cubic gives its end", straight_cubic, {{{0, 0}, {0, -4}, {4, -4}}}},
        {"zero-chord cubic gives its end", zero_chord_cubic, {{{0, 0}, {5, 0}, {5, 0}, {5, -5}}}},
        {"subpaths in order", two_subpaths, {{{0, 0}, {1, 0}, {1, -1}, {0, -1}}, {{5, -5}, {6, -5}, {6, -6}, {5, -6}}}},
        {"empty path", QPainterPath(), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(path_rings(c.path, 0.01), c.rings) << c.name;
    }
}

// Farthest distance of a flattened quarter circle's chords from the circle.
double worst_chord_error(const Pts& pts, base::Pt start, double r) {
    // The midpoint is where a chord between two points on a circle dips deepest below it. The
    // circle must be centred on the origin. `start` is passed in since flatten_cubic leaves it out
    // of its output.
    double worst = 0.0;
    base::Pt prev = start;
    for (const base::Pt& p : pts) {
        const base::Pt mid{(prev.x + p.x) / 2, (prev.y + p.y) / 2};
        worst = std::max(worst, r - std::hypot(mid.x, mid.y));
        prev = p;
    }
    return worst;
}

TEST(FlattenCubic, StaysWithinToleranceAndEndsOnTheEndPoint) {
    // Quarter circle of radius 100 as one cubic (its own error is ~0.027).
    const double k = 0.5522847498 * 100;
    for (double tol : {1.0, 0.1, 0.01}) {
        Pts out;
        detail::flatten_cubic({100, 0}, {100, k}, {k, 100}, {0, 100}, tol, out);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back(), (base::Pt{0, 100}));
        // The tolerance bounds the distance to the cubic, not to the circle, so 0.03 more covers
        // the cubic's own error.
        EXPECT_LT(worst_chord_error(out, {100, 0}, 100), tol + 0.03) << tol;
    }
}

TEST(FlattenCubic, ZeroToleranceStopsAtDepthSeventeen) {
    Pts out;
    // Large enough that no piece falls under the absolute flatness floor.
    detail::flatten_cubic({0, 0}, {0, 1e6}, {1e6, 1e6}, {1e6, 0}, 0.0, out);
    // Each split doubles the pieces and each piece adds one point, its end: 2^17 = 131072.
    EXPECT_EQ(out.size(), 131072u);
    EXPECT_EQ(out.back(), (base::Pt{1e6, 0}));
}

TEST(SignedArea, SignFollowsOrientation) {
    EXPECT_EQ(detail::signed_area({{0, 0}, {2, 0}, {2, 1}, {0, 1}}), 2.0);
    EXPECT_EQ(detail::signed_area({{0, 0}, {0, 1}, {2, 1}, {2, 0}}), -2.0);
    EXPECT_EQ(detail::signed_area({}), 0.0);
}

TEST(PathRings, LetterOutlinesFromAFont) {
    const QFont font = make_font("Liberation Sans", "Regular");
    QPainterPath o;
    o.addText(0, 0, font, "O");
    const auto o_rings = path_rings(o, 0.05);
    ASSERT_EQ(o_rings.size(), 2u);  // outer contour and counter
    EXPECT_NE(std::signbit(detail::signed_area(o_rings[0])), std::signbit(detail::signed_area(o_rings[1])));

    QPainterPath h;
    h.addText(0, 0, font, "H");
    const auto h_rings = path_rings(h, 0.05);
    ASSERT_EQ(h_rings.size(), 1u);
    // Qt draws letters above the baseline at negative y. Without the flip `top` would stay 0.
    double top = 0.0;
    for (const base::Pt& p : h_rings[0]) top = std::max(top, p.y);
    EXPECT_GT(top, 100.0);  // y points up: the letter stands above its baseline
}

}  // namespace
}  // namespace zorncad::text
