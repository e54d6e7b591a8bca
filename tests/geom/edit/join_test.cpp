/*
 * Checks how join_entities links lines, arcs and open polylines whose ends lie closer than a
 * tolerance into single polylines. The first unused piece starts a chain and fixes its direction;
 * later pieces are added at either end, reversed where needed, and a chain whose own ends meet is
 * closed. The result holds the new polylines, and consumed holds the input objects they replace,
 * in the order they were taken. That order is part of the contract: the last test compares it on
 * random input with a plain quadratic scan.
 */
#include "geom/edit/join.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <nlohmann/json.hpp>

#include "curve_edit_test_util.h"

namespace zorncad::geom {
namespace {

using testing::line;
using testing::pts_near;
using testing::values_near;

constexpr double pi = std::numbers::pi;
// Bulge of a quarter circle, tan(sweep / 4), as carried by the arc used in the chain cases.
const double q = std::tan(pi / 8);

EntityPtr quarter_arc() { return std::make_shared<const Arc>(Pt{0, 0}, 1.0, 0.0, pi / 2); }  // (1,0) to (0,1)

TEST(Join, Chains) {
    struct Case {
        const char* name;
        std::vector<EntityPtr> ents;
        double tol;
        std::vector<Pt> want_pts;
        // One bulge per vertex, for the segment that starts there. The last vertex of an open
        // chain starts none, so its value is 0.
        std::vector<double> want_bulges;
        bool want_closed;
        std::vector<std::size_t> want_consumed;  // indices into ents
    };
    const EntityPtr arc = quarter_arc();
    const EntityPtr arc_line = line({0, 1}, {-1, 1});
    const EntityPtr line_arc = line({-1, 1}, {0, 1});
    const EntityPtr s1 = line({0, 0}, {1, 0});
    const EntityPtr s2 = line({1, 1}, {0, 1});
    const EntityPtr s3 = line({1, 0}, {1, 1});
    const EntityPtr s4 = line({0, 1}, {0, 0});
    // In the two-pass square, s2 touches neither end of s1 when first visited. s3 then extends the
    // end to (1, 1), s4 goes in front and moves the start to (0, 1), and the second pass fits s2
    // between them, hence the order 0, 2, 3, 1. In the gap row the chain keeps its own point (1,
    // 0) and drops the newcomer's 1.001. Reversing a polyline negates a bulge and moves it to the
    // segment's other vertex: 0.5 at (2, 0) becomes -0.5 at (1, 0).
    const Case cases[] = {
        {"second line reversed onto the end",
         {line({0, 0}, {1, 0}), line({2, 0}, {1, 0})},
         0.002,
         {{0, 0}, {1, 0}, {2, 0}},
         {0, 0, 0},
         false,
         {0, 1}},
        {"the first piece sets the direction",
         {line({2, 0}, {1, 0}), line({0, 0}, {1, 0})},
         0.002,
         {{2, 0}, {1, 0}, {0, 0}},
         {0, 0, 0},
         false,
         {0, 1}},
        {"square in one pass",
         {line({0, 0}, {1, 0}), line({1, 1}, {1, 0}), line({1, 1}, {0, 1}), line({0, 0}, {0, 1})},
         0.002,
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         {0, 0, 0, 0},
         true,
         {0, 1, 2, 3}},
        {"square in two passes",
         {s1, s2, s3, s4},
         0.002,
         {{0, 1}, {0, 0}, {1, 0}, {1, 1}},
         {0, 0, 0, 0},
         true,
         {0, 2, 3, 1}},
        {"arc then line", {arc, arc_line}, 0.002, {{1, 0}, {0, 1}, {-1, 1}}, {q, 0, 0}, false, {0, 1}},
        {"line then arc put in front", {arc_line, arc}, 0.002, {{1, 0}, {0, 1}, {-1, 1}}, {q, 0, 0}, false, {0, 1}},
        {"arc reversed onto the end", {line_arc, arc}, 0.002, {{-1, 1}, {0, 1}, {1, 0}}, {0, -q, 0}, false, {0, 1}},
        {"gap closed at the line's start",
         {line({0, 0}, {1, 0}), line({1.001, 0}, {2, 0})},
         0.002,
         {{0, 0}, {1, 0}, {2, 0}},
         {0, 0, 0},
         false,
         {0, 1}},
        {"lone polyline closing on itself",
         {testing::poly({{0, 0}, {1, 0}, {1, 1}, {0.001, 0}})},
         0.002,
         {{0, 0}, {1, 0}, {1, 1}},
         {0, 0, 0},
         true,
         {0}},
        {"a branch stays out",
         {line({0, 0}, {1, 0}), line({1, 0}, {1, 1}), line({1, 0}, {2, 0})},
         0.002,
         {{0, 0}, {1, 0}, {1, 1}},
         {0, 0, 0},
         false,
         {0, 1}},
        {"polyline reversed: bulges flip onto the other vertex",
         {line({-1, 0}, {0, 0}), testing::poly({{2, 0}, {1, 0}, {0, 0}}, {0.5, 0, 0})},
         0.002,
         {{-1, 0}, {0, 0}, {1, 0}, {2, 0}},
         {0, 0, -0.5, 0},
         false,
         {0, 1}},
    };
    for (const Case& c : cases) {
        JoinResult got = join_entities(c.ents, c.tol);
        ASSERT_EQ(got.result.size(), 1u) << c.name;
        const Poly& p = *got.result.front();
        EXPECT_TRUE(pts_near(p.pts, c.want_pts, 1e-12)) << c.name;
        EXPECT_TRUE(values_near(p.bulges, c.want_bulges, 1e-12)) << c.name;
        EXPECT_EQ(p.closed, c.want_closed) << c.name;
        EXPECT_EQ(p.layer, c.ents.front()->layer) << c.name;
        std::vector<EntityPtr> want_consumed;
        for (std::size_t i : c.want_consumed) want_consumed.push_back(c.ents[i]);
        // The pointers are compared, so consumed must hand back the very objects passed in, which
        // lets a caller remove them.
        EXPECT_EQ(got.consumed, want_consumed) << c.name;
    }
}

TEST(Join, NewPolylineTakesOnlyTheFirstLayer) {
    auto a = std::make_shared<Line>(Pt{2, 0}, Pt{1, 0}, "FIRST");
    a->cut = "inside";
    a->lead = Record{{"len", 0.1}};
    JoinResult got = join_entities({a, line({0, 0}, {1, 0}, "SECOND")});
    ASSERT_EQ(got.result.size(), 1u);
    EXPECT_EQ(got.result[0]->layer, "FIRST");
    // The first piece sets a cut side and a lead, yet the polyline starts with the defaults and a
    // new id.
    EXPECT_EQ(got.result[0]->cut, "auto");
    EXPECT_FALSE(got.result[0]->lead.has_value());
    EXPECT_NE(got.result[0]->id, a->id);
}

TEST(Join, NothingToJoin) {
    // The tolerance is 0.5 for the whole table. The gap from 1 to 1.5 equals it, and the
    // comparison is strict, so the lines stay apart. The line of length 0.1 has both ends within
    // tolerance of each other, and the full-circle arc has coinciding ends, but neither may close
    // on itself the way a lone polyline does.
    const std::vector<std::pair<const char*, std::vector<EntityPtr>>> cases{
        {"ends exactly tol apart", {line({0, 0}, {1, 0}), line({1.5, 0}, {2, 0})}},
        {"lone line", {line({0, 0}, {1, 0})}},
        {"lone arc", {quarter_arc()}},
        {"lone open polyline", {testing::poly({{0, 0}, {1, 0}, {1, 1}})}},
        {"circle", {std::make_shared<const Circle>(Pt{0, 0}, 1.0), line({1, 0}, {2, 0})}},
        {"closed polyline", {testing::poly({{0, 0}, {1, 0}, {1, 1}}, {}, true), line({0, 0}, {-1, 0})}},
        {"polylines of one vertex", {testing::poly({{0, 0}}), testing::poly({{0, 0}}), line({0, 0}, {1, 0})}},
        {"lone line shorter than tol", {line({0, 0}, {0.1, 0})}},
        {"full-circle arc", {std::make_shared<const Arc>(Pt{0, 0}, 1.0, 0.0, 0.0)}},
        {"nothing", {}},
    };
    for (const auto& [name, ents] : cases) {
        JoinResult got = join_entities(ents, 0.5);
        EXPECT_TRUE(got.result.empty()) << name;
        EXPECT_TRUE(got.consumed.empty()) << name;
    }
}

TEST(Join, ToleranceLimits) {
    const std::vector<EntityPtr> apart{line({0, 0}, {1, 0}), line({50, 0}, {60, 0})};
    const double inf = std::numeric_limits<double>::infinity();
    // Any finite gap is below an infinite tolerance, even the 49 between these lines.
    EXPECT_EQ(join_entities(apart, inf).result.size(), 1u);  // everything touches
    // The smallest tolerance still joins ends that coincide, on the axis too.
    const double tiny = std::numeric_limits<double>::denorm_min();
    // Coinciding ends are 0 apart, and 0 is less than the smallest positive double.
    EXPECT_EQ(join_entities({line({0, 0}, {1, 0}), line({1, 0}, {2, 0})}, tiny).result.size(), 1u);
    // No distance is less than zero, a negative number or NaN, so with these tolerances even
    // coinciding ends don't join.
    for (double tol : {0.0, -1.0, std::nan("")}) {
        EXPECT_TRUE(join_entities({line({0, 0}, {1, 0}), line({1, 0}, {2, 0})}, tol).result.empty()) << tol;
    }
    // A point that is not a number joins nothing and disturbs nothing.
    const double nan = std::nan("");
    // Comparisons with NaN are false, so the middle line matches no end. The third must still
    // reach the first across it, which leaves two consumed pieces.
    JoinResult got = join_entities({line({0, 0}, {1, 0}), line({nan, nan}, {5, 5}), line({1, 0}, {2, 0})});
    ASSERT_EQ(got.result.size(), 1u);
    EXPECT_EQ(got.consumed.size(), 2u);
}

// The plain scan in input order, as a reference for the chain membership the
// grid must reproduce: each chain's members, in the order they were taken.
std::vector<std::vector<std::size_t>> scan_chains(const std::vector<std::pair<Pt, Pt>>& ends, double tol) {
    std::vector<bool> used(ends.size(), false);
    std::vector<std::vector<std::size_t>> chains;
    // Chains start in input order, from the lowest index not yet taken, which fixes both the order
    // of the chains and their first members.
    for (std::size_t first = 0; first < ends.size(); ++first) {
        if (used[first]) continue;
        used[first] = true;
        Pt a = ends[first].first;
        Pt b = ends[first].second;
        std::vector<std::size_t> members{first};
        // Passes over the input repeat until one adds nothing. The ends a and b move during a
        // pass, so a piece taken early decides what the later ones meet, and a piece skipped
        // earlier can fit in the next pass.
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t i = 0; i < ends.size(); ++i) {
                if (used[i]) continue;
                const auto [head, tail] = ends[i];
                // The order of these four tests decides ties: the chain's end b is tried before
                // its start a. A piece that fits in several ways is used only in the first.
                if (dist(b, head) < tol) {
                    b = tail;
                } else if (dist(b, tail) < tol) {
                    // The tail touches the chain's end, so the piece is walked backwards and its
                    // head becomes the new end.
                    b = head;
                } else if (dist(a, tail) < tol) {
                    a = head;
                } else if (dist(a, head) < tol) {
                    a = tail;
                } else {
                    continue;
                }
                used[i] = true;
                members.push_back(i);
                grew = true;
            }
        }
        // A piece left alone makes no polyline. These are all lines, so there is no lone polyline
        // that could close by itself.
        if (members.size() > 1) chains.push_back(members);
    }
    return chains;
}

TEST(Join, GridTakesThePiecesThePlainScanTakes) {
    // Short lines between the points of a small lattice, each end jittered:
    // many ends meet several pieces, so the order decides. A lattice step of
    // 32 tolerances puts every lattice point on a border of the grid's cells,
    // and the wider jitter leaves some ends just beyond tol of each other.
    const double tol = 0.01;
    struct Layout {
        double step;
        double jitter;
    };
    // The fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> cell(0, 5);
    // With a jitter of tol / 4, two ends at one lattice point differ by at most tol / 2 per axis,
    // about 0.71 tol in all, so they always touch. With 0.6 tol the difference can reach 1.2 tol
    // per axis, and some pairs miss each other.
    for (const Layout layout : {Layout{1.0, tol / 4}, Layout{32 * tol, tol / 4}, Layout{32 * tol, 0.6 * tol}}) {
        std::uniform_real_distribution<double> jitter(-layout.jitter, layout.jitter);
        for (int round = 0; round < 50; ++round) {
            std::vector<EntityPtr> ents;
            std::vector<std::pair<Pt, Pt>> ends;
            for (int k = 0; k < 60; ++k) {
                const int x = cell(random), y = cell(random);
                // Even pieces run one step in x and odd ones one step in y, so neighbouring pieces
                // often share lattice points.
                const int dx = (k % 2 == 0) ? 1 : 0;
                const Pt p0{x * layout.step + jitter(random), y * layout.step + jitter(random)};
                const Pt p1{(x + dx) * layout.step + jitter(random), (y + 1 - dx) * layout.step + jitter(random)};
                ents.push_back(line(p0, p1));
                ends.emplace_back(p0, p1);
            }
            const std::vector<std::vector<std::size_t>> want = scan_chains(ends, tol);
            // Maps the returned pointers back to input positions. The at() lookup below throws if
            // consumed holds an object that was not passed in.
            std::map<const Entity*, std::size_t> index;
            for (std::size_t i = 0; i < ents.size(); ++i) index[ents[i].get()] = i;
            JoinResult got = join_entities(ents, tol);
            const std::string where = "step " + std::to_string(layout.step) + " jitter " +
                                      std::to_string(layout.jitter) + " round " + std::to_string(round);
            ASSERT_EQ(got.result.size(), want.size()) << where;
            // consumed lists the chains one after another without separators, so the reference is
            // flattened the same way. The number of chains is checked separately above.
            std::vector<std::size_t> want_flat;
            for (const auto& chain : want) want_flat.insert(want_flat.end(), chain.begin(), chain.end());
            std::vector<std::size_t> got_flat;
            for (const EntityPtr& e : got.consumed) got_flat.push_back(index.at(e.get()));
            EXPECT_EQ(got_flat, want_flat) << where;
        }
    }
}

}  // namespace
}  // namespace zorncad::geom
