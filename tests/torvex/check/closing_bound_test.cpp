// The bound that lets the notch check pass over an outline: it may say "may
// gain" of an outline that gains nothing, never "gains nothing" of one whose
// closing gains a region worth naming.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/check/closing_bound.h"
#include "torvex/check/narrow_checks.h"
#include "torvex/check/steel.h"
#include "../job_fixtures.h"

namespace torvex::check {
namespace {

constexpr double KERF = 0.06, R = KERF / 2, LEAST = KERF * KERF / 4;

// The largest region the closing of the outline by R gains, as the notch check works it out.
double largest_gain(const std::vector<base::Pt>& ring) {
    const geos::Geometry outline = geos::polygon(ring);
    const geos::Geometry closed = geos::buffer(geos::buffer(outline, R), -R);
    const geos::Geometry gained = geos::difference(closed, geos::buffer(outline, 1e-6));
    double most = 0.0;
    for (const geos::GeomRef& g : detail::_polys(gained)) most = std::max(most, g.area());
    return most;
}

// A star of `points` corners at random angles and radii: sharp and blunt,
// inner and outer corners, close together and far apart.
std::vector<base::Pt> random_star(std::mt19937& rng, int points, double radius) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> angles;
    for (int i = 0; i < points; ++i) angles.push_back(2 * std::numbers::pi * unit(rng));
    std::sort(angles.begin(), angles.end());
    std::vector<base::Pt> ring;
    for (double a : angles) {
        const double r = radius * (0.3 + 0.7 * unit(rng));
        ring.push_back({r * std::cos(a), r * std::sin(a)});
    }
    ring.push_back(ring.front());
    return ring;
}

TEST(ClosingBound, NeverPassesOverAnOutlineWhoseClosingGainsARegionWorthNaming) {
    std::mt19937 rng(20261220);
    int gaining = 0, passed_over = 0;
    for (int shape = 0; shape < 400; ++shape) {
        const int points = 5 + shape % 40;
        const double radius = 0.05 + 0.01 * (shape % 30);
        const std::vector<base::Pt> ring = random_star(rng, points, radius);
        if (!geos::polygon(ring).is_valid()) continue;
        const bool may = detail::_closing_may_gain(ring, R, LEAST);
        if (largest_gain(ring) >= LEAST) {
            ++gaining;
            EXPECT_TRUE(may) << "shape " << shape << ": " << geos::polygon(ring).wkt();
        } else if (!may) {
            ++passed_over;
        }
    }
    // Both sides of the bound were tried.
    EXPECT_GT(gaining, 20);
    EXPECT_GT(passed_over, 20);
}

TEST(ClosingBound, NeverPassesOverAnInnerCornerSharpEnoughToGainARegionWorthNaming) {
    // A V cut 0.3 deep into the top of a unit square, as sharp as `degrees`
    // at its bottom: the closing fills its bottom, over the least notch once
    // sharper than about 53 degrees.
    int gaining = 0;
    for (double degrees = 20; degrees <= 90; degrees += 2.5) {
        const double half = 0.3 * std::tan(degrees / 2 * std::numbers::pi / 180);
        const std::vector<base::Pt> ring = {{0, 0}, {1, 0}, {1, 1}, {0.5 + half, 1}, {0.5, 0.7}, {0.5 - half, 1}, {0, 1}, {0, 0}};
        const bool may = detail::_closing_may_gain(ring, R, LEAST);
        if (largest_gain(ring) < LEAST) continue;
        ++gaining;
        EXPECT_TRUE(may) << degrees << " degrees";
    }
    EXPECT_GT(gaining, 5);
}

// Notch/slot findings of a 6 x 3 plate with the given slots up from its
// lower edge, each {x, width, depth}.
std::vector<std::string> notches_of(const std::vector<std::array<double, 3>>& slots) {
    intake::Points plate = {{0, 0}};
    for (const auto& s : slots) {
        plate.push_back({s[0], 0});
        plate.push_back({s[0], s[2]});
        plate.push_back({s[0] + s[1], s[2]});
        plate.push_back({s[0] + s[1], 0});
    }
    for (const base::Pt p : {base::Pt{6, 0}, base::Pt{6, 3}, base::Pt{0, 3}}) plate.push_back(p);
    const ContourList job = test::ranked({plate});
    std::vector<intake::Finding> found;
    detail::_check_notches(job->at(0).poly, "part 1", KERF, ContourTree(*job), found);
    std::vector<std::string> messages;
    for (const intake::Finding& f : found) messages.push_back(f.message);
    return messages;
}

TEST(ClosingBound, NotchCheckStillFindsSlotsJustNarrowerThanTheKerf) {
    const std::string lost = " is narrower than the kerf 0.060\" - cannot be cut, will be lost.";
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> slots;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"just under the kerf", {{3, 0.059, 0.4}}, {"Notch/slot in part 1 0.06\" x 0.40\" at (3.03, 0.20)" + lost}},
        {"just over the kerf", {{3, 0.061, 0.4}}, {}},
        {"one of each, side by side",
         {{2, 0.061, 0.4}, {2.2, 0.059, 0.4}},
         {"Notch/slot in part 1 0.06\" x 0.40\" at (2.23, 0.20)" + lost}},
        {"the shallowest slot named", {{4, 0.059, 0.035}}, {"Notch/slot in part 1 0.06\" x 0.03\" at (4.03, 0.02)" + lost}},
        {"a short slot far from the rest of a large plate",
         {{5.5, 0.05, 0.08}},
         {"Notch/slot in part 1 0.05\" x 0.08\" at (5.53, 0.04)" + lost}},
    };
    for (const Case& c : cases) EXPECT_EQ(notches_of(c.slots), c.found) << c.name;
}

}  // namespace
}  // namespace torvex::check
