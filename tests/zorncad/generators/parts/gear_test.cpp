// Involute spur gears: the outline against the involute of the base circle,
// the gear's figures, its bore and keyway, and the values it refuses.
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/generators/parts/gear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geom/regions/regions.h"
#include "geos/build.h"
#include "geos/ops.h"

namespace zorncad::generators::parts {
namespace {

using geom::Pt;

constexpr double PI = std::numbers::pi;

double radius(Pt p) { return std::hypot(p.x, p.y); }

// The gear's own quantities, worked out from the textbook definitions.
struct Expected {
    int N;
    double dp, pa;
    double R() const { return N / dp / 2; }
    double Rb() const { return R() * std::cos(pa); }
    double Ra() const { return R() + 1 / dp; }
    double Rr() const { return std::max(R() - 1.25 / dp, 0.05 * R()); }
};

TEST(GearOutline, FiguresAndPointCounts) {
    const GearOutline g = gear_outline(24, 8, 20);
    EXPECT_DOUBLE_EQ(g.record.pitch_dia, 3.0);
    EXPECT_DOUBLE_EQ(g.record.outside_dia, 3.25);
    EXPECT_DOUBLE_EQ(g.record.root_dia, 2.6875);
    EXPECT_EQ(g.outline.size(), 888u);  // 37 points a tooth with the radial root lines
    const double half = PI / 48 + (std::tan(20 * PI / 180) - 20 * PI / 180);
    EXPECT_NEAR(radius(g.outline[0]), 1.34375, 1e-12);
    EXPECT_NEAR(std::atan2(g.outline[0].y, g.outline[0].x), -half, 1e-12);

    const auto dict = g.record.to_dict();
    std::vector<std::string> keys;
    for (const auto& [k, v] : dict.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"pitch_dia", "outside_dia", "root_dia"}));

    // The root lies inside the base circle up to 41 teeth at 20 degrees.
    EXPECT_EQ(gear_outline(41, 8, 20).outline.size(), 41u * 37);
    const GearOutline g42 = gear_outline(42, 8, 20);
    EXPECT_EQ(g42.outline.size(), 42u * 35);
    EXPECT_NEAR(radius(g42.outline[0]), g42.record.root_dia / 2, 1e-12);
    // The whole part of the tooth count is used.
    EXPECT_EQ(gear_outline(24.9, 8, 20).outline.size(), 888u);
    EXPECT_DOUBLE_EQ(gear_outline(24.9, 8, 20).record.pitch_dia, 3.0);
}

// Every flank point lies on the involute of the base circle that passes the
// pitch circle at the pitch point, pi/2N below the tooth's centre line (so the
// tooth is half the circular pitch thick there): with a the angle where it
// leaves the base circle, P(t) = Rb (cos(a + t) + t sin(a + t), sin(a + t) -
// t cos(a + t)) at t = sqrt(r^2 / Rb^2 - 1). Below the base circle the flank
// is a radial line.
TEST(GearOutline, FlanksAreInvolutesThroughThePitchPoints) {
    for (const Expected e :
         {Expected{24, 8, 20 * PI / 180}, Expected{12, 4, 14.5 * PI / 180}, Expected{60, 10, 25 * PI / 180}}) {
        const GearOutline g = gear_outline(e.N, e.dp, e.pa * 180 / PI);
        const double Rb = e.Rb();
        const bool radial = e.Rr() < Rb;
        const double t_pitch = std::tan(e.pa);  // sqrt(R^2 / Rb^2 - 1)
        const double a = -PI / (2 * e.N) - (t_pitch - std::atan(t_pitch));
        // Tooth 0, centred on +X: its first flank runs from the root up to the tip.
        const std::size_t first = radial ? 1 : 0;
        for (std::size_t k = first; k < first + 15; ++k) {
            const Pt p = g.outline[k];
            const double r = radius(p);
            ASSERT_GE(r, Rb - 1e-12);
            const double t = std::sqrt(std::max(r * r / (Rb * Rb) - 1, 0.0));
            const Pt involute{Rb * (std::cos(a + t) + t * std::sin(a + t)),
                              Rb * (std::sin(a + t) - t * std::cos(a + t))};
            EXPECT_NEAR(p.x, involute.x, 1e-12) << e.N << " teeth, point " << k;
            EXPECT_NEAR(p.y, involute.y, 1e-12) << e.N << " teeth, point " << k;
        }
        EXPECT_NEAR(radius(g.outline[first]), std::max(Rb, e.Rr()), 1e-12);
        EXPECT_NEAR(radius(g.outline[first + 14]), e.Ra(), 1e-12);
        if (radial) {
            // Root corner straight below the flank's start on the base circle.
            EXPECT_NEAR(radius(g.outline[0]), e.Rr(), 1e-12);
            EXPECT_NEAR(std::atan2(g.outline[0].y, g.outline[0].x), a, 1e-12);
        }
        EXPECT_EQ(g.outline.size() / static_cast<std::size_t>(e.N), radial ? 37u : 35u);
    }
}

// At the pitch circle each tooth is half the circular pitch thick, so the
// teeth take exactly half of the pitch circle (the flanks cross it at the
// pitch points, +-pi/2N about each tooth's centre line).
TEST(GearOutline, TeethAreHalfTheCircularPitchThickAtThePitchCircle) {
    for (const Expected e :
         {Expected{24, 8, 20 * PI / 180}, Expected{18, 2, 30 * PI / 180}, Expected{100, 16, 14.5 * PI / 180}}) {
        const GearOutline g = gear_outline(e.N, e.dp, e.pa * 180 / PI, 200);
        const auto gear = geom::ring_polygon(g.outline);
        ASSERT_TRUE(gear);
        std::vector<Pt> circle;
        for (int i = 0; i <= 20000; ++i)
            circle.push_back({e.R() * std::cos(2 * PI * i / 20000), e.R() * std::sin(2 * PI * i / 20000)});
        const double inside = geos::intersection(*gear, geos::line_string(circle)).length();
        const double pitch_circle = PI * 2 * e.R();
        EXPECT_NEAR(inside / pitch_circle, 0.5, 2e-5) << e.N << " teeth";
    }
}

TEST(GearOutline, CounterClockwiseSymmetricRingBetweenRootAndTip) {
    const GearOutline g = gear_outline(17, 5, 20);
    const double Rr = g.record.root_dia / 2, Ra = g.record.outside_dia / 2;
    double turned = 0;
    for (std::size_t k = 0; k < g.outline.size(); ++k) {
        const Pt p = g.outline[k];
        EXPECT_GE(radius(p), Rr - 1e-12);
        EXPECT_LE(radius(p), Ra + 1e-12);
        const Pt q = g.outline[(k + 1) % g.outline.size()];
        double step = std::atan2(q.y, q.x) - std::atan2(p.y, p.x);
        if (step < -PI) step += 2 * PI;
        EXPECT_GE(step, -1e-12) << "point " << k;  // the polar angle never decreases
        turned += step;
    }
    EXPECT_NEAR(turned, 2 * PI, 1e-9);
    const auto gear = geom::ring_polygon(g.outline);
    ASSERT_TRUE(gear);
    std::vector<Pt> mirrored;
    for (const Pt& p : g.outline) mirrored.push_back({p.x, -p.y});
    EXPECT_NEAR(geos::sym_difference(*gear, *geom::ring_polygon(mirrored)).area(), 0, 1e-9);
}

TEST(MakeGear, BoreAndKeyway) {
    const Gear plain = make_gear(24, 8, 20, 0, 0.25, 0.125, "GEARS");
    ASSERT_EQ(plain.entities.size(), 1u);  // no keyway without a bore
    EXPECT_EQ(plain.entities[0]->layer, "GEARS");
    EXPECT_EQ(plain.entities[0]->cut, "auto");
    EXPECT_DOUBLE_EQ(plain.record.outside_dia, 3.25);

    const Gear bored = make_gear(24, 8, 20, 1.0, 0.25, 0.125);
    ASSERT_EQ(bored.entities.size(), 2u);
    const geom::Box hole = bored.entities[1]->bbox();
    EXPECT_NEAR(hole.y1, 0.625, 1e-9);  // keyway floor key_d beyond the bore's edge, on +Y
    EXPECT_NEAR(hole.y0, -0.5, 1e-4);
    EXPECT_NEAR(hole.x0, -0.5, 1e-4);
    // The hole is the bore of radius 0.5 and the part of the 0.25-wide keyway beyond it.
    const auto under_arc = [](double x) { return (x * std::sqrt(0.25 - x * x) + 0.25 * std::asin(x / 0.5)) / 2; };
    const double keyway_beyond = 0.25 * 0.625 - (under_arc(0.125) - under_arc(-0.125));
    const double area = geom::region_of({bored.entities.begin(), bored.entities.end()}, 1e-6)->area();
    const double plate = geom::region_of({plain.entities[0]}, 1e-6)->area();
    EXPECT_NEAR(plate - area, PI * 0.25 + keyway_beyond, 1e-4);

    // A keyway width or depth of 0 leaves a round bore.
    const Gear round = make_gear(24, 8, 20, 1.0, 0.25, 0);
    ASSERT_EQ(round.entities.size(), 2u);
    EXPECT_NEAR(round.entities[1]->bbox().y1, 0.5, 1e-9);

    // A bore larger than the gear leaves nothing, and the figures are still given.
    const Gear gone = make_gear(24, 8, 20, 4.0, 0, 0);
    EXPECT_TRUE(gone.entities.empty());
    EXPECT_DOUBLE_EQ(gone.record.pitch_dia, 3.0);
}

TEST(MakeGear, RefusesValuesThatBuildNoGear) {
    struct Case {
        const char* name;
        double teeth, dp, pa, bore;
        int steps;
    };
    const std::vector<Case> cases = {
        {"no teeth", 0.5, 8, 20, 0, 14},
        {"negative teeth", -3, 8, 20, 0, 14},
        {"runaway teeth", 1e12, 8, 20, 0, 14},
        {"teeth not a number", NAN, 8, 20, 0, 14},
        {"diametral pitch 0", 24, 0, 20, 0, 14},
        {"negative diametral pitch", 24, -8, 20, 0, 14},
        {"infinite diametral pitch", 24, INFINITY, 20, 0, 14},
        {"pressure angle 90", 24, 8, 90, 0, 14},
        {"negative pressure angle", 24, 8, -1, 0, 14},
        {"pressure angle not a number", 24, 8, NAN, 0, 14},
        {"no flank steps", 24, 8, 20, 0, 0},
        {"bore not a number", 24, 8, 20, NAN, 14},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(
            {
                gear_outline(c.teeth, c.dp, c.pa, c.steps);
                make_gear(c.teeth, c.dp, c.pa, c.bore, 0, 0);
            },
            base::ValueError)
            << c.name;
    }
    try {
        gear_outline(0, 8);
        FAIL() << "no error";
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "Tooth count must be from 1 to 10000: 0.");
    }
}

TEST(PolyFromPts, FitsArcsWithoutARegion) {
    std::vector<Pt> ring;
    for (int i = 0; i < 256; ++i) ring.push_back({std::cos(i * PI / 128), std::sin(i * PI / 128)});
    const auto poly = detail::_poly_from_pts(ring, "X");
    EXPECT_TRUE(poly->closed);
    EXPECT_EQ(poly->layer, "X");
    EXPECT_LT(poly->pts.size(), 8u);
    EXPECT_NEAR(poly->length(), 2 * PI, 1e-3);
}

}  // namespace
}  // namespace zorncad::generators::parts
