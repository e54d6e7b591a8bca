// Thin webs of metal and shapes too small for the kerf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "geom/regions/thin_areas.h"
#include "geos/geos.h"
#include "support/shapes.h"

namespace zorncad::geom {
namespace {

using test_support::rect_corners;

// A spike: a 1-wide base 4 long with a point of the given angle at its right end.
EntityPtr spike(double point_deg) {
    const double half = std::tan(point_deg / 2 * std::numbers::pi / 180);
    const double tip = 0.5 / half;
    return std::make_shared<Poly>(std::vector<Pt>{{0, -0.5}, {4, -0.5}, {4 + tip, 0}, {4, 0.5}, {0, 0.5}}, std::nullopt,
                                  true);
}

TEST(ThinAreas, ReportsWebsNarrowerThanTheMinimum) {
    struct Case {
        const char* name;
        std::vector<EntityPtr> ents;
        std::size_t count;
    };
    const std::vector<Case> cases = {
        {"plain rectangle", {rect_corners(0, 0, 2, 1)}, 0},
        {"long strip", {rect_corners(0, 0, 2, 0.05)}, 1},
        {"short strip", {rect_corners(0, 0, 0.25, 0.05)}, 0},
        {"10 degree spike", {spike(10)}, 1},
        {"30 degree spike", {spike(30)}, 0},
        {"strip on a drill layer", {rect_corners(0, 0, 2, 0.05, "DRILL")}, 0},
        {"strip on a mark layer", {rect_corners(0, 0, 2, 0.05, "MARK")}, 1},
        {"lines only", {std::make_shared<Line>(Pt{0, 0}, Pt{5, 0})}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(thin_areas(c.ents, 0.1).size(), c.count) << c.name;

    const auto strip = thin_areas({rect_corners(0, 0, 2, 0.05)}, 0.1);
    EXPECT_NEAR(strip[0].area(), 0.1, 1e-6);
    for (double web : {0.0, -0.1}) EXPECT_TRUE(thin_areas({rect_corners(0, 0, 2, 0.05)}, web).empty());
}

TEST(ThinAreas, WasherWithAThinWebIsOnePolygonWithAHole) {
    const auto found =
        thin_areas({std::make_shared<Circle>(Pt{0, 0}, 1.0), std::make_shared<Circle>(Pt{0, 0}, 0.97)}, 0.1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].num_holes(), 1);
}

// A 12 x 9 plate of 300 holes 0.3 wide and 0.45 tall at a 0.6 pitch; the
// holes at `pinched` move right to leave a web of 0.06 to the next.
geos::Geometry perforated_plate(const std::vector<std::pair<int, int>>& pinched) {
    std::vector<std::vector<Pt>> holes;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 15; ++j) {
            const bool moved = std::find(pinched.begin(), pinched.end(), std::pair{i, j}) != pinched.end();
            const double x = 0.15 + 0.6 * i + (moved ? 0.24 : 0.0), y = 0.15 + 0.6 * j;
            holes.push_back({{x, y}, {x + 0.3, y}, {x + 0.3, y + 0.45}, {x, y + 0.45}});
        }
    return geos::polygon(std::vector<Pt>{{0, 0}, {12, 0}, {12, 9}, {0, 9}}, holes);
}

TEST(ThinAreas, APlateOfManyHolesHasTheWebsOneOpeningOfItWouldFind) {
    // Pinched webs spread over the plate, in its first and last rows and
    // columns and where the plate's tiles meet, and two moved holes side by
    // side, which pinch one web.
    const geos::Geometry plate =
        perforated_plate({{0, 0}, {3, 7}, {5, 6}, {6, 6}, {9, 14}, {12, 3}, {18, 11}, {18, 5}, {10, 0}});
    constexpr double WEB = 0.1;
    const geos::Geometry opened = geos::buffer(geos::buffer(plate, -WEB / 2), WEB / 2);
    const geos::Geometry lost = geos::difference(plate, geos::buffer(opened, 0.0001));
    std::vector<geos::Geometry> expected;
    for (int k = 0; k < lost.num_parts(); ++k)
        if (lost.part(k).area() > 0.15 * WEB * WEB) expected.push_back(lost.part(k).clone());
    const std::vector<geos::Geometry> found = thin_spots(plate, WEB);
    ASSERT_EQ(found.size(), 8u);
    ASSERT_EQ(found.size(), expected.size());
    for (const geos::Geometry& f : found) {
        const auto same = std::find_if(expected.begin(), expected.end(), [&](const geos::Geometry& e) {
            return geos::sym_difference(f, e).area() < 1e-9;
        });
        EXPECT_NE(same, expected.end()) << f.wkt();
    }
}

TEST(VanishingFeatures, ShapesNarrowerThanOneAndAHalfKerfs) {
    const auto small = std::make_shared<Circle>(Pt{0, 0}, 0.04);
    const auto big = std::make_shared<Circle>(Pt{5, 0}, 0.05);
    const auto slot = rect_corners(10, 0, 12, 0.05);
    const auto turned = std::make_shared<Poly>(
        std::vector<Pt>{{0, 0}, {1.4142, 1.4142}, {1.38, 1.449}, {-0.035, 0.035}}, std::nullopt, true);
    const auto drill = std::make_shared<Circle>(Pt{0, 0}, 0.04, "DRILL");
    const auto open = std::make_shared<Poly>(std::vector<Pt>{{0, 0}, {0.01, 0.01}});
    const std::vector<EntityPtr> ents = {small, big, slot, turned, drill, open};
    const auto found = vanishing_features(ents, 0.06);
    EXPECT_EQ(found, (std::vector<EntityPtr>{small, slot}));
    EXPECT_TRUE(vanishing_features(ents, 0.0).empty());
}

}  // namespace
}  // namespace zorncad::geom
