/*
 * Measures and cuts up whole paths, given as ordered lists of line and arc segments with no object
 * around them. Positions on a path are lengths from its start, so a slice, a projection and the
 * total length share one scale. The tests share three constant paths: an open corner, a square
 * closed by its coordinates, and a line-arc-line path that brings in a second segment kind. Most
 * expected values are compared exactly, so even a reordered sum in the tested code can show up as
 * a failure.
 */
#include "geom/core/paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <variant>

namespace zorncad::geom {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double inf = std::numeric_limits<double>::infinity();

// (0, 0) -> (10, 0) -> (10, 10), length 20.
const std::vector<Seg> P{LineSeg{{0, 0}, {10, 0}}, LineSeg{{10, 0}, {10, 10}}};
// Closed just because the last side ends where the first begins; there is no closed flag. Side k
// covers the lengths k to k + 1.
const std::vector<Seg> unit_square{LineSeg{{0, 0}, {1, 0}}, LineSeg{{1, 0}, {1, 1}}, LineSeg{{1, 1}, {0, 1}},
                                   LineSeg{{0, 1}, {0, 0}}};
// Line, half circle about (2, 1), line back: length 4 + pi.
const std::vector<Seg> mixed{LineSeg{{0, 0}, {2, 0}}, ArcSeg{{2, 1}, 1, -pi / 2, pi}, LineSeg{{2, 2}, {0, 2}}};

// Reduces segments to their end points so that tables can hold plain point pairs. The kind and the
// curve of an arc are lost here, which is why slices of `mixed` get their own test.
std::vector<std::pair<Pt, Pt>> ends_of(const std::vector<Seg>& segs) {
    std::vector<std::pair<Pt, Pt>> ends;
    for (const Seg& s : segs) {
        ends.emplace_back(start(s), end(s));
    }
    return ends;
}

TEST(Paths, FlattenSegsDropsEachJoint) {
    EXPECT_EQ(flatten_segs(P), (std::vector<Pt>{{0, 0}, {10, 0}, {10, 10}}));
    const std::vector<Pt> square = flatten_segs(unit_square);
    // Four sides give five points: the first start, then one end per side. The assertion stops the
    // test before front() and back() could run on an empty list.
    ASSERT_EQ(square.size(), 5u);
    EXPECT_EQ(square.front(), square.back());
    // Segments that do not touch are bridged, not compared.
    const std::vector<Seg> apart{LineSeg{{0, 0}, {1, 0}}, LineSeg{{5, 5}, {6, 5}}};
    // The start (5, 5) is missing from the result: a later segment adds its end but not its start,
    // even across a gap.
    EXPECT_EQ(flatten_segs(apart), (std::vector<Pt>{{0, 0}, {1, 0}, {6, 5}}));
    // 2 points of the first line, 12 more of the arc (tol 0.01), 1 more of the last line.
    EXPECT_EQ(flatten_segs(mixed, 0.01).size(), 2u + 12u + 1u);
    EXPECT_TRUE(flatten_segs({}).empty());
}

TEST(Paths, LengthAndBox) {
    EXPECT_EQ(segs_len({}), 0.0);
    EXPECT_EQ(segs_len(P), 20.0);
    EXPECT_EQ(segs_len(mixed), 7.141592653589793);
    // The box of nothing is inverted, with minima at +inf and maxima at -inf, so a min/max union
    // with another box gives that other box back.
    EXPECT_EQ(segs_bbox({}), (Box{inf, inf, -inf, -inf}));
    EXPECT_TRUE(segs_bbox({}).empty());
    EXPECT_EQ(segs_bbox(P), (Box{0, 0, 10, 10}));
    // The arc's rightmost point comes from the arc's own box, not from flattening.
    EXPECT_EQ(segs_bbox(mixed), (Box{0, 0, 3, 2}));
}

// On P the joint lies at length 10 and the end at 20. The range is clipped to 0..20, and a
// reversed range gives nothing, whereas LineSeg::sub accepts one and runs backwards.
TEST(Paths, PathSlice) {
    struct Case {
        const char* name;
        double s0, s1;
        std::vector<std::pair<Pt, Pt>> want;
    };
    // A leftover shorter than 1e-9 in the next segment is dropped, so 10 + 5e-10 ends at the
    // joint. With 10 + 2e-9 the second piece stays, and its odd end value is what remains once the
    // rounded sum has 10 taken off again.
    const Case cases[] = {
        {"across the joint", 5, 15, {{{5, 0}, {10, 0}}, {{10, 0}, {10, 5}}}},
        {"the joint gives no zero-length piece", 10, 20, {{{10, 0}, {10, 10}}}},
        {"empty range", 7, 7, {}},
        {"reversed range", 8, 3, {}},
        {"clipped by the path", -5, 100, {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}},
        {"overshoot within 1e-9 dropped", 0, 10 + 5e-10, {{{0, 0}, {10, 0}}}},
        {"overshoot beyond 1e-9 kept", 0, 10 + 2e-9, {{{0, 0}, {10, 0}}, {{10, 0}, {10, 2.000000165480742e-09}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ends_of(path_slice(P, c.s0, c.s1)), c.want) << c.name;
    }
}

// path_slice does not wrap round, so a range over the start of a closed path takes two calls,
// joined in travel order. Here 3.5..4 is the lower half of the last side and 0..0.5 the first half
// of the first.
TEST(Paths, PathSliceAcrossTheStartOfAClosedPath) {
    // From 3.5 on to 0.5: the slice to the end followed by the slice from 0.
    std::vector<Seg> piece = path_slice(unit_square, 3.5, segs_len(unit_square));
    const std::vector<Seg> tail = path_slice(unit_square, 0, 0.5);
    piece.insert(piece.end(), tail.begin(), tail.end());
    const std::vector<std::pair<Pt, Pt>> want{{{0, 0.5}, {0, 0}}, {{0, 0}, {0.5, 0}}};
    EXPECT_EQ(ends_of(piece), want);
}

// The range 1..4 takes 1 from the line (length 2) and 2 from the arc. With radius 1, length 2 is a
// sweep of 2 radians, and the start angle stays -pi / 2 because the cut falls inside the arc.
TEST(Paths, PathSliceKeepsKinds) {
    const std::vector<Seg> piece = path_slice(mixed, 1, 4);
    ASSERT_EQ(piece.size(), 2u);
    ASSERT_TRUE(std::holds_alternative<LineSeg>(piece[0]));
    ASSERT_TRUE(std::holds_alternative<ArcSeg>(piece[1]));
    EXPECT_EQ(std::get<LineSeg>(piece[0]).p0, (Pt{1, 0}));
    const ArcSeg& arc = std::get<ArcSeg>(piece[1]);
    EXPECT_EQ(arc.c, (Pt{2, 1}));
    EXPECT_EQ(arc.a0, -pi / 2);
    EXPECT_EQ(arc.sw, 2.0);
}

// (10, 5) lies 5 up the second segment, so it maps to 10 + 5 = 15. An offset of 5e-7 still counts
// as on the path and 2e-6 does not. Dropped points leave no gap, so results cannot be matched to
// inputs by index.
TEST(Paths, PathPositions) {
    const std::vector<Pt> pts{{5, 0}, {10, 5}, {3, 3}, {10, 0}, {5, 5e-7}, {5, 2e-6}, {12, 0}};
    // Off-path points drop out; the joint maps through the earlier segment.
    EXPECT_EQ(path_positions(P, pts), (std::vector<double>{5.0, 15.0, 10.0, 5.0}));
    // Results follow the order of the input, not of the path: a quarter turn gives 2 + pi / 2, (1,
    // 2) gives 2 + pi + 1, and the joint (2, 2) gives 2 + pi.
    EXPECT_EQ(path_positions(mixed, {{3, 1}, {1, 2}, {2, 2}}),
              (std::vector<double>{3.5707963267948966, 6.141592653589793, 5.141592653589793}));
    EXPECT_TRUE(path_positions({}, {{0, 0}}).empty());
}

// The pad is the largest gap that still counts as overlap, limit included: a gap of 0.5 passes
// with 0.5 but not with 0.49. A negative pad asks for real overlap, so boxes sharing 1 on both
// axes pass at -0.5 and fail at -1.5. An empty box overlaps nothing, however large the pad.
TEST(Paths, BboxOverlap) {
    const Box empty;
    struct Case {
        const char* name;
        Box b1, b2;
        double pad;
        bool want;
    };
    const Case cases[] = {
        {"touching", {0, 0, 1, 1}, {1, 0, 2, 1}, 0, true},
        {"apart", {0, 0, 1, 1}, {1.5, 0, 2, 1}, 0, false},
        {"apart, small pad", {0, 0, 1, 1}, {1.5, 0, 2, 1}, 0.49, false},
        {"gap equal to pad", {0, 0, 1, 1}, {1.5, 0, 2, 1}, 0.5, true},
        {"apart on y only", {0, 0, 1, 1}, {0, 2, 1, 3}, 0, false},
        {"negative pad, enough overlap", {0, 0, 2, 2}, {1, 1, 3, 3}, -0.5, true},
        {"negative pad, too little overlap", {0, 0, 2, 2}, {1, 1, 3, 3}, -1.5, false},
        {"empty first", empty, {0, 0, 1, 1}, 0, false},
        {"empty second", {0, 0, 1, 1}, empty, 0, false},
        {"empty with a pad", empty, {0, 0, 1, 1}, 1e6, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bbox_overlap(c.b1, c.b2, c.pad), c.want) << c.name;
    }
}

}  // namespace
}  // namespace zorncad::geom
