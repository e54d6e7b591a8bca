// Scale to size and edge alignment transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "geom/edit/edge_align.h"
#include "geom/edit/reference_scale.h"

namespace zorncad::geom {
namespace {

constexpr double PI = 3.141592653589793;

// The first four numbers are the linear part and the last two the translation. A tolerance of 0
// asks for exact values.
void expect_affine(const Affine& got, std::array<double, 6> want, double tol = 1e-12) {
    const auto g = got.tolist();
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(g[i], want[i], tol) << "field " << i;
}

TEST(RefScale, ScalesAboutTheFirstPoint) {
    expect_affine(*ref_scale({0, 0}, {2, 0}, 5), {2.5, 0, 0, 2.5, 0, 0}, 0);
    const auto M = ref_scale({1, 1}, {3, 1}, 4);
    ASSERT_TRUE(M);
    // The distance 2 has to become 4, so the factor is 2. Keeping (1, 1) in place needs a
    // translation of 1 - 2 * 1 = -1 on both axes.
    expect_affine(*M, {2, 0, 0, 2, -1, -1}, 0);
    EXPECT_EQ(M->apply({1, 1}), (Pt{1, 1}));
    EXPECT_EQ(M->apply({3, 1}), (Pt{5, 1}));
    // A slanted distance lands at the wanted length.
    const auto S = ref_scale({-1, 2}, {2, 6}, 12.5);
    // The points are 3 and 4 apart along the axes, so the distance is 5 and the factor 2.5.
    EXPECT_NEAR(dist({-1, 2}, S->apply({2, 6})), 12.5, 1e-12);
}

TEST(RefScale, NothingWhenNoFiniteScaleExists) {
    struct Case {
        const char* name;
        Pt p0, p1;
        double len;
    };
    // In the overflow row the factor would be 1e300 / 2e-12 = 5e311, beyond the largest double, so
    // finite inputs alone don't guarantee a transform.
    const std::vector<Case> cases = {
        {"same point", {1, 1}, {1, 1}, 5},       {"zero length", {0, 0}, {1, 0}, 0},
        {"negative length", {0, 0}, {1, 0}, -2}, {"infinite length", {0, 0}, {1, 0}, INFINITY},
        {"NaN length", {0, 0}, {1, 0}, NAN},     {"factor overflows", {0, 0}, {2e-12, 0}, 1e300},
        {"NaN point", {NAN, 0}, {1, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ref_scale(c.p0, c.p1, c.len).has_value());
    }
}

TEST(AlignEdge, TurnsByAtMostAQuarterTurn) {
    struct Case {
        const char* name;
        Pt p0, p1;
        double target;
        double turn;
    };
    // An edge has no direction here, so it turns to whichever end of the target line is nearer:
    // (-1, 0.1) turns by about 0.1 rad to point left, not by nearly pi to point right. When both
    // are a quarter turn away, the turn is -PI / 2.
    const std::vector<Case> cases = {
        {"diagonal to horizontal", {0, 0}, {1, 1}, 0, -PI / 4},
        {"diagonal to vertical", {0, 0}, {1, 1}, 90, PI / 4},
        {"left and slightly up", {0, 0}, {-1, 0.1}, 0, std::atan2(0.1, 1)},
        {"vertical up to horizontal", {0, 0}, {0, 1}, 0, -PI / 2},
        {"vertical down to horizontal", {0, 0}, {0, -1}, 0, -PI / 2},
        {"horizontal to vertical", {0, 0}, {1, 0}, 90, -PI / 2},
        {"already horizontal", {2, 3}, {5, 3}, 0, 0},
        {"already horizontal, pointing left", {2, 3}, {-5, 3}, 0, 0},
        {"equal points", {2, 3}, {2, 3}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Affine M = align_edge(c.p0, c.p1, c.target);
        // The rotation is about p0, which therefore has to stay in place.
        expect_affine(M, Affine::rotate(c.turn, c.p0).tolist());
        EXPECT_NEAR(M.apply(c.p0).x, c.p0.x, 1e-12);
        EXPECT_NEAR(M.apply(c.p0).y, c.p0.y, 1e-12);
        // The edge now lies along the target direction (either way).
        const Pt q = M.apply(c.p1);
        const double t = c.target * PI / 180;
        // Cross product of the turned edge with the target direction; it is zero when they are
        // parallel, whether they point the same way or opposite ways.
        EXPECT_NEAR((q.x - c.p0.x) * std::sin(t) - (q.y - c.p0.y) * std::cos(t), 0, 1e-12);
    }
    // An edge with no usable direction gives the exact identity, so a caller can apply the result
    // without a special case.
    expect_affine(align_edge({1, 1}, {1, 1}), {1, 0, 0, 1, 0, 0}, 0);
    expect_affine(align_edge({NAN, 1}, {1, 1}), {1, 0, 0, 1, 0, 0}, 0);
}

}  // namespace
}  // namespace zorncad::geom
