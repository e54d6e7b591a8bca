// The square-to-round transition: every edge of the flat pattern at its true
// 3D length, bend lines from each corner to its quarter of the circle, the
// pattern placed on the origin, and divisions that are refused.
#include "zorncad/generators/fabrication/square_to_round.h"

#include <numbers>

#include "base/errors.h"
#include "fabrication_test_support.h"

namespace zorncad::generators::fabrication {
namespace {

using namespace testing;
constexpr double PI = std::numbers::pi;

struct Pt3d {
    double x, y, z;
};

double d3d(Pt3d a, Pt3d b) {
    return std::sqrt(std::pow(b.x - a.x, 2) + std::pow(b.y - a.y, 2) + std::pow(b.z - a.z, 2));
}

TEST(SquareToRound, FlatEdgesKeepTheirTrueLengths) {
    struct Case {
        double A, B, d, h;
        int n;
    };
    for (const Case c : {Case{12, 12, 8, 10, 6}, Case{14, 9, 6, 7, 5}, Case{10, 6, 9, 4, 3}, Case{30, 20, 24, 2, 24}}) {
        const auto [ents, info] = square_to_round(c.A, c.B, c.d, c.h, c.n, "DUCT");
        ASSERT_EQ(ents.size(), static_cast<std::size_t>(4 * c.n + 5));
        const auto& outline = *ents[0]->as<geom::Poly>();
        EXPECT_EQ(outline.layer, "DUCT");
        const double r = c.d / 2;
        const Pt3d corners[] = {
            {c.A / 2, -c.B / 2, 0}, {c.A / 2, c.B / 2, 0}, {-c.A / 2, c.B / 2, 0}, {-c.A / 2, -c.B / 2, 0}};
        const auto top = [&](double deg) {
            return Pt3d{r * std::cos(deg * PI / 180), r * std::sin(deg * PI / 180), c.h};
        };
        // Bend lines: each corner to its quarter of the circle.
        std::vector<Pt> top_points;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j <= c.n; ++j) {
                const auto* bend = ents[static_cast<std::size_t>(1 + i * (c.n + 1) + j)]->as<geom::Line>();
                ASSERT_NE(bend, nullptr);
                EXPECT_EQ(bend->layer, "MARK");
                const double deg = -90 + 90 * i + 90.0 * j / c.n;
                EXPECT_NEAR(dist(bend->p0, bend->p1), d3d(corners[i], top(deg)), 1e-9) << "corner " << i << " " << deg;
                // Neighbouring corners meet at one top point.
                if (j == 0 && i > 0) {
                    EXPECT_TRUE(same_points({bend->p1}, {top_points.back()}, 1e-9)) << i;
                } else {
                    top_points.push_back(bend->p1);
                }
            }
        }
        // The round edge: chords of the circle at their true length.
        for (std::size_t k = 1; k < top_points.size(); ++k) {
            EXPECT_NEAR(dist(top_points[k - 1], top_points[k]), 2 * r * std::sin(PI / 4 / c.n), 1e-9) << k;
        }
        // The bottom edge from the seam round the rectangle, and the seam's two sides.
        const std::vector<double> bottom = {c.A / 2, c.B, c.A, c.B, c.A / 2};
        for (std::size_t k = 0; k < bottom.size(); ++k) {
            EXPECT_NEAR(dist(outline.pts[k], outline.pts[k + 1]), bottom[k], 1e-9) << k;
            EXPECT_EQ(outline.bulges[k], 0.0);
        }
        const double seam = std::hypot(c.B / 2 - r, c.h);
        EXPECT_NEAR(dist(outline.pts[5], outline.pts[6]), seam, 1e-9);
        EXPECT_NEAR(dist(outline.pts.back(), outline.pts[0]), seam, 1e-9);
        EXPECT_TRUE(same_points({outline.pts[6], outline.pts.back()}, {top_points.back(), top_points.front()}, 1e-9));
        // One sheet that never folds over itself, standing on the origin.
        const geos::Geometry sheet = region({ents[0]});
        EXPECT_TRUE(sheet.is_valid());
        EXPECT_EQ(piece_count(sheet), 1);
        EXPECT_GT(signed_area(outline), 0);
        const base::Box b = outline.bbox();
        EXPECT_NEAR(b.x0, 0, 1e-12);
        EXPECT_NEAR(b.y0, 0, 1e-12);
        EXPECT_NEAR(b.x1, info.w, 1e-12);
        EXPECT_NEAR(b.y1, info.h, 1e-12);
        EXPECT_EQ(info.pieces, 1);
        EXPECT_NEAR(info.corner_line, std::hypot(std::hypot(c.A / 2, c.B / 2) - r, c.h), 1e-12);
    }
}

TEST(SquareToRound, SquareDuctFigures) {
    const auto [ents, info] = square_to_round(12, 12, 8, 10);
    EXPECT_EQ(ents.size(), 29u);
    EXPECT_NEAR(info.corner_line, 10.959824, 1e-6);
    const auto* first = ents[1]->as<geom::Line>();
    EXPECT_NEAR(dist(first->p0, first->p1), 11.832160, 1e-6);
    // On a square the middle line of each fan runs along the diagonal.
    for (int i = 0; i < 4; ++i) {
        const auto* middle = ents[static_cast<std::size_t>(1 + i * 7 + 3)]->as<geom::Line>();
        EXPECT_NEAR(dist(middle->p0, middle->p1), info.corner_line, 1e-9) << i;
    }
}

TEST(SquareToRound, DivisionsOutsideTheirRangeAreRefused) {
    EXPECT_THROW(square_to_round(12, 12, 8, 10, 0), base::ValueError);
    EXPECT_THROW(square_to_round(12, 12, 8, 10, -1), base::ValueError);
    EXPECT_THROW(square_to_round(12, 12, 8, 10, MAX_FAN_DIVISIONS + 1), base::ValueError);
    EXPECT_THROW(square_to_round(12, std::nan(""), 8, 10), base::ValueError);
    EXPECT_EQ(square_to_round(12, 12, 8, 10, 1).entities.size(), 9u);
}

}  // namespace
}  // namespace zorncad::generators::fabrication
