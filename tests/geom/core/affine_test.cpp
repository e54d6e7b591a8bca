// Expected coefficients were computed with /usr/bin/python3 from the same
// formulas, so they hold to the last bit (evaluation order matters).
#include "geom/core/affine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "base/errors.h"

namespace zorncad::geom {
namespace {

using Coeffs = std::array<double, 6>;
constexpr double pi = std::numbers::pi;

// The list holds a, b, c, d, e, f, with x' = a*x + c*y + e and y' = b*x + d*y + f. The expected
// values in the tests below follow this order.
TEST(Affine, IdentityByDefault) {
    const Affine I;
    EXPECT_EQ(I.apply({3, 4}), (Pt{3.0, 4.0}));
    EXPECT_EQ(I.tolist(), (Coeffs{1.0, 0.0, 0.0, 1.0, 0.0, 0.0}));
}

TEST(Affine, ConstructorsAndProductsGiveExactCoefficients) {
    struct Case {
        const char* name;
        Affine m;
        Coeffs want;
    };
    // The last two coefficients show the product order: translate*scale keeps the move at (1, 2),
    // while scale*translate doubles it to (2, 4). A mirror axis shorter than 1e-9 gives the
    // identity, but one of exactly that length still mirrors, so the comparison is strict. An
    // inverse that cannot be taken is the identity, translation dropped; the near-singular case
    // has a determinant of only 1e-16.
    const Case cases[] = {
        // The right operand applies first.
        {"translate*scale", Affine::translate(1, 2) * Affine::scale(2), {2, 0, 0, 2, 1, 2}},
        {"scale*translate", Affine::scale(2) * Affine::translate(1, 2), {2, 0, 0, 2, 2, 4}},
        {"rotate about (1,1)",
         Affine::rotate(pi / 2, {1, 1}),
         {6.123233995736766e-17, 1.0, -1.0, 6.123233995736766e-17, 2.0, 0.0}},
        {"rotate 0.3 about (2,-1)",
         Affine::rotate(0.3, {2, -1}),
         {0.955336489125606, 0.29552020666133955, -0.29552020666133955, 0.955336489125606, -0.20619318491255134,
          -0.6357039241970731}},
        {"scale 2,3 about (1,1)", Affine::scale(2, 3, {1, 1}), {2, 0, 0, 3, -1, -2}},
        {"scale one factor", Affine::scale(2), {2, 0, 0, 2, 0, 0}},
        {"mirror y=1", Affine::mirror({0, 1}, {1, 1}), {1, 0, 0, -1, 0, 2}},
        {"mirror along (1,2)",
         Affine::mirror({0, 0}, {1, 2}),
         {-0.6000000000000001, 0.7999999999999999, 0.7999999999999999, 0.5999999999999999, 0.0, 0.0}},
        {"mirror zero axis", Affine::mirror({0, 0}, {0, 0}), {1, 0, 0, 1, 0, 0}},
        {"mirror axis below EPS", Affine::mirror({0, 0}, {5e-10, 0}), {1, 0, 0, 1, 0, 0}},
        {"mirror axis exactly EPS", Affine::mirror({0, 0}, {1e-9, 0}), {1, 0, 0, -1, 0, 0}},
        {"inverse",
         Affine{2, 1, 0.5, 3, 4, 5}.inverse(),
         {0.5454545454545454, -0.18181818181818182, -0.09090909090909091, 0.36363636363636365, -1.727272727272727,
          -1.090909090909091}},
        {"inverse of singular drops translation", Affine{0, 0, 0, 0, 1, 1}.inverse(), {1, 0, 0, 1, 0, 0}},
        {"inverse of near-singular", Affine{1e-8, 0, 0, 1e-8, 3, 3}.inverse(), {1, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        // Exact equality on purpose, though 0.0 and -0.0 count as equal. Reordering terms in the
        // formulas may change the last bit and fail here.
        EXPECT_EQ(c.m.tolist(), c.want) << c.name;
    }
}

TEST(Affine, MapsPointsInProductOrder) {
    struct Case {
        const char* name;
        Affine m;
        Pt p;
        Pt want;
    };
    // In the chain the origin first moves to (1, 0), then turns by pi to (-1, 1.2e-16), then
    // shifts to (9, 1.2e-16). The tiny y is the rounding of sin(pi) and is expected.
    const Case cases[] = {
        {"translate*scale", Affine::translate(1, 2) * Affine::scale(2), {1, 1}, {3.0, 4.0}},
        {"scale*translate", Affine::scale(2) * Affine::translate(1, 2), {1, 1}, {4.0, 6.0}},
        {"rotate quarter", Affine::rotate(pi / 2), {1, 0}, {6.123233995736766e-17, 1.0}},
        {"rotate about (1,1)", Affine::rotate(pi / 2, {1, 1}), {2, 1}, {1.0, 2.0}},
        {"negative scale mirrors", Affine::scale(-1, 1, {2, 0}), {3, 5}, {1.0, 5.0}},
        {"mirror y=1", Affine::mirror({0, 1}, {1, 1}), {5, 3}, {5.0, -1.0}},
        // A chain applies its rightmost factor first.
        {"chain",
         Affine::translate(10, 0) * Affine::rotate(pi) * Affine::translate(1, 0),
         {0, 0},
         {9.0, 1.2246467991473532e-16}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.m.apply(c.p), c.want) << c.name;
    }
}

TEST(Affine, DeterminantAndScaleFactor) {
    // The sign of the determinant tells a mirror from a turn: negative when orientation flips,
    // positive when it is kept.
    EXPECT_EQ(Affine::mirror({0, 1}, {1, 1}).det(), -1.0);
    EXPECT_LT(Affine::mirror({3, -2}, {1, 7}).det(), 0.0);
    EXPECT_GT(Affine::rotate(2.0, {4, 4}).det(), 0.0);
    // The factor is the square root of the determinant's size: 2 * 8 = 16 gives 4, where a mean of
    // the two scales would give 5. The sign is dropped, so -3 gives 3.
    EXPECT_EQ(Affine::scale(2, 8).scale_factor(), 4.0);
    EXPECT_EQ(Affine::scale(-3).scale_factor(), 3.0);
}

TEST(Affine, IsSimilarity) {
    struct Case {
        const char* name;
        Affine m;
        double tol;
        bool want;
    };
    // The tolerance grows with the size of the coefficients: at 1000 a difference of 5e-5 passes
    // with 1e-7, while at 0.5 a difference of 1.5e-7 fails. The comparison is strict, so with zero
    // tolerance even the identity is refused, its difference of 0 not being below 0. Mirrors count
    // as similarities, and so does the all-zero matrix.
    const Case cases[] = {
        {"rotation", Affine::rotate(0.3), 1e-7, true},
        {"mirror", Affine::mirror({0, 0}, {1, 2}), 1e-7, true},
        {"relative tolerance above 1", Affine::scale(1000, 1000.00005), 1e-7, true},
        {"all zero", Affine{0, 0, 0, 0, 0, 0}, 1e-7, true},
        {"rotate, scale, mirror, move", Affine::translate(5, 1) * Affine::scale(-3, 3) * Affine::rotate(1.1), 1e-7,
         true},
        {"non-uniform scale", Affine::scale(2, 1), 1e-7, false},
        {"shear", Affine{1, 0, 0.5, 1}, 1e-7, false},
        {"absolute tolerance below 1", Affine::scale(0.5, 0.50000015), 1e-7, false},
        {"zero tolerance, identity", Affine{}, 0.0, false},
        {"zero tolerance, rotation", Affine::rotate(0.3), 0.0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.m.is_similarity(c.tol), c.want) << c.name;
    }
    EXPECT_TRUE(Affine::rotate(0.3).is_similarity());
}

// Missing values are taken from the identity, so four numbers leave the translation at zero and an
// empty list gives the identity itself. Seven values throw instead of being cut to six.
TEST(Affine, FromlistFillsMissingFieldsAndRejectsTooMany) {
    const std::vector<double> four{2, 0, 0, 2};
    EXPECT_EQ(Affine::fromlist(four).tolist(), (Coeffs{2, 0, 0, 2, 0.0, 0.0}));
    EXPECT_EQ(Affine::fromlist({}).tolist(), Affine{}.tolist());
    const Affine m = Affine::rotate(0.7, {1, -3});
    const Coeffs list = m.tolist();
    EXPECT_EQ(Affine::fromlist(list).tolist(), list);
    const std::vector<double> seven(7, 1.0);
    EXPECT_THROW(Affine::fromlist(seven), base::ValueError);
}

// Mirroring twice must cancel out, and the direction of the axis must not matter. Both hold only
// up to rounding, hence 1e-12 here in place of the exact comparison used above.
TEST(Affine, MirrorTwiceAndSwappedAxisAgree) {
    const Affine m = Affine::mirror({1, 2}, {4, -3});
    const Affine twice = m * m;
    const Affine swapped = Affine::mirror({4, -3}, {1, 2});
    const Coeffs identity = Affine{}.tolist();
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(twice.tolist()[i], identity[i], 1e-12);
        EXPECT_NEAR(swapped.tolist()[i], m.tolist()[i], 1e-12);
    }
}

// Property: for random invertible transforms, inverse().apply(apply(p)) == p.
TEST(Affine, InverseUndoesTheTransform) {
    // The fixed seed repeats the same transforms on each run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 gen(20261217);
    std::uniform_real_distribution<double> coef(-10.0, 10.0);
    int checked = 0;
    while (checked < 500) {
        // Braces evaluate their values from left to right, which fixes the order of the random
        // draws. Passing the calls as ordinary function arguments would leave that order open.
        const Affine m{coef(gen), coef(gen), coef(gen), coef(gen), coef(gen), coef(gen)};
        if (std::abs(m.det()) < 0.1) {
            continue;  // ill-conditioned: the round trip loses too many digits to compare
        }
        const Pt p{coef(gen), coef(gen)};
        const Pt back = m.inverse().apply(m.apply(p));
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
        // This is the opposite order from the check above: here the inverse applies first and m
        // second.
        const Affine round_trip = m * m.inverse();
        EXPECT_NEAR(round_trip.a, 1.0, 1e-9);
        EXPECT_NEAR(round_trip.c, 0.0, 1e-9);
        // Counted only after the checks, so skipped matrices do not reduce the 500 comparisons.
        ++checked;
    }
}

}  // namespace
}  // namespace zorncad::geom
