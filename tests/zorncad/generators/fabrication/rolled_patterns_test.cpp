// Rolled patterns: working diameters, the cylinder strip as long as the
// centreline circumference, ring sectors with true arcs, and the cone pattern
// against its closed-form development; sizes that leave no metal are refused.
#include <functional>
#include <numbers>

#include "base/errors.h"
#include "fabrication_test_support.h"
#include "zorncad/generators/fabrication/cone_pattern.h"
#include "zorncad/generators/fabrication/cylinder_pattern.h"
#include "zorncad/generators/fabrication/working_diameter.h"

namespace zorncad::generators::fabrication {
namespace {

using namespace testing;
constexpr double PI = std::numbers::pi;

const geom::Poly& poly(const geom::EntityPtr& e) { return *e->as<geom::Poly>(); }

TEST(WorkingDiameter, TheWholeThicknessByHowItWasMeasured) {
    struct Case {
        const char* mode;
        double want;
    };
    for (const Case c : {Case{"Inside", 24.125}, Case{"Outside", 23.875}, Case{"Centerline (mean)", 24},
                         Case{"Inside diameter of the shell", 24.125}, Case{"inside", 24}, Case{"", 24}}) {
        EXPECT_EQ(mean_dia(24, 0.125, c.mode), c.want) << c.mode;
    }
}

TEST(CylinderPattern, StripsAsLongAsTheCentrelineCircumference) {
    const double L = PI * 24.125;
    const auto one = cylinder_pattern(24, 10, 0.125, "Inside");
    ASSERT_EQ(one.entities.size(), 1u);
    EXPECT_TRUE(same_points(poly(one.entities[0]).pts, {{0, 0}, {L, 0}, {L, 10}, {0, 10}}));
    EXPECT_TRUE(poly(one.entities[0]).closed);
    EXPECT_EQ(one.info.length, L);
    EXPECT_EQ(one.info.mean_d, 24.125);
    EXPECT_EQ(one.info.pieces, 1);

    const auto three = cylinder_pattern(24, 10, 0.125, "Inside", 3, "SHELL");
    ASSERT_EQ(three.entities.size(), 3u);
    double total = 0;
    for (int i = 0; i < 3; ++i) {
        const base::Box b = three.entities[static_cast<std::size_t>(i)]->bbox();
        EXPECT_NEAR(b.x0, i * (L / 3 + 1.0), 1e-12) << i;
        EXPECT_NEAR(b.y1 - b.y0, 10, 1e-12);
        EXPECT_EQ(three.entities[static_cast<std::size_t>(i)]->layer, "SHELL");
        total += b.x1 - b.x0;
    }
    EXPECT_NEAR(total, L, 1e-12);
    EXPECT_EQ(three.info.length, L);
    EXPECT_EQ(three.info.pieces, 3);

    for (const double pieces : {0.0, -2.0, 0.5}) EXPECT_EQ(cylinder_pattern(24, 10, 0, "", pieces).info.pieces, 1);
    EXPECT_EQ(cylinder_pattern(24, 10, 0, "", 2.9).info.pieces, 2);
    // Measured on the centreline the thickness changes nothing.
    EXPECT_EQ(cylinder_pattern(24, 10, 0.25).info.length, cylinder_pattern(24, 10).info.length);
}

TEST(Sector, OutlineAndBulges) {
    const double b = std::tan(PI / 16);
    const auto ring = detail::_sector(10, 4, PI / 2, "CUT");
    const double s = std::sqrt(0.5);
    EXPECT_TRUE(same_points(ring->pts, {{4, 0}, {10, 0}, {10 * s, 10 * s}, {0, 10}, {0, 4}, {4 * s, 4 * s}}, 1e-12));
    EXPECT_EQ(ring->bulges, (std::vector<double>{0, b, b, 0, -b, -b}));
    EXPECT_TRUE(ring->closed);

    const auto pie = detail::_sector(10, 0, PI / 2, "CUT");
    EXPECT_TRUE(same_points(pie->pts, {{0, 0}, {10, 0}, {10 * s, 10 * s}, {0, 10}}, 1e-12));
    EXPECT_EQ(pie->bulges, (std::vector<double>{0, b, b, 0}));
    // Inner radii at or below 1e-9 are the cone's point, whatever their sign.
    for (const double r_in : {1e-9, 0.0, -1e-7}) EXPECT_EQ(detail::_sector(10, r_in, 1, "CUT")->pts.size(), 4u) << r_in;
    EXPECT_EQ(detail::_sector(10, 2e-9, PI / 2, "CUT")->pts.size(), 6u);
    EXPECT_NEAR(detail::_sector(10, 4, 2 * PI, "CUT")->bulges[1], 1.0, 1e-15);
}

TEST(Sector, EnclosesTheRingSectorCounterClockwise) {
    struct Case {
        double R_out, R_in, theta;
    };
    for (const Case c : {Case{10, 4, PI / 2}, Case{10, 4, PI}, Case{10, 4, 1.9 * PI}, Case{10, 0, 0.3},
                         Case{10, 0, 1.5 * PI}, Case{3, 2.5, 0.01}}) {
        const auto outline = detail::_sector(c.R_out, c.R_in, c.theta, "CUT");
        const double want = c.theta / 2 * (c.R_out * c.R_out - c.R_in * c.R_in);
        EXPECT_NEAR(signed_area(*outline), want, 1e-12 * want) << c.R_out << " " << c.R_in << " " << c.theta;
        // Every arc is centred on the origin and turns the way the outline goes round.
        for (const geom::Seg& seg : outline->all_segs()) {
            if (const auto* arc = std::get_if<geom::ArcSeg>(&seg)) {
                EXPECT_NEAR(std::hypot(arc->c.x, arc->c.y), 0, 1e-9);
                EXPECT_LE(std::abs(arc->sw), PI + 1e-12);
            }
        }
    }
}

// The cone pattern's arcs: outer (turning counter-clockwise) and inner lengths summed.
std::pair<double, double> arc_lengths(const std::vector<geom::EntityPtr>& pieces) {
    double outer = 0, inner = 0;
    for (const auto& piece : pieces) {
        for (const geom::Seg& seg : piece->all_segs()) {
            if (const auto* arc = std::get_if<geom::ArcSeg>(&seg)) (arc->sw > 0 ? outer : inner) += arc->length();
        }
    }
    return {outer, inner};
}

TEST(ConePattern, DevelopsTheFrustumInClosedForm) {
    struct Case {
        double D1, D2, h, t;
        const char* mode;
        double pieces;
    };
    const Case cases[] = {
        {24, 12, 10, 0.125, "Inside", 1}, {24, 12, 10, 0.125, "Inside", 3}, {24, 0, 10, 0, "Centerline (mean)", 1},
        {24, 0, 10, 0.5, "Outside", 2.7}, {10, 30, 4, 0.25, "Outside", 4},  {36, 35, 0.5, 0, "Centerline (mean)", 1},
        {24, 0, 20.7846, 0, "Centerline (mean)", 1},
    };
    for (const Case& c : cases) {
        const auto [ents, info_or] = cone_pattern(c.D1, c.D2, c.h, c.t, c.mode, c.pieces);
        const auto& info = std::get<ConeInfo>(info_or);
        const double d1 = mean_dia(c.D1, c.t, c.mode);
        const double d2 = c.D2 > 0 ? mean_dia(c.D2, c.t, c.mode) : 0.0;
        const double R1 = std::max(d1, d2) / 2, R2 = std::min(d1, d2) / 2;
        const double slant = std::hypot(c.h, R1 - R2);
        EXPECT_EQ(info.mean_d1, d1);
        EXPECT_EQ(info.mean_d2, d2);
        EXPECT_NEAR(info.slant, slant, 1e-12);
        // Similar triangles: the apex is as far beyond the small end as the cone tapers.
        EXPECT_NEAR(info.R_out, slant * R1 / (R1 - R2), 1e-9);
        EXPECT_NEAR(info.R_in, slant * R2 / (R1 - R2), 1e-9);
        // A cone to a point starts at the apex: no rounding may make that radius negative.
        if (R2 == 0) {
            EXPECT_EQ(info.R_in, 0.0) << "h " << c.h;
        }
        EXPECT_NEAR(info.angle_deg, 360 * R1 / info.R_out, 1e-9);
        EXPECT_NEAR(info.arc_out, PI * 2 * R1, 1e-9);
        EXPECT_EQ(info.pieces, static_cast<int>(c.pieces));
        ASSERT_EQ(ents.size(), static_cast<std::size_t>(info.pieces));
        // The curved edges roll up to the two working circumferences.
        const auto [outer, inner] = arc_lengths(ents);
        EXPECT_NEAR(outer, PI * 2 * R1, 1e-9);
        EXPECT_NEAR(inner, PI * 2 * R2, 1e-9);
        // The pieces stand in a row on y = 0, a gap apart, the first from the origin.
        double x = 0;
        for (const auto& piece : ents) {
            const base::Box b = piece->bbox();
            EXPECT_NEAR(b.x0, x, 1e-9);
            EXPECT_NEAR(b.y0, 0, 1e-9);
            x = b.x1 + 1.0;
        }
    }
}

TEST(ConePattern, WorkedExampleAndPlacementOfAWidePiece) {
    const auto [ents, info_or] = cone_pattern(24, 12, 10, 0.125, "Inside", 1, "CONE");
    const auto& info = std::get<ConeInfo>(info_or);
    EXPECT_NEAR(info.slant, 11.6619, 1e-4);
    EXPECT_NEAR(info.R_out, 23.4453, 1e-4);
    EXPECT_NEAR(info.R_in, 11.7834, 1e-4);
    EXPECT_NEAR(info.angle_deg, 185.2185, 1e-4);
    EXPECT_NEAR(info.arc_out, 75.7909, 1e-4);
    ASSERT_EQ(ents.size(), 1u);
    EXPECT_EQ(ents[0]->layer, "CONE");
    // Wider than a half turn: the outer arc reaches past the radial edges,
    // whose outer ends are the lowest points.
    const auto& pts = poly(ents[0]).pts;
    const base::Box b = ents[0]->bbox();
    EXPECT_NEAR(b.x0, 0, 1e-9);
    EXPECT_GT(pts[1].x, 0.1);
    EXPECT_NEAR(pts[1].y, 0, 1e-9);
    EXPECT_NEAR(pts[3].y, 0, 1e-9);
    // Symmetric about the vertical through the apex, the big arc on top.
    const Pt apex{(pts[1].x + pts[3].x) / 2, -info.R_out * std::cos(info.angle_deg * PI / 360)};
    EXPECT_NEAR(pts[2].x, apex.x, 1e-9);
    EXPECT_NEAR(b.y1, apex.y + info.R_out, 1e-9);

    const auto thirds = cone_pattern(24, 12, 10, 0.125, "Inside", 3);
    EXPECT_EQ(std::get<ConeInfo>(thirds.info).angle_deg, info.angle_deg);
}

TEST(ConePattern, EndsGivenEitherWayRoundAndFlatOrEqual) {
    const auto forward = cone_pattern(30, 10, 4, 0.25, "Outside");
    const auto reversed = cone_pattern(10, 30, 4, 0.25, "Outside");
    EXPECT_TRUE(same_points(poly(forward.entities[0]).pts, poly(reversed.entities[0]).pts, 1e-12));
    EXPECT_EQ(std::get<ConeInfo>(reversed.info).mean_d1, 9.75);

    // No height: a flat ring with one radial cut.
    EXPECT_NEAR(std::get<ConeInfo>(cone_pattern(24, 12, 0).info).angle_deg, 360, 1e-9);

    // Equal working diameters hand over to the cylinder.
    const auto band = cone_pattern(24.25, 24.25 + 1e-6, 10, 0.125, "Outside", 2, "B");
    ASSERT_TRUE(std::holds_alternative<CylinderInfo>(band.info));
    const auto cylinder = cylinder_pattern(24.25, 10, 0.125, "Outside", 2, "B");
    EXPECT_EQ(std::get<CylinderInfo>(band.info).length, cylinder.info.length);
    ASSERT_EQ(band.entities.size(), 2u);
    EXPECT_TRUE(same_points(poly(band.entities[1]).pts, poly(cylinder.entities[1]).pts));
}

TEST(RolledPatterns, DiametersThatLeaveNoMetalAreRefused) {
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"cylinder measured outside thinner than its metal", [] { cylinder_pattern(0.2, 10, 0.25, "Outside"); }},
        {"cylinder of no diameter", [] { cylinder_pattern(0, 10); }},
        {"cylinder of negative diameter", [] { cylinder_pattern(-3, 10, 0.1, "Inside"); }},
        {"cone with no big end", [] { cone_pattern(0, 12, 10); }},
        {"cone whose big end is all metal", [] { cone_pattern(0.25, 0, 10, 0.25, "Outside"); }},
        {"cone whose small end is all metal", [] { cone_pattern(24, 0.2, 10, 0.25, "Outside"); }},
        {"cone of runaway pieces", [] { cone_pattern(24, 12, 10, 0, "", 1e9); }},
        {"cylinder of NaN pieces", [] { cylinder_pattern(24, 10, 0, "", std::nan("")); }},
        {"cone of NaN height", [] { cone_pattern(24, 12, std::nan("")); }},
    };
    for (const Case& c : cases) EXPECT_THROW(c.call(), base::ValueError) << c.what;
    try {
        cylinder_pattern(0.2, 10, 0.25, "Outside");
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "The working diameter must be above 0, not -0.05 (0.2 measured Outside, metal 0.25).");
    }
    // A small end of 0 is a point, whatever the metal.
    EXPECT_NO_THROW(cone_pattern(24, 0, 10, 0.25, "Outside"));
}

}  // namespace
}  // namespace zorncad::generators::fabrication
