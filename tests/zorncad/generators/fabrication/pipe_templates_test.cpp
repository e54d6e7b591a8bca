// Pipe wrap templates: the miter and saddle curves against their closed
// forms at the seam, the quarter points and opposite the seam, the figures
// the dialog reports, the silent clamps, and the sizes refused.
#include "zorncad/generators/fabrication/pipe_templates.h"

#include <functional>
#include <numbers>

#include "base/errors.h"
#include "fabrication_test_support.h"

namespace zorncad::generators::fabrication {
namespace {

using namespace testing;
constexpr double PI = std::numbers::pi;
// Arcs are fitted to the samples within 0.002.
constexpr double ON_CURVE = 0.0021;

// The template's curve is where the closed form puts it: the point at every
// `step` degrees round the pipe lies on the outline.
::testing::AssertionResult follows(const geom::Entity& outline, double C, const std::function<double(double)>& height,
                                   double step = 10) {
    for (double deg = 0; deg <= 360; deg += step) {
        const Pt p{C * deg / 360, height(deg * PI / 180)};
        const double off = off_outline(outline, p);
        if (off > ON_CURVE) {
            return ::testing::AssertionFailure()
                   << "(" << p.x << ", " << p.y << ") at " << deg << " degrees is " << off << " off the outline";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(CurvePoly, StraightBottomThenTheCurveFromRightToLeft) {
    const auto strip = _curve_poly({0, 2}, {1, 3}, "T");
    EXPECT_TRUE(same_points(strip->pts, {{0, 0}, {2, 0}, {2, 3}, {0, 1}}));
    EXPECT_EQ(strip->bulges, (std::vector<double>{0, 0, 0, 0}));
    EXPECT_TRUE(strip->closed);
    EXPECT_EQ(strip->layer, "T");
    // Only as many samples as the shorter list holds.
    EXPECT_TRUE(same_points(_curve_poly({0, 1, 2}, {1}, "T")->pts, {{0, 0}, {2, 0}, {0, 1}}));
}

TEST(MiterTemplate, CurveAndFiguresInClosedForm) {
    struct Case {
        double OD, angle, length;
        double short_side, long_side;
    };
    const Case cases[] = {
        {4.5, 45, 6, 3.75, 8.25},
        {4.5, 45, 1, 0.5, 5.0},  // raised as a whole to a 0.5 short side
        {4.5, 75, 6, 0.5, 17.294229},
        {4.5, 0, 6, 6, 6},
        {4.5, 0, 0.25, 0.5, 0.5},
        {2.0, -30, 3, 3 - std::tan(PI / 6), 3 + std::tan(PI / 6)},  // long side opposite the seam
        {60, 22.5, 48, 48 - 30 * std::tan(PI / 8), 48 + 30 * std::tan(PI / 8)},
    };
    for (const Case& c : cases) {
        const auto [ents, info] = miter_template(c.OD, c.angle, c.length, 180, "TEMPLATE");
        const double C = PI * c.OD;
        const double k = std::tan(c.angle * PI / 180) * c.OD / 2;
        EXPECT_NEAR(info.wrap, C, 1e-12);
        EXPECT_NEAR(info.rise, 2 * k, 1e-12);
        EXPECT_NEAR(info.short_side, c.short_side, 1e-6) << c.angle << " " << c.length;
        EXPECT_NEAR(info.long_side, c.long_side, 1e-6) << c.angle << " " << c.length;
        ASSERT_EQ(ents.size(), 1u);
        EXPECT_EQ(ents[0]->layer, "TEMPLATE");
        // Seam (0 degrees) at length + k, the quarter points at length,
        // opposite the seam (180 degrees) at length - k, all raised alike.
        const double raise = c.short_side - (c.length - std::abs(k));
        EXPECT_TRUE(follows(*ents[0], C, [&](double th) { return c.length + k * std::cos(th) + raise; }))
            << c.OD << " " << c.angle << " " << c.length;
        EXPECT_NEAR(off_outline(*ents[0], {C / 4, c.length + raise}), 0, ON_CURVE);
        const base::Box b = ents[0]->bbox();
        EXPECT_NEAR(b.x1, C, 1e-12);
        EXPECT_NEAR(b.y0, 0, 1e-12);
        EXPECT_NEAR(signed_area(*ents[0]->as<geom::Poly>()), (c.length + raise) * C, 1e-3 * C);
    }
}

TEST(SaddleTemplate, CopeCurveAndDepthInClosedForm) {
    struct Case {
        double branch, header, angle;
        double depth;
    };
    const Case cases[] = {
        {2.375, 4.5, 90, 0.338889}, {4.5, 4.5, 90, 2.25},
        {6, 4.5, 90, 2.25},  // profiled at the header's size
        {2.375, 4.5, 45, 2.375},    {2.375, 4.5, 60, 1.372568},
        {2.375, 0, 90, 0},          {1.0, 24, 30, 1.0 / std::tan(PI / 6)},  // 2r / tan(angle) between seam and opposite
    };
    for (const Case& c : cases) {
        const auto [ents, info] = saddle_template(c.branch, c.header, c.angle, 6.0);
        const double C = PI * c.branch;
        const double R = c.header / 2;
        const double r = std::min(c.branch / 2, R);
        const double b = c.angle * PI / 180;
        const auto z = [&](double th) {
            return std::sqrt(std::max(R * R - std::pow(r * std::sin(th), 2), 0.0)) / std::sin(b) +
                   r * std::cos(th) / std::tan(b);
        };
        EXPECT_NEAR(info.wrap, C, 1e-12);
        EXPECT_NEAR(info.depth, c.depth, 1e-6) << c.branch << " on " << c.header << " at " << c.angle;
        ASSERT_EQ(ents.size(), 1u);
        // The seam is the shortest point, exactly `length` high.
        EXPECT_TRUE(follows(*ents[0], C, [&](double th) { return 6.0 + z(0) - z(th); }))
            << c.branch << " on " << c.header << " at " << c.angle;
    }
    // A square tee: lowest at the seam and opposite it where the branch meets
    // the header's crown, deepest at the sides.
    const auto tee = saddle_template(2.375, 4.5);
    const double C = PI * 2.375;
    for (const Pt p : {Pt{0, 6}, Pt{C / 2, 6}, Pt{C, 6}, Pt{C / 4, 6.338889}, Pt{3 * C / 4, 6.338889}}) {
        EXPECT_LT(off_outline(*tee.entities[0], p), ON_CURVE) << p.x << ", " << p.y;
    }
    // A 45 degree lateral is tallest opposite the seam.
    const auto lateral = saddle_template(2.375, 4.5, 45);
    EXPECT_NEAR(lateral.entities[0]->bbox().y1, 8.375, ON_CURVE);
    EXPECT_LT(off_outline(*lateral.entities[0], {C / 2, 8.375}), ON_CURVE);
    EXPECT_LT(off_outline(*lateral.entities[0], {C / 4, 7.666762}), ON_CURVE);
}

TEST(SaddleTemplate, AnglesAreHeldWithinTenToNinety) {
    const auto pts = [](double angle) { return saddle_template(2.375, 4.5, angle).entities[0]->as<geom::Poly>()->pts; };
    EXPECT_TRUE(same_points(pts(5), pts(10), 0));
    EXPECT_TRUE(same_points(pts(120), pts(90), 0));
    EXPECT_FALSE(same_points(pts(30), pts(10), 1e-6));
}

TEST(PipeTemplates, SizesThatLeaveNoTemplateAreRefused) {
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"miter of no pipe", [] { miter_template(0, 45, 6); }},
        {"miter of a negative pipe", [] { miter_template(-4.5, 45, 6); }},
        {"miter of no divisions", [] { miter_template(4.5, 45, 6, 0); }},
        {"miter of runaway divisions", [] { miter_template(4.5, 45, 6, MAX_WRAP_DIVISIONS + 1); }},
        {"miter of NaN angle", [] { miter_template(4.5, std::nan(""), 6); }},
        {"saddle of no branch", [] { saddle_template(0, 4.5); }},
        {"saddle of no divisions", [] { saddle_template(2.375, 4.5, 90, 6, -3); }},
        {"saddle of NaN length", [] { saddle_template(2.375, 4.5, 90, std::nan("")); }},
    };
    for (const Case& c : cases) EXPECT_THROW(c.call(), base::ValueError) << c.what;
    try {
        miter_template(4.5, 45, 6, 0);
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "Divisions must be from 1 to 100000: 0.");
    }
    // A single division is a template all the same.
    EXPECT_EQ(miter_template(4.5, 45, 6, 1).info.long_side, 8.25);
}

}  // namespace
}  // namespace zorncad::generators::fabrication
