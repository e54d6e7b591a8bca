// The arc segment. Expected values that are not round numbers were computed
// with /usr/bin/python3 from the same formulas, so they hold to the last bit.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <variant>

#include "geom/core/segments.h"

namespace zorncad::geom {
namespace {

constexpr double pi = std::numbers::pi;
// The members are centre, radius, start angle and signed sweep, positive for counter-clockwise.
// This one runs from (1, 0) to (0, 1).
const ArcSeg unit_quarter{{0, 0}, 1, 0, pi / 2};

// Compares exactly and does not reduce angles, so an arc whose start angle is a whole turn off
// fails although it covers the same points.
void expect_arc(const ArcSeg& got, const ArcSeg& want, const char* name) {
    EXPECT_EQ(got.c, want.c) << name;
    EXPECT_EQ(got.r, want.r) << name;
    EXPECT_EQ(got.a0, want.a0) << name;
    EXPECT_EQ(got.sw, want.sw) << name;
}

TEST(ArcSeg, FromBulge) {
    struct Case {
        const char* name;
        Pt p0, p1;
        double b;
        ArcSeg want;
    };
    // For a chord of length L and bulge b the sweep is 4 * atan(b), the radius L * (1 + b * b) /
    // (4 * |b|), and the centre lies L * (1 - b * b) / (4 * b) to the left of the chord. With L =
    // 2 and b = 0.5 that is 1.8546, 1.25 and 0.75. A negative bulge flips the sweep and the side;
    // a bulge above 1 also moves the centre across the chord, as in the last case.
    const Case cases[] = {
        {"counter-clockwise", {0, 0}, {2, 0}, 0.5, {{1.0, 0.75}, 1.25, -2.498091544796509, 1.8545904360032244}},
        {"clockwise", {0, 0}, {2, 0}, -0.5, {{1.0, -0.75}, 1.25, 2.498091544796509, -1.8545904360032244}},
        {"semicircle", {0, 0}, {2, 0}, 1.0, {{1.0, 6.123233995736766e-17}, 1.0, -pi, pi}},
        {"longer than a semicircle",
         {1, 1},
         {3, 2},
         2.5,
         {{2.525, 0.4500000000000004}, 1.6211492836873473, 2.7954566900204325, 4.761159798730127}},
    };
    for (const Case& c : cases) {
        const Seg seg = ArcSeg::from_bulge(c.p0, c.p1, c.b);
        ASSERT_TRUE(std::holds_alternative<ArcSeg>(seg)) << c.name;
        expect_arc(std::get<ArcSeg>(seg), c.want, c.name);
    }
    // The middle lies b*L/2 from the chord, on the right for a positive bulge.
    EXPECT_EQ(std::get<ArcSeg>(ArcSeg::from_bulge({0, 0}, {2, 0}, 0.5)).mid(), (Pt{1.0, -0.5}));
    EXPECT_EQ(std::get<ArcSeg>(ArcSeg::from_bulge({0, 0}, {2, 0}, -0.5)).mid(), (Pt{1.0, 0.5}));
}

TEST(ArcSeg, FromBulgeGivesALineForStraightSpans) {
    // A bulge of 1e-12 is straight here as it is for a polyline's segments.
    for (const auto& [p0, p1, b] :
         {std::tuple{Pt{0, 0}, Pt{2, 0}, 1e-13}, std::tuple{Pt{0, 0}, Pt{2, 0}, -1e-12},
          std::tuple{Pt{1, 1}, Pt{1 + 5e-10, 1}, 1.0}, std::tuple{Pt{3, 3}, Pt{3, 3}, -2.0}}) {
        // Either a tiny bulge or a tiny chord is enough for a line: the third case has a bulge of
        // 1.0 but its ends are 5e-10 apart, and the last has the same point twice. The end points
        // must come back untouched.
        const Seg seg = ArcSeg::from_bulge(p0, p1, b);
        ASSERT_TRUE(std::holds_alternative<LineSeg>(seg));
        EXPECT_EQ(std::get<LineSeg>(seg).p0, p0);
        EXPECT_EQ(std::get<LineSeg>(seg).p1, p1);
    }
}

TEST(ArcSeg, From3pt) {
    // The middle argument decides the direction. Swapping the two ends keeps the circle but starts
    // at pi and turns the sweep from pi to -pi.
    expect_arc(*ArcSeg::from_3pt({1, 0}, {0, 1}, {-1, 0}), {{0, 0}, 1, 0, pi}, "counter-clockwise");
    expect_arc(*ArcSeg::from_3pt({-1, 0}, {0, 1}, {1, 0}), {{0, 0}, 1, pi, -pi}, "clockwise");
    // Clockwise across angle 0 and the long way round, through the middle point.
    expect_arc(
        *ArcSeg::from_3pt({0, -1}, {-1, 0}, {0.7071067811865476, -0.7071067811865476}),
        {{1.1102230246251565e-16, 1.6653345369377348e-16}, 1.0000000000000002, -1.5707963267948968, -5.497787143782138},
        "clockwise the long way");
    // Points on one line have no circle through them, so the result is empty and callers must test
    // it before use.
    EXPECT_FALSE(ArcSeg::from_3pt({0, 0}, {1, 1}, {2, 2}).has_value());
}

TEST(ArcSeg, NsegsCaps) {
    struct Case {
        const char* name;
        ArcSeg arc;
        double tol;
        int want;
    };
    // A chord may span 2 * acos(1 - tol / r), but at most pi/8. For the unit circle at 0.001 that
    // is 0.0894 rad, and TAU / 0.0894 = 70.2 rounds up to 71. A tolerance that is zero, negative
    // or not below the radius falls back to pi/8, so a full turn takes 16 and a sweep of 1 rad
    // takes 3. The count stays between 2 and 4000, except for a radius below EPS, which gives 1.
    const Case cases[] = {
        {"unit circle", {{0, 0}, 1, 0, TAU}, 0.001, 71},
        {"radius 100", {{0, 0}, 100, 0, TAU}, 0.001, 703},
        {"huge radius hits 4000", {{0, 0}, 1e6, 0, TAU}, 0.001, 4000},
        {"tiny radius takes pi/8 steps", {{0, 0}, 0.001, 0, TAU}, 0.001, 16},
        {"zero sweep still 2", {{0, 0}, 1, 0, 0}, 0.001, 2},
        {"radius below EPS", {{0, 0}, 5e-10, 0, 1}, 0.001, 1},
        {"zero tolerance", {{0, 0}, 1, 0, TAU}, 0.0, 16},
        {"negative tolerance", {{0, 0}, 1, 0, TAU}, -1.0, 16},
        {"clockwise sweep", {{0, 0}, 100, 1, -TAU}, 0.001, 703},
        {"tolerance above the radius", {{0, 0}, 1, 0, 1.0}, 5.0, 3},
        {"non-finite sweep takes the cap", {{0, 0}, 1, 0, INFINITY}, 0.001, 4000},
        {"NaN sweep takes the cap", {{0, 0}, 1, 0, NAN}, 0.001, 4000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.arc.nsegs(c.tol), c.want) << c.name;
    }
}

TEST(ArcSeg, FlattenQuarter) {
    const std::vector<Pt> pts = unit_quarter.flatten();
    // 19 points are 18 chords, in line with a tolerance of 0.001: (pi / 2) / 0.0894 = 17.6,
    // rounded up.
    ASSERT_EQ(pts.size(), 19u);
    EXPECT_EQ(pts.front(), (Pt{1.0, 0.0}));
    // The last point is computed from its angle and not snapped, so the rounding of cos(pi / 2)
    // stays visible.
    EXPECT_EQ(pts.back(), (Pt{6.123233995736766e-17, 1.0}));
}

// Property: every chord of a flattened arc stays within tol of the circle, and
// every point lies on it.
TEST(ArcSeg, FlattenedArcsStayWithinTolerance) {
    // The fixed seed repeats the same arcs on every run with the same standard library, so the arc
    // number in a failure message can be traced.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> radius_exp(-3.0, 4.0);
    std::uniform_real_distribution<double> angle(-10.0, 10.0);
    std::uniform_real_distribution<double> tol_exp(-5.0, -1.0);
    for (int i = 0; i < 300; ++i) {
        // Braces evaluate the draws from left to right, which keeps the sequence fixed. Radii run
        // from 0.001 to 10000 and sweeps from -TAU to TAU, so both directions occur.
        const ArcSeg arc{{angle(gen), angle(gen)}, std::pow(10.0, radius_exp(gen)), angle(gen), angle(gen) * TAU / 10};
        const double tol = std::pow(10.0, tol_exp(gen));
        const std::vector<Pt> pts = arc.flatten(tol);
        ASSERT_EQ(static_cast<int>(pts.size()), arc.nsegs(tol) + 1);
        // At 4000 chords the cap may have won over the tolerance, so only the distance of the
        // points from the centre can be checked for such an arc.
        const bool capped = arc.nsegs(tol) == 4000;
        for (size_t k = 0; k + 1 < pts.size(); ++k) {
            EXPECT_NEAR(dist(pts[k], arc.c), arc.r, 1e-9 * (1 + arc.r));
            const Pt chord_mid = lerp(pts[k], pts[k + 1], 0.5);
            // The sagitta is the largest gap between chord and arc. It lies at the chord's middle,
            // so one measurement per chord is enough.
            const double sagitta = arc.r - dist(chord_mid, arc.c);
            if (!capped) {
                EXPECT_LE(sagitta, tol * (1 + 1e-9) + 1e-12) << "arc " << i << " chord " << k;
            }
        }
    }
}

TEST(ArcSeg, DistancesAreNotClamped) {
    // A negative length goes on around the circle before the start: a quarter turn back from angle
    // 0 is (0, -1).
    const Pt p = unit_quarter.point_at_len(-pi / 2);
    EXPECT_NEAR(p.x, 0.0, 1e-15);
    EXPECT_EQ(p.y, -1.0);
    // Taking the piece from the far end to the start gives a negative sweep, the same arc as
    // reversed() returns.
    expect_arc(unit_quarter.sub(pi / 2, 0), {{0, 0}, 1, pi / 2, -pi / 2}, "sub backwards");
    expect_arc(unit_quarter.reversed(), {{0, 0}, 1, pi / 2, -pi / 2}, "reversed");
    // A zero-length arc divides by 1 instead of 0.
    expect_arc((ArcSeg{{1, 1}, 0, 0.5, 1}.sub(2, 3)), {{1, 1}, 0, 2.5, 1}, "zero length");
    // With a sweep of 0 the length is 0 and the angle gained per unit of length is 0 / 1, so any
    // distance lands on the start.
    EXPECT_EQ((ArcSeg{{1, 1}, 2, 0.5, 0}.point_at_len(3)), (ArcSeg{{1, 1}, 2, 0.5, 0}.start()));
}

TEST(ArcSeg, ContainsAngle) {
    const ArcSeg clockwise{{0, 0}, 1, 0, -pi / 2};
    const ArcSeg across_zero{{0, 0}, 1, 5.5, 1.5};  // 5.5 to 7.0 rad, through angle 0
    struct Case {
        const char* name;
        const ArcSeg& arc;
        double a;
        std::optional<double> want;
    };
    // The result is the angle travelled from the start in the direction of the sweep, so it is
    // positive for clockwise arcs too. Angles a hair outside are pulled to the nearer end: -1e-10
    // gives 0. For across_zero, angle 0 is TAU - 5.5 = 0.783 along.
    const Case cases[] = {
        {"inside", unit_quarter, pi / 4, pi / 4},
        {"just before the start", unit_quarter, -1e-10, 0.0},
        {"just beyond the end", unit_quarter, pi / 2 + 5e-10, pi / 2},
        {"outside", unit_quarter, pi, std::nullopt},
        {"a whole turn on", unit_quarter, pi / 4 + TAU, pi / 4},
        {"clockwise inside", clockwise, -pi / 4, pi / 4},
        {"clockwise outside", clockwise, pi / 4, std::nullopt},
        {"clockwise just before the start", clockwise, 1e-10, 0.0},
        {"across zero at 0", across_zero, 0.0, 0.7831853071795862},
        {"across zero at 6", across_zero, 6.0, 0.5},
        {"across zero outside", across_zero, 1.0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.arc.contains_angle(c.a), c.want) << c.name;
    }
}

TEST(ArcSeg, Project) {
    const Projection on_ray = unit_quarter.project({2, 2});
    EXPECT_EQ(on_ray.distance, 1.8284271247461903);
    // The foot lies on the ray from the centre at pi/4, and along is a length, equal to the angle
    // here because the radius is 1.
    EXPECT_EQ(on_ray.along, 0.7853981633974483);
    // Off the sweep and equally far from both ends: the start wins.
    const Projection tie = unit_quarter.project({-1, -1});
    EXPECT_EQ(tie.distance, 2.23606797749979);
    EXPECT_EQ(tie.along, 0.0);
    // The angle of this point is off the sweep, so the nearer end counts: 2.06 to (0, 1) against
    // 3.04 to (1, 0).
    const Projection nearer_end = unit_quarter.project({-2, 0.5});
    EXPECT_EQ(nearer_end.along, unit_quarter.length());
}

TEST(ArcSeg, Bbox) {
    struct Case {
        const char* name;
        ArcSeg arc;
        Box want;
    };
    // Besides the two ends, each multiple of pi/2 inside the sweep pushes a side out to exactly
    // the radius. The first arc passes pi/2, so its top is 1.0 and not 0.707. The clockwise one
    // runs from -0.3 to -6.3 and just takes in -TAU, which sets its right side.
    const Case cases[] = {
        {"top included",
         {{0, 0}, 1, pi / 4, pi / 2},
         {-0.7071067811865475, 0.7071067811865475, 0.7071067811865476, 1.0}},
        {"full circle", {{0, 0}, 1, 0.3, TAU}, {-1, -1, 1, 1}},
        {"across angle 0", {{0, 0}, 1, 5.5, 1.5}, {0.70866977429126, -0.7055403255703919, 1.0, 0.6569865987187891}},
        {"clockwise nearly full", {{0, 0}, 1, -0.3, -6.0}, {-1, -1, 1, 1}},
        {"no extreme inside", {{1, 2}, 2, -0.5, 1.0}, {2.7551651237807455, 1.041148922791594, 3.0, 2.958851077208406}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.arc.bbox(), c.want) << c.name;
    }
}

TEST(ArcSeg, TransformedBySimilarities) {
    expect_arc(unit_quarter.transformed(Affine::mirror({0, 0}, {1, 0})), {{0, 0}, 1, 0, -pi / 2},
               "mirror turns the sweep");
    // The scale on the right applies first. Radius and start angle change, while the sweep keeps
    // its value because neither step mirrors.
    expect_arc(unit_quarter.transformed(Affine::rotate(pi / 2) * Affine::scale(2)), {{0, 0}, 2, pi / 2, pi / 2},
               "rotate and scale");
    // The sweep has to be carried over: the ends of a full circle coincide, so a sweep worked out
    // from them could come out as 0.
    expect_arc((ArcSeg{{1, 1}, 2, 0.2, TAU}.transformed(Affine::rotate(1.0, {3, 3}))),
               {{3.602337357879513, 0.23645341864792724}, 2.0, 1.1999999999999997, TAU}, "full circle stays full");
}

TEST(ArcSeg, TangentsAndBulge) {
    EXPECT_EQ((ArcSeg{{0, 0}, 1, 0, 1}.tangent_start()), (Pt{-0.0, 1.0}));
    // A sweep of 0 has no direction of its own and counts as counter-clockwise.
    EXPECT_EQ((ArcSeg{{0, 0}, 1, 0, 0}.tangent_start()), (Pt{-0.0, 1.0}));
    EXPECT_EQ((ArcSeg{{0, 0}, 1, 0, -1}.tangent_start()), (Pt{0.0, -1.0}));
    const Pt end_dir = unit_quarter.tangent_end();
    EXPECT_NEAR(end_dir.x, -1.0, 1e-15);
    EXPECT_NEAR(end_dir.y, 0.0, 1e-15);
    // The bulge is tan(sweep / 4), so a half turn gives tan(pi / 4) = 1.
    EXPECT_NEAR((ArcSeg{{0, 0}, 1, 0, pi}.bulge()), 1.0, 1e-15);
    EXPECT_EQ((ArcSeg{{0, 0}, 1, 0, 0}.bulge()), 0.0);
}

}  // namespace
}  // namespace zorncad::geom
