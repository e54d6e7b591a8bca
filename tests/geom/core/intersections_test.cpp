// Expected points that are not round numbers were computed with
// /usr/bin/python3 from the same formulas, so they hold to the last bit.
#include "geom/core/intersections.h"

#include <gtest/gtest.h>

#include <numbers>

namespace zorncad::geom {
namespace {

constexpr double pi = std::numbers::pi;
using Pts = std::vector<Pt>;

TEST(Intersections, LineLine) {
    struct Case {
        const char* name;
        LineSeg a, b;
        bool extend_a;
        Pts want;
    };
    // In the general case the crossing lies at -3.7 / -9 = 0.4111 of the way along a, so x = 0.1 +
    // 0.4111 * 2.6 = 1.1689. The ends have a little slack: on a segment of length 1, an overshoot
    // of 5e-10 still counts and 2e-9 does not. The returned point is not pulled back to the end.
    // Parallel, collinear and zero-length input gives no point, even where the segments overlap.
    const Case cases[] = {
        {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, false, {{1.0, 1.0}}},
        {"end to end", {{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, false, {{1.0, 0.0}}},
        {"general",
         {{0.1, 0.3}, {2.7, 1.9}},
         {{0.5, 2.2}, {1.9, -0.4}},
         false,
         {{1.168888888888889, 0.9577777777777778}}},
        {"inside the window", {{0, 0}, {1, 0}}, {{1.0000000005, -1}, {1.0000000005, 1}}, false, {{1.0000000005, 0.0}}},
        {"beyond the window", {{0, 0}, {1, 0}}, {{1.000000002, -1}, {1.000000002, 1}}, false, {}},
        {"a too short", {{0, 0}, {1, 0}}, {{2, -1}, {2, 1}}, false, {}},
        {"a extended", {{0, 0}, {1, 0}}, {{2, -1}, {2, 1}}, true, {{2.0, 0.0}}},
        {"b is never extended", {{2, -1}, {2, 1}}, {{0, 0}, {1, 0}}, true, {}},
        {"collinear overlap", {{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, false, {}},
        {"parallel", {{0, 0}, {2, 0}}, {{0, 1}, {2, 1}}, true, {}},
        {"zero length", {{0, 0}, {0, 0}}, {{-1, -1}, {1, 1}}, true, {}},
    };
    for (const Case& c : cases) {
        // The order of the arguments matters, because the extension applies to the first segment
        // alone.
        EXPECT_EQ(line_line(c.a, c.b, c.extend_a), c.want) << c.name;
    }
}

TEST(Intersections, LineCircle) {
    struct Case {
        const char* name;
        Pt p0, p1, c;
        double r;
        bool extend;
        Pts want;
    };
    // Hits come in the order met from p0 to p1. Starting at the centre, the hit at x = -1 lies
    // behind p0 and appears only when the line is extended. A tangent gives its point once, not
    // twice. In the last case the radius exceeds the line's height by just 1e-10, yet the two hits
    // are still 2.8e-5 apart and both are kept, larger x first since the travel is to the left.
    const Case cases[] = {
        {"through, in travel order", {-2, 0}, {2, 0}, {0, 0}, 1, false, {{-1.0, 0.0}, {1.0, 0.0}}},
        {"from the centre", {0, 0}, {2, 0}, {0, 0}, 1, false, {{1.0, 0.0}}},
        {"from the centre, extended", {0, 0}, {2, 0}, {0, 0}, 1, true, {{-1.0, 0.0}, {1.0, 0.0}}},
        {"tangent gives one point", {-2, 1}, {2, 1}, {0, 0}, 1, false, {{0.0, 1.0}}},
        {"zero length on the circle", {1, 0}, {1, 0}, {0, 0}, 1, true, {}},
        {"miss", {-2, 2}, {2, 2}, {0, 0}, 1, true, {}},
        {"general",
         {0.3, -1.7},
         {1.1, 2.9},
         {0.5, 0.25},
         1.3,
         false,
         {{0.41354400813926495, -1.0471219531992266}, {0.8565477349800013, 1.5001494761350063}}},
        {"backwards travel",
         {2, 1},
         {-2, 1},
         {0, 0},
         1.0000000001,
         false,
         {{1.4142136208761258e-05, 1.0}, {-1.4142136208761258e-05, 1.0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail::line_circle(c.p0, c.p1, c.c, c.r, c.extend), c.want) << c.name;
    }
}

TEST(Intersections, CircleCircle) {
    struct Case {
        const char* name;
        Pt c1;
        double r1;
        Pt c2;
        double r2;
        Pts want;
    };
    // Looking from c1 to c2 along +x, the right side is negative y, so that point comes first.
    // Circles that miss by 5e-10 still give one point, in the middle of the gap at 1.00000000025;
    // a gap of 1e-8 gives none. Identical circles share every point but return an empty list, as
    // do concentric ones.
    const Case cases[] = {
        {"right of c1->c2 first", {0, 0}, 1, {1, 0}, 1, {{0.5, -0.8660254037844386}, {0.5, 0.8660254037844386}}},
        {"general",
         {0.2, 0.1},
         1.5,
         {1.3, -0.8},
         0.9,
         {{0.5870050746713604, -1.3492160198461147}, {1.6971533411702235, 0.00763186143027339}}},
        {"touching outside", {0, 0}, 1, {2, 0}, 1, {{1.0, 0.0}}},
        {"touching inside", {0, 0}, 2, {1, 0}, 1, {{2.0, 0.0}}},
        {"missing by less than the slack", {0, 0}, 1, {2.0000000005, 0}, 1, {{1.00000000025, 0.0}}},
        {"apart", {0, 0}, 1, {2.00000001, 0}, 1, {}},
        {"identical", {0, 0}, 1, {0, 0}, 1, {}},
        {"concentric", {0, 0}, 1, {0, 0}, 2, {}},
        {"one inside the other", {0, 0}, 3, {0.5, 0}, 1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail::circle_circle(c.c1, c.r1, c.c2, c.r2), c.want) << c.name;
    }
}

TEST(Intersections, SegmentsOfEitherKind) {
    // An arc is given by centre, radius, start angle and signed sweep, not by an end angle. A
    // negative sweep runs clockwise.
    const ArcSeg upper_half{{0, 0}, 1, 0, pi};
    const ArcSeg quarter{{0, 0}, 1, 0, pi / 2};
    // The end angle, 7.0, lies past a full turn, so a hit at a small positive angle is found only
    // if angles are wrapped before they are compared.
    const ArcSeg across_zero{{0, 0}, 1, 5.5, 1.5};  // -0.78 to 0.72 rad
    const ArcSeg right{{0, 0}, 1, -1, 2};
    // The unit circles around (0, 0) and (1.5, 0) cross at (0.75, ±0.6614). Seen from this centre
    // the upper point is at angle 2.42, inside the span 2.3 to 2.8, and the lower one at 3.86,
    // outside it.
    const ArcSeg left_top{{1.5, 0}, 1, 2.3, 0.5};
    struct Case {
        const char* name;
        Seg a, b;
        Pts want;
    };
    // Hits are first found on full circles and must then lie on the sweep of each arc involved. A
    // line sets the order of the hits even when it is the second argument. In "neither" the
    // circles cross at (0.5, ±0.866): the upper point is missing from the second arc and the lower
    // one from the first, so nothing remains.
    const Case cases[] = {
        {"line-line", LineSeg{{0, 0}, {2, 2}}, LineSeg{{0, 2}, {2, 0}}, {{1.0, 1.0}}},
        {"line-arc keeps hits on the arc", LineSeg{{-2, 0.5}, {2, 0.5}}, quarter, {{0.8660254037844384, 0.5}}},
        {"arc-line the same", quarter, LineSeg{{-2, 0.5}, {2, 0.5}}, {{0.8660254037844384, 0.5}}},
        {"line-arc in travel order",
         LineSeg{{-2, 0.5}, {2, 0.5}},
         upper_half,
         {{-0.8660254037844386, 0.5}, {0.8660254037844384, 0.5}}},
        {"arc-line in travel order along the line",
         upper_half,
         LineSeg{{2, 0.5}, {-2, 0.5}},
         {{0.8660254037844386, 0.5}, {-0.8660254037844384, 0.5}}},
        {"hit exactly at the arc's start stays", LineSeg{{1, -1}, {1, 1}}, quarter, {{1.0, 0.0}}},
        {"arc across angle 0",
         LineSeg{{0.9, -2}, {0.9, 2}},
         across_zero,
         {{0.9, -0.4358898943540668}, {0.9, 0.4358898943540668}}},
        {"line misses the arc's sweep", LineSeg{{0, -2}, {0.9, 2}}, across_zero, {}},
        {"arc-arc, both points",
         right,
         ArcSeg{{1.5, 0}, 1, pi - 0.9, 1.8},
         {{0.75, -0.6614378277661477}, {0.75, 0.6614378277661477}}},
        {"arc-arc, second arc filters", right, left_top, {{0.75, 0.6614378277661477}}},
        {"arc-arc, clockwise first arc", ArcSeg{{0, 0}, 1, 1, -2}, left_top, {{0.75, 0.6614378277661477}}},
        {"arc-arc, first arc filters", left_top, right, {{0.75, 0.6614378277661477}}},
        {"arc-arc, neither", upper_half, ArcSeg{{1, 0}, 1, -pi, pi / 2}, {}},
    };
    for (const Case& c : cases) {
        // Doubles are compared exactly, so the last digits of the expected points depend on the
        // direction of the line, as the two travel order cases show.
        EXPECT_EQ(seg_intersections(c.a, c.b), c.want) << c.name;
    }
}

TEST(Intersections, SegmentListsKeepDuplicatesAtJoints) {
    const std::vector<Seg> vee{LineSeg{{0, 0}, {1, 1}}, LineSeg{{1, 1}, {2, 0}}};
    const std::vector<Seg> bar{LineSeg{{0, 1}, {2, 1}}};
    // The bar passes through the joint at (1, 1), where one segment ends and the next begins. Each
    // of them reports the point, and the list is not thinned out, so code that counts crossings
    // must allow for this.
    EXPECT_EQ(segs_intersections(vee, bar), (Pts{{1.0, 1.0}, {1.0, 1.0}}));
    EXPECT_TRUE(segs_intersections({}, bar).empty());
}

TEST(Intersections, SegmentListsSkipPairsWhoseBoxesAreApart) {
    // The window of a 1000-inch segment reaches 1e-6 beyond its end, but the
    // boxes are 5e-7 apart, more than the 1e-7 pad: the pair is never tested.
    const LineSeg longer{{0, 0}, {1000, 0}};
    const LineSeg beyond{{1000.0000005, -1}, {1000.0000005, 1}};
    // Shows first that the pair does meet when tested directly. The empty list below can then come
    // only from the box check.
    ASSERT_EQ(seg_intersections(longer, beyond), (Pts{{1000.0000005, 0.0}}));
    EXPECT_TRUE(segs_intersections({longer}, {beyond}).empty());
    // Within the pad the pair is tested.
    const LineSeg close{{1000.00000005, -1}, {1000.00000005, 1}};
    // The gap is now 5e-8, less than the pad of 1e-7, so the boxes touch and the hit just past the
    // segment's end is found.
    EXPECT_EQ(segs_intersections({longer}, {close}).size(), 1u);
}

}  // namespace
}  // namespace zorncad::geom
