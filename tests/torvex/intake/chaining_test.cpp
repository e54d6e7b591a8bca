// Thinning point lists, polygons from point lists, and joining loose pieces
// end to end into longer open paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>
#include <vector>

#include "base/errors.h"
#include "torvex/intake/chaining.h"

namespace torvex::intake {
namespace {

Points arc(Pt c, double r, double a0, double a1, int n) {
    Points pts;
    for (int i = 0; i <= n; ++i) {
        const double a = a0 + (a1 - a0) * i / n;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

Points reversed(Points pts) {
    std::reverse(pts.begin(), pts.end());
    return pts;
}

std::size_t occurrences(const Points& pts, Pt p) {
    return static_cast<std::size_t>(std::count(pts.begin(), pts.end(), p));
}

// A chain that came back to where it began (more than two points, ends
// within tol): it runs round a ring, cut on its line.
bool runs_round(const Chain& chain, double tol) {
    const Pt a = chain.pts.front(), b = chain.pts.back();
    return chain.pts.size() > 2 && std::hypot(a.x - b.x, a.y - b.y) <= tol;
}

TEST(DedupePoints, KeepsAPointOnlyFartherThanTolFromTheLastKept) {
    const double tol = 0.25;  // exact in binary, so the multiples below are too
    const Points line = {{0, 0}, {0.4 * tol, 0}, {0.8 * tol, 0}, {1.2 * tol, 0}, {1.6 * tol, 0}, {2.0 * tol, 0}};
    EXPECT_EQ(detail::_dedupe_points(line, tol), (Points{{0, 0}, {1.2 * tol, 0}}));
    EXPECT_EQ(detail::_dedupe_points(Points{{0, 0}, {0.001, 0}, {0.002, 0}, {0.003, 0}}, 0.0015),
              (Points{{0, 0}, {0.002, 0}}));
    EXPECT_EQ(detail::_dedupe_points(Points{}, tol), Points{});
    EXPECT_EQ(detail::_dedupe_points(Points{{1, 1}}, tol), (Points{{1, 1}}));
}

TEST(MakePolygon, GivesNothingForTooFewPointsAndTakesWhatGeosTakes) {
    EXPECT_FALSE(make_polygon(Points{{0, 0}, {1, 0}}));
    EXPECT_FALSE(make_polygon(Points{{0, 0}, {1, 0}, {0, 0}}));  // closes to three coordinates
    EXPECT_FALSE(make_polygon(Points{{0, 0}, {1, 0}, {NAN, 1}}));
    const std::optional<geos::Geometry> flat = make_polygon(Points{{0, 0}, {1, 0}, {2, 0}});
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->area(), 0.0);
    const std::optional<geos::Geometry> bow = make_polygon(Points{{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    ASSERT_TRUE(bow);  // built as given: the caller decides about validity
    EXPECT_FALSE(bow->is_valid());
}

TEST(ChainOpenPaths, TwoHalfCirclesMakeOneRingWhicheverWayTheSecondRuns) {
    const Pt centre{5, 5};
    const Points first = arc(centre, 1.0, 0, std::numbers::pi, 16);                      // P to Q
    const Points second = arc(centre, 1.0, std::numbers::pi, 2 * std::numbers::pi, 16);  // Q back to P
    for (const Points& other : {second, reversed(second)}) {
        const std::vector<Points> paths = {first, other};
        const std::vector<Chain> r = chain_open_paths(paths, 0.005);
        ASSERT_EQ(r.size(), 1u);
        const Points& ring = r[0].pts;
        EXPECT_EQ(ring.size(), 33u);  // never closed: both ends kept
        EXPECT_TRUE(runs_round(r[0], 0.005));
        EXPECT_EQ(ring.front(), first.front());  // starts at P and runs through the first half
        EXPECT_EQ(ring[16], first.back());
        EXPECT_EQ(occurrences(ring, first.back()), 1u);
    }
}

TEST(ChainOpenPaths, PiecesAreTurnedToMeetTheChainAtEitherEnd) {
    // Pieces join at the back of the first one until the chain is back at its start...
    const std::vector<Points> paths = {
        {{1, 0}, {1, 1}},
        {{1, 1.001}, {0, 1}, {0, 0.001}},  // joins at the back
        {{0, 0}, {1, 0.002}},              // comes back to the start
    };
    const std::vector<Chain> r = chain_open_paths(paths, 0.005);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].pts, (Points{{1, 0}, {1, 1}, {0, 1}, {0, 0.001}, {1, 0.002}}));
    EXPECT_EQ(r[0].start, 0u);

    // ...and, once nothing more joins there, at its front.
    const std::vector<Points> open_at_both_ends = {{{5, 0}, {6, 0}}, {{7, 0}, {6, 0.001}}, {{4, 0}, {5, 0.001}}};
    const std::vector<Chain> line = chain_open_paths(open_at_both_ends, 0.005);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].pts, (Points{{4, 0}, {5, 0}, {6, 0}, {7, 0}}));
}

TEST(ChainOpenPaths, ThreeEndsAtOnePointJoinOnlyTwo) {
    const Pt o{3, 3};
    const std::vector<Points> paths = {{{0, 0}, o}, {o, {6, 0}}, {o, {3, 6}}};
    const std::vector<Chain> r = chain_open_paths(paths, 0.005);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].start, 0u);  // the chain first, then the piece left over
    EXPECT_EQ(r[0].pts.size(), 3u);
    EXPECT_EQ(r[1].pts.size(), 2u);
    EXPECT_EQ(occurrences(r[0].pts, o), 1u);
}

TEST(ChainOpenPaths, RingAndDroppingRules) {
    // A path whose own ends meet is a ring by itself when it starts its chain,
    // kept whole and open...
    const std::vector<Points> ring = {{{0, 0}, {1, 0}, {1, 1}, {0, 0.003}}};
    std::vector<Chain> r = chain_open_paths(ring, 0.005);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].pts, ring[0]);
    // ...but is joined like any other piece into the chain of a lower-numbered one.
    const std::vector<Points> joined = {{{-1, 0}, {0, 0.001}}, ring[0]};
    r = chain_open_paths(joined, 0.005);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].pts.size(), 5u);
    // Two points whose ends meet are no ring; a single point is dropped.
    const std::vector<Points> small = {{{2, 2}, {2, 2}}, {{9, 9}}};
    r = chain_open_paths(small, 0.005);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].pts, (Points{{2, 2}, {2, 2}}));
}

TEST(ChainOpenPaths, EndsExactlyTolApartJoinWhereverTheyLieOnTheGrid) {
    // Quotients of 0.5 and 1.5 tolerances, which round half-way to cells two
    // apart, and the same pair moved around the plane.
    const double tol = 0.25;
    for (const Pt shift : {Pt{0, 0}, Pt{0.125, 0}, Pt{-3.625, 7.375}, Pt{1000.125, -0.375}}) {
        const std::vector<Points> paths = {
            {{shift.x - 2.0, shift.y}, {shift.x + 0.5 * tol, shift.y}},
            {{shift.x + 1.5 * tol, shift.y}, {shift.x + 3.0, shift.y}},
            {{shift.x + 3.0, shift.y + 0.5 * tol}, {shift.x + 3.0, shift.y + 1.5 * tol + 2.0}},
        };
        const std::vector<Chain> r = chain_open_paths(paths, tol);
        ASSERT_EQ(r.size(), 1u) << shift.x;
        EXPECT_EQ(r[0].pts.size(), 4u) << shift.x;
    }
    // A chain whose first and last points are exactly tol apart is back at
    // its start: it stops there, and a piece at its tip starts a chain of its own.
    const std::vector<Points> loop = {
        {{0.5 * tol, 0}, {5, 0}, {5, 5}}, {{5, 5}, {1.5 * tol, 0}}, {{1.5 * tol, 0}, {1.5 * tol, -5}}};
    const std::vector<Chain> r = chain_open_paths(loop, tol);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].pts.size(), 4u);
    EXPECT_TRUE(runs_round(r[0], tol));
}

TEST(ChainOpenPaths, EndsCrowdedAtOneSpotAllFindAPartner) {
    // Spokes whose inner ends crowd within a tenth of tol of one point: each
    // chain is two spokes joined at the hub, and no spoke is lost or used twice.
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> jitter(0.0, 0.0005);
    std::vector<Points> spokes;
    for (int k = 0; k < 500; ++k) {
        const double a = 2 * std::numbers::pi * k / 500;
        spokes.push_back({{jitter(gen), jitter(gen)}, {std::cos(a), std::sin(a)}});
    }
    const std::vector<Chain> r = chain_open_paths(spokes, 0.005);
    ASSERT_EQ(r.size(), 250u);
    std::vector<int> seen(spokes.size(), 0);
    for (const Chain& chain : r) {
        ASSERT_EQ(chain.pts.size(), 3u);
        for (std::size_t k = 0; k < spokes.size(); ++k)
            seen[k] += static_cast<int>(occurrences(chain.pts, spokes[k][1]));
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 500);
}

TEST(ChainOpenPaths, GroupsNeverJoin) {
    const std::vector<Points> paths = {{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}, {{2, 0}, {3, 0}}};
    const std::vector<std::uint32_t> groups = {0, 1, 0};
    const std::vector<Chain> r = chain_open_paths(paths, 0.005, groups);
    ASSERT_EQ(r.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(r[k].start, k);
}

TEST(ChainOpenPaths, RefusesABadToleranceAndEndsThatAreNoPoints) {
    const std::vector<Points> paths = {{{0, 0}, {1, 0}}};
    EXPECT_THROW(chain_open_paths(paths, 0.0), base::ValueError);
    EXPECT_THROW(chain_open_paths(paths, -1.0), base::ValueError);
    EXPECT_THROW(chain_open_paths(paths, NAN), base::ValueError);
    const std::vector<Points> bad = {{{0, 0}, {INFINITY, 0}}};
    EXPECT_THROW(chain_open_paths(bad, 0.005), base::ValueError);
}

// The joining rule written plainly, every end against every free end.
std::vector<Chain> chain_plainly(const std::vector<Points>& paths, double tol,
                                 const std::vector<std::uint32_t>& groups = {}) {
    const auto dist = [](Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); };
    std::vector<bool> free(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) free[i] = paths[i].size() >= 2;
    std::vector<Chain> out;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!free[i]) continue;
        free[i] = false;
        Points chain = paths[i];
        const auto back_at_start = [&] { return chain.size() > 2 && dist(chain.front(), chain.back()) <= tol; };
        for (bool forward : {true, false}) {
            while (!back_at_start()) {
                const Pt tip = forward ? chain.back() : chain.front();
                std::size_t best = paths.size();
                bool best_last = false;
                double bd = tol;
                for (std::size_t j = 0; j < paths.size(); ++j) {
                    if (!free[j] || (!groups.empty() && groups[j] != groups[i])) continue;
                    for (bool last : {false, true}) {
                        const double d = dist(tip, last ? paths[j].back() : paths[j].front());
                        if (d <= bd) best = j, best_last = last, bd = d;
                    }
                }
                if (best == paths.size()) break;
                free[best] = false;
                Points seg = paths[best];
                if (forward == best_last) std::reverse(seg.begin(), seg.end());
                if (forward) chain.insert(chain.end(), seg.begin() + 1, seg.end());
                else chain.insert(chain.begin(), seg.begin(), seg.end() - 1);
            }
        }
        out.push_back({chain, i});
    }
    return out;
}

void expect_same(const std::vector<Chain>& fast, const std::vector<Chain>& plain) {
    ASSERT_EQ(fast.size(), plain.size());
    for (std::size_t k = 0; k < fast.size(); ++k) {
        ASSERT_EQ(fast[k].start, plain[k].start) << k;
        ASSERT_EQ(fast[k].pts, plain[k].pts) << k;
    }
}

std::size_t rings(const std::vector<Chain>& chains, double tol) {
    return static_cast<std::size_t>(
        std::count_if(chains.begin(), chains.end(), [tol](const Chain& c) { return runs_round(c, tol); }));
}

TEST(ChainOpenPaths, AgreesWithThePlainRuleOnShuffledOutlines) {
    // Polygons cut into pieces with gaps below tol, pieces turned at random
    // and shuffled, strays and crowded spots among them.
    std::mt19937 gen(20);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double tol = 0.01;
    std::vector<Points> paths;
    for (int shape = 0; shape < 60; ++shape) {
        const Pt c{unit(gen) * 20, unit(gen) * 20};
        const int sides = 3 + static_cast<int>(unit(gen) * 6);
        const double r = 0.05 + unit(gen);
        for (int k = 0; k < sides; ++k) {
            const auto corner = [&](int i, double jitter) {
                const double a = 2 * std::numbers::pi * i / sides;
                return Pt{c.x + r * std::cos(a) + jitter, c.y + r * std::sin(a) - jitter};
            };
            Points piece = {corner(k, 0.0), corner(k + 1, tol * 0.6 * unit(gen))};
            if (unit(gen) < 0.5) std::reverse(piece.begin(), piece.end());
            paths.push_back(piece);
        }
    }
    for (int stray = 0; stray < 40; ++stray) {
        const Pt a{unit(gen) * 20, unit(gen) * 20};
        paths.push_back({a, {a.x + unit(gen) * 0.02, a.y + unit(gen) * 0.02}});
    }
    std::shuffle(paths.begin(), paths.end(), gen);
    const std::vector<Chain> fast = chain_open_paths(paths, tol);
    expect_same(fast, chain_plainly(paths, tol));
    EXPECT_GE(rings(fast, tol), 50u);
}

TEST(ChainOpenPaths, AgreesWithThePlainRuleOutlineByOutlineAtScale) {
    // Tens of thousands of twelve-sided outlines in a grid, some with a side
    // missing, some sides bent into three points, on three groups laid over
    // one another, and a block of them a million million units away: too
    // many for the plain rule at once, but outlines farther apart than tol
    // never meet, so it can be run outline by outline.
    std::mt19937 gen(21);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double tol = 0.01;
    constexpr int OUTLINES = 6000, SIDES = 12, COLS = 60;
    struct Piece {
        Points pts;
        std::uint32_t group;
        int outline;
    };
    std::vector<Piece> pieces;
    for (int o = 0; o < OUTLINES; ++o) {
        const Pt c{(o % COLS) * 1.0 + (o >= OUTLINES - 500 ? 1e12 : 0.0), ((o / COLS) % 40) * 1.0};
        const auto group = static_cast<std::uint32_t>(o / (COLS * 40));
        const auto corner = [&](int i) {
            const double a = 2 * std::numbers::pi * i / SIDES;
            return Pt{c.x + 0.4 * std::cos(a), c.y + 0.4 * std::sin(a)};
        };
        for (int k = 0; k < SIDES; ++k) {
            if (o % 7 == 3 && k == o % SIDES) continue;
            const Pt a = corner(k), b = corner(k + 1);
            Points piece = {a, {b.x + tol * 0.6 * unit(gen), b.y}};
            if (o % 5 == 1 && k % 3 == 0) piece.insert(piece.begin() + 1, Pt{(a.x + b.x) / 2 + 0.05, (a.y + b.y) / 2});
            if (unit(gen) < 0.5) std::reverse(piece.begin(), piece.end());
            pieces.push_back({piece, group, o});
        }
    }
    std::shuffle(pieces.begin(), pieces.end(), gen);
    std::vector<Points> paths;
    std::vector<std::uint32_t> groups;
    std::vector<std::vector<std::size_t>> of_outline(OUTLINES);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        paths.push_back(pieces[i].pts);
        groups.push_back(pieces[i].group);
        of_outline[static_cast<std::size_t>(pieces[i].outline)].push_back(i);
    }

    std::vector<Chain> expected;
    for (const std::vector<std::size_t>& inputs : of_outline) {
        std::vector<Points> own;
        for (const std::size_t i : inputs) own.push_back(paths[i]);
        for (Chain& chain : chain_plainly(own, tol)) expected.push_back({std::move(chain.pts), inputs[chain.start]});
    }
    std::sort(expected.begin(), expected.end(), [](const Chain& a, const Chain& b) { return a.start < b.start; });
    expect_same(chain_open_paths(paths, tol, groups), expected);
    EXPECT_GT(rings(expected, tol), 4000u);
    EXPECT_GT(expected.size() - rings(expected, tol), 800u);
}

TEST(ChainOpenPaths, AgreesWithThePlainRuleWhereGroupsCrowdAndEndsLieFarApart) {
    // Short pieces criss-crossing a small square on two groups, so that chains
    // branch, cross and meet ends of the other group at every step; and pieces
    // near the largest coordinates, whose cells lie too far apart to number
    // one by one.
    std::mt19937 gen(22);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double tol = 0.01;
    std::vector<Points> paths;
    std::vector<std::uint32_t> groups;
    for (int k = 0; k < 400; ++k) {
        const Pt a{unit(gen) * 0.3, unit(gen) * 0.3};
        paths.push_back({a, {a.x + (unit(gen) - 0.5) * 0.06, a.y + (unit(gen) - 0.5) * 0.06}});
        groups.push_back(k % 2);
    }
    for (const double far : {-1e300, 1e300, 3e15}) {
        for (int k = 0; k < 4; ++k) {
            paths.push_back({{far, k * 1.0}, {far, k + 1 - 0.3 * tol}});
            groups.push_back(0);
        }
    }
    std::vector<std::size_t> order(paths.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), gen);
    const std::vector<Points> given = paths;
    const std::vector<std::uint32_t> given_groups = groups;
    for (std::size_t k = 0; k < order.size(); ++k) paths[k] = given[order[k]], groups[k] = given_groups[order[k]];
    expect_same(chain_open_paths(paths, tol, groups), chain_plainly(paths, tol, groups));
}

}  // namespace
}  // namespace torvex::intake
