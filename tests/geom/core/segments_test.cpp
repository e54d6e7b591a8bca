// The line segment and the segment protocol on `Seg`. Expected values that
// are not round numbers were computed with /usr/bin/python3 from the same
// formulas, so they hold to the last bit.
#include "geom/core/segments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <variant>

namespace zorncad::geom {
namespace {

constexpr double pi = std::numbers::pi;

// The 3-4-5 triangle gives a length of exactly 5 and the unit direction (0.6, 0.8), which is why
// plain equality works for the points and tangents here.
TEST(LineSeg, ProtocolOnThe345Segment) {
    const LineSeg s{{0, 0}, {3, 4}};
    EXPECT_EQ(s.start(), (Pt{0, 0}));
    EXPECT_EQ(s.end(), (Pt{3, 4}));
    EXPECT_EQ(s.length(), 5.0);
    EXPECT_EQ(s.point_at_len(2.5), (Pt{1.5, 2.0}));
    EXPECT_EQ(s.mid(), (Pt{1.5, 2.0}));
    // Distances are not clamped: the line extends.
    EXPECT_EQ(s.point_at_len(-5), (Pt{-3.0, -4.0}));
    EXPECT_EQ(s.point_at_len(10), (Pt{6.0, 8.0}));
    EXPECT_EQ(s.tangent_start(), (Pt{0.6, 0.8}));
    EXPECT_EQ(s.tangent_end(), (Pt{0.6, 0.8}));
    EXPECT_EQ(s.bulge(), 0.0);
    const std::vector<Pt> ends{{0.0, 0.0}, {3.0, 4.0}};
    // The tolerance changes nothing for a line: flattening gives its two ends.
    EXPECT_EQ(s.flatten(0.5), ends);
    EXPECT_EQ(s.flatten(), ends);
    EXPECT_EQ(s.reversed().p0, (Pt{3.0, 4.0}));
    EXPECT_EQ(s.reversed().p1, (Pt{0.0, 0.0}));
}

// Unlike point_at_len, a projection stays on the segment. For (3, 0) the length along is 3 * 0.6 =
// 1.8 and the distance 3 * 0.8 = 2.4. (6, 8) would land at 10, is held at 5, and its distance is
// then measured from the end point.
TEST(LineSeg, ProjectClampsToTheEnds) {
    const LineSeg s{{0, 0}, {3, 4}};
    struct Case {
        Pt p;
        double distance, along;
    };
    const Case cases[] = {
        {{3, 0}, 2.4, 1.7999999999999998},
        {{0, 5}, 3.0, 4.0},
        {{6, 8}, 5.0, 5.0},    // beyond the end
        {{-3, -4}, 5.0, 0.0},  // before the start
    };
    for (const Case& c : cases) {
        const Projection pr = s.project(c.p);
        EXPECT_EQ(pr.distance, c.distance) << c.p.x << "," << c.p.y;
        EXPECT_EQ(pr.along, c.along) << c.p.x << "," << c.p.y;
    }
}

// Both lengths go through the unclamped position rule, so -5..10 gives a longer segment than the
// source, 2..1 swaps the ends, and 2..2 gives a zero-length segment rather than nothing.
TEST(LineSeg, SubExtendsAndRunsBackwards) {
    const LineSeg s{{0, 0}, {3, 4}};
    struct Case {
        double d0, d1;
        Pt p0, p1;
    };
    const Case cases[] = {
        {1, 2, {0.6000000000000001, 0.8}, {1.2000000000000002, 1.6}},
        {2, 1, {1.2000000000000002, 1.6}, {0.6000000000000001, 0.8}},
        {-5, 10, {-3.0, -4.0}, {6.0, 8.0}},
        {2, 2, {1.2000000000000002, 1.6}, {1.2000000000000002, 1.6}},
    };
    for (const Case& c : cases) {
        const LineSeg piece = s.sub(c.d0, c.d1);
        EXPECT_EQ(piece.p0, c.p0) << c.d0 << ".." << c.d1;
        EXPECT_EQ(piece.p1, c.p1) << c.d0 << ".." << c.d1;
    }
}

// With zero length there is no direction to divide out: the tangent becomes (0, 0) and a
// projection measures from p0, so (4, 5) is 5 away from (1, 1). Flattening still returns both
// ends, equal as they are.
TEST(LineSeg, DegenerateSegments) {
    const LineSeg point{{1, 1}, {1, 1}};
    EXPECT_EQ(point.tangent_start(), (Pt{0.0, 0.0}));
    EXPECT_EQ(point.tangent_end(), (Pt{0.0, 0.0}));
    EXPECT_EQ(point.project({4, 5}).distance, 5.0);
    EXPECT_EQ(point.project({4, 5}).along, 0.0);
    EXPECT_EQ(point.point_at_len(7), (Pt{1.0, 1.0}));
    EXPECT_EQ(point.flatten(), (std::vector<Pt>{{1, 1}, {1, 1}}));
    EXPECT_EQ(point.bbox(), (Box{1, 1, 1, 1}));

    // Shorter than EPS: positions fall back to p0, the tangent is still a unit.
    const LineSeg tiny{{0, 0}, {5e-10, 0}};
    EXPECT_EQ(tiny.point_at_len(1), (Pt{0.0, 0.0}));
    EXPECT_EQ(tiny.tangent_start(), (Pt{1.0, 0.0}));
    // Projection uses the same fallback: the distance to (1, 1) is taken from p0 and the length
    // along is 0.
    EXPECT_EQ(tiny.project({1, 1}).distance, std::sqrt(2.0));
    EXPECT_EQ(tiny.project({1, 1}).along, 0.0);
}

TEST(LineSeg, BboxAndTransform) {
    EXPECT_EQ((LineSeg{{3, 4}, {0, -1}}.bbox()), (Box{0.0, -1.0, 3.0, 4.0}));
    // A mirror keeps the order of the ends; a shear is accepted.
    const LineSeg s{{1, 2}, {4, 3}};
    const LineSeg m = s.transformed(Affine::mirror({0, 0}, {1, 0}));
    EXPECT_EQ(m.p0, (Pt{1.0, -2.0}));
    EXPECT_EQ(m.p1, (Pt{4.0, -3.0}));
    // This shear maps x to x + 0.5 y and keeps y, so (1, 2) goes to (2, 2) and (4, 3) to (5.5, 3).
    // Mapping the two ends is enough, as an affine map keeps lines straight.
    const LineSeg sheared = s.transformed(Affine{1, 0, 0.5, 1});
    EXPECT_EQ(sheared.p0, (Pt{2.0, 2.0}));
    EXPECT_EQ(sheared.p1, (Pt{5.5, 3.0}));
}

// Runs the free functions on both alternatives of the variant. Equal index() values mean that
// cutting, reversing or turning a segment does not change its kind.
TEST(Seg, ProtocolKeepsTheKind) {
    const Seg line = LineSeg{{0, 0}, {2, 0}};
    const Seg arc = ArcSeg{{0, 0}, 1, 0, pi / 2};
    EXPECT_EQ(kind(line), "L");
    EXPECT_EQ(kind(arc), "A");
    for (const Seg& s : {line, arc}) {
        // The range 0.1..0.5 lies inside both segments, whose lengths are 2 and pi / 2.
        EXPECT_EQ(sub(s, 0.1, 0.5).index(), s.index());
        EXPECT_EQ(reversed(s).index(), s.index());
        EXPECT_EQ(transformed(s, Affine::rotate(0.4, {1, 2})).index(), s.index());
        EXPECT_EQ(flatten(s).front(), start(s));
        // The first flattened point must equal the start exactly, while the last may differ from
        // the end by rounding.
        EXPECT_NEAR(flatten(s).back().x, end(s).x, 1e-15);
        EXPECT_NEAR(flatten(s).back().y, end(s).y, 1e-15);
        EXPECT_EQ(start(reversed(s)), end(s));
        EXPECT_EQ(length(s), std::visit([](const auto& g) { return g.length(); }, s));
        const Box b = bbox(s);
        // Not strictly less: the horizontal line has a box of zero height.
        EXPECT_LE(b.x0, b.x1);
        EXPECT_LE(b.y0, b.y1);
    }
    // With radius 1 a length of pi / 4 is also the angle pi / 4, so pt, which takes an angle, must
    // give the same point.
    EXPECT_EQ(point_at_len(arc, pi / 4), std::get<ArcSeg>(arc).pt(pi / 4));
    EXPECT_EQ(mid(line), (Pt{1.0, 0.0}));
    EXPECT_EQ(bulge(line), 0.0);
    EXPECT_EQ(tangent_end(arc), std::get<ArcSeg>(arc).tangent_end());
    EXPECT_EQ(project(line, {1, 1}).along, 1.0);
}

}  // namespace
}  // namespace zorncad::geom
