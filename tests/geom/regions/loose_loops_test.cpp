// Open paths that close a loop together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "geom/regions/loose_loops.h"

namespace zorncad::geom {
namespace {

using base::Pt;

// The pieces of a square from (x, y), side 1, one per side, each turned
// around when `flip` says so for its side.
std::vector<LoosePiece> square(double x, double y, unsigned flip = 0) {
    const Pt c[] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
    std::vector<LoosePiece> sides;
    for (int i = 0; i < 4; ++i) {
        const Pt a = c[i], b = c[(i + 1) % 4];
        sides.push_back(flip >> i & 1 ? LoosePiece{b, a} : LoosePiece{a, b});
    }
    return sides;
}

Pt head(const LoosePiece& p, bool reversed) { return reversed ? p.first : p.last; }
Pt tail(const LoosePiece& p, bool reversed) { return reversed ? p.last : p.first; }

// Each member starts within the join tolerance of where the one before it
// ends, and the last ends within `closing` of where the first starts.
void expect_travels_round(const std::vector<LoosePiece>& pieces, const LooseLoop& loop, double closing) {
    for (std::size_t k = 0; k < loop.members.size(); ++k) {
        const LooseLoop::Member m = loop.members[k], next = loop.members[(k + 1) % loop.members.size()];
        const Pt a = head(pieces[m.piece], m.reversed), b = tail(pieces[next.piece], next.reversed);
        const bool last = k + 1 == loop.members.size();
        EXPECT_LE(std::hypot(a.x - b.x, a.y - b.y), last ? closing : LOOSE_JOIN_TOL) << "member " << k;
    }
}

TEST(LooseLoops, PlainLoopsCloseAndAnythingElseStaysOpen) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<LoosePiece> pieces;
        std::vector<std::size_t> loop_sizes;
        std::vector<bool> across_gap = {};  // one per loop when any is
        std::vector<std::uint32_t> knot_ends = {};
    };
    std::vector<LoosePiece> tee = square(0, 0);
    tee.push_back({{1, 1}, {2, 2}});
    // A square whose corner at the origin opens by `gap`.
    const auto open_square = [](double gap) {
        std::vector<LoosePiece> pieces = square(0, 0, 0b0110);
        for (LoosePiece& p : pieces) p.length = 1;
        pieces[3].last.y += gap;
        return pieces;
    };
    std::vector<LoosePiece> short_chain = open_square(0.015);
    for (LoosePiece& p : short_chain) p.length = 0.03;  // the gap is more than a tenth of it
    const LoosePiece arc{{0, 0}, {0.012, 0}, 3.0, false, 0.7}, line{{0, 0}, {0.012, 0}, 3.0, true};
    std::vector<LoosePiece> at_bound = square(0, 0, 0b1001);
    at_bound[0].first.x += 0.005;
    std::vector<LoosePiece> not_finite = square(0, 0);
    not_finite[2].first = {nan, 1};
    const std::vector<Case> cases = {
        {"a square, some sides drawn backwards", square(0, 0, 0b1010), {4}},
        {"one piece whose ends meet", {{{0, 0}, {0, 0.003}}, {{5, 5}, {6, 6}}}, {1}},
        {"three ends at a corner", tee, {}, {}, {3}},
        {"a gap just wider than the tolerance closes", open_square(0.0051), {4}, {true}},
        {"and one of four tolerances", open_square(0.02), {4}, {true}},
        {"but not a wider one", open_square(0.0201), {}},
        {"nor one over a tenth of the chain's length", short_chain, {}},
        {"one curved piece closes across its gap", {arc}, {1}, {true}},
        {"one straight line never does", {line}, {}},
        {"nor one whose ends meet", {{{0, 0}, {0, 0.003}, 0.003, true}}, {}},
        {"ends at the tolerance meet", at_bound, {4}},
        {"an end that is not a number", not_finite, {}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        const LooseJoins joins = loose_loops(c.pieces);
        std::vector<std::size_t> sizes;
        std::vector<bool> gaps;
        for (const LooseLoop& loop : joins.loops) {
            sizes.push_back(loop.members.size());
            gaps.push_back(loop.across_gap);
            expect_travels_round(c.pieces, loop, 4 * LOOSE_JOIN_TOL);
        }
        EXPECT_EQ(sizes, c.loop_sizes) << c.what;
        EXPECT_EQ(gaps, c.across_gap.empty() ? std::vector<bool>(sizes.size(), false) : c.across_gap) << c.what;
        std::vector<std::uint32_t> knots;
        for (const LooseKnot& knot : joins.knots) knots.push_back(knot.ends);
        EXPECT_EQ(knots, c.knot_ends) << c.what;
    }
}

// Pieces whose ends join in a loop of no area run there and back: they
// close nothing, and the pieces past the turn are copies of those before it.
// A loop with area, however its pieces run, is a loop.
TEST(LooseLoops, PiecesRunningBackAlongOthersAreCopiesNotLoops) {
    constexpr double PI = std::numbers::pi;
    const Pt a{0, 0}, m{1, 0}, b{2, 0};
    const LoosePiece ab{a, b, 2, true}, ba{b, a, 2, true}, am{a, m, 1, true}, mb{m, b, 1, true};
    // Half circles of radius 1 from a to b: over the top, and under.
    const auto half_circle = [](double a0, double sw) {
        const std::vector<Seg> arc{ArcSeg{{1, 0}, 1.0, a0, sw}};
        return loose_piece(arc);
    };
    const LoosePiece over = half_circle(PI, -PI), under = half_circle(PI, PI), over_back = half_circle(0, PI);
    // A bow tie: its lobes' areas cancel, far apart.
    const Pt p{0, 2}, q{2, 2};
    const std::vector<LoosePiece> bow_tie{{a, q, std::sqrt(8.0), true}, {q, b, 2, true}, {b, p, std::sqrt(8.0), true},
                                          {p, a, 2, true}};
    LoosePiece off = ba;  // a copy a little off the line: a sliver of 0.0002 in
    off.chord_area = 0.0002;
    off.straight = false;
    struct Case {
        const char* what;
        std::vector<LoosePiece> pieces;
        std::vector<std::size_t> loop_sizes;
        std::vector<std::uint32_t> copies;
    };
    const std::vector<Case> cases = {
        {"a line drawn twice", {ab, ab}, {}, {1}},
        {"and the copy drawn backwards", {ab, ba}, {}, {1}},
        {"a curve and its copy backwards", {over, over_back}, {}, {1}},
        {"a line drawn in two and its copy whole", {am, mb, ba}, {}, {2}},
        {"its copy first", {ba, am, mb}, {}, {1, 2}},
        {"a copy a little off the line", {ab, off}, {}, {1}},
        {"a circle drawn as two half circles", {over, under}, {2}, {}},
        {"a loop crossing itself whose lobes bound no area together", bow_tie, {4}, {}},
        {"a piece running out and back along itself alone", {{a, a, 4, false, 0.0}}, {}, {}},
    };
    for (const Case& c : cases) {
        const LooseJoins joins = loose_loops(c.pieces);
        std::vector<std::size_t> sizes;
        for (const LooseLoop& loop : joins.loops) sizes.push_back(loop.members.size());
        EXPECT_EQ(sizes, c.loop_sizes) << c.what;
        EXPECT_EQ(joins.copies, c.copies) << c.what;
    }
}

// The area a piece adds beyond its chord and its moment, from its points or
// its segments.
TEST(LooseLoops, APieceCarriesTheAreaBetweenItAndItsChord) {
    constexpr double PI = std::numbers::pi;
    const std::vector<Pt> hat{{0, 0}, {1, 1}, {2, 0}};
    const LoosePiece from_points = loose_piece(hat);
    EXPECT_DOUBLE_EQ(from_points.chord_area, -1.0) << "clockwise from its chord";
    EXPECT_NEAR(from_points.chord_moment.x, -1.0, 1e-12) << "the triangle's centroid, (1, 1/3)";
    EXPECT_NEAR(from_points.chord_moment.y, -1.0 / 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(from_points.length, 2 * std::sqrt(2.0));
    EXPECT_FALSE(from_points.straight);
    const std::vector<Seg> segs{LineSeg{{-2, 0}, {-1, 0}}, ArcSeg{{0, 0}, 1.0, PI, PI}, LineSeg{{1, 0}, {2, 0}}};
    const LoosePiece from_segs = loose_piece(segs);
    EXPECT_NEAR(from_segs.chord_area, PI / 2, 1e-12) << "a half circle under the line, anticlockwise";
    EXPECT_NEAR(from_segs.chord_moment.x, PI, 1e-12) << "the half disc's centroid, (0, -4/3pi), from (-2, 0)";
    EXPECT_NEAR(from_segs.chord_moment.y, -2.0 / 3.0, 1e-12);
    EXPECT_NEAR(from_segs.length, 2 + PI, 1e-12);
    EXPECT_EQ(from_segs.first, (Pt{-2, 0}));
    EXPECT_EQ(from_segs.last, (Pt{2, 0}));
}

TEST(LooseLoops, ThousandsOfShuffledSquaresAmongStrayLinesAreFoundWhole) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<LoosePiece> pieces;
    std::vector<int> square_of;
    for (int k = 0; k < 5000; ++k) {
        for (const LoosePiece& p : square(3.0 * (k % 100), 3.0 * (k / 100), gen() & 15)) {
            pieces.push_back(p);
            square_of.push_back(k);
        }
        const double x = 3.0 * (k % 100) + 1.5 + unit(gen), y = 3.0 * (k / 100) + 1.5 + unit(gen);
        pieces.push_back({{x, y}, {x + 0.2, y + 0.3}});  // a stray line between the squares
        square_of.push_back(-1);
    }
    std::vector<std::size_t> order(pieces.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), gen);
    std::vector<LoosePiece> shuffled;
    std::vector<int> owner;
    for (std::size_t i : order) {
        shuffled.push_back(pieces[i]);
        owner.push_back(square_of[i]);
    }

    // A long chain of short pieces running into a corner where three ends
    // meet: no loop, and its pieces are walked once, not once each.
    for (int k = 0; k < 20000; ++k) shuffled.push_back({{-1.0 - k * 0.01, -1}, {-1.0 - (k + 1) * 0.01, -1}});
    shuffled.push_back({{-1, -1}, {-1, -2}});
    shuffled.push_back({{-1, -1}, {0, -2}});

    const LooseJoins joins = loose_loops(shuffled);
    const std::vector<LooseLoop>& loops = joins.loops;
    ASSERT_EQ(loops.size(), 5000u);
    ASSERT_EQ(joins.knots.size(), 1u);
    EXPECT_EQ(joins.knots[0].at, (Pt{-1, -1}));
    EXPECT_EQ(joins.knots[0].ends, 3u);
    std::uint32_t last_first = 0;
    for (const LooseLoop& loop : loops) {
        ASSERT_EQ(loop.members.size(), 4u);
        const std::uint32_t first = loop.members.front().piece;
        EXPECT_TRUE(&loop == &loops.front() || first > last_first) << "loops come in the order of their first pieces";
        last_first = first;
        for (const LooseLoop::Member& m : loop.members) {
            EXPECT_EQ(owner[m.piece], owner[first]);
            EXPECT_GE(m.piece, first);
        }
        expect_travels_round(shuffled, loop, LOOSE_JOIN_TOL);
    }
}

// Ends crowding a cell are compared with the few joints there, not with each
// other: a hundred thousand lines drawn on top of one another (a paste
// repeated by a script) come back as two knots, one at each end, at once.
TEST(LooseLoops, ManyLinesOnTopOfOneAnotherAreTwoKnots) {
    const std::vector<LoosePiece> stacked(100'000, LoosePiece{{1, 1}, {3, 2}, std::hypot(2.0, 1.0), true});
    const LooseJoins joins = loose_loops(stacked);
    EXPECT_TRUE(joins.loops.empty());
    ASSERT_EQ(joins.knots.size(), 2u);
    EXPECT_EQ(joins.knots[0].at, (Pt{1, 1}));
    EXPECT_EQ(joins.knots[1].at, (Pt{3, 2}));
    for (const LooseKnot& knot : joins.knots) EXPECT_EQ(knot.ends, 100'000u);
}

}  // namespace
}  // namespace zorncad::geom
