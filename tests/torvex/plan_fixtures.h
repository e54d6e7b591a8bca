#pragma once
// Shapes and jobs for the toolpath and lead tests.
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "geos/build.h"
#include "geos/ops.h"
#include "job_fixtures.h"
#include "torvex/check/analysis.h"
#include "support/shapes.h"

namespace torvex::test {

using zorncad::test_support::circle_ring;

// A washer of outer radius r_out and bore r_in cut open by a slot `gap` wide
// on the +x side: one C-shaped ring, counter-clockwise.
inline Points split_ring(double cx, double cy, double r_out, double r_in, double gap, int sides = 64) {
    const double a_out = std::asin(gap / 2 / r_out);
    const double a_in = std::asin(gap / 2 / r_in);
    Points pts;
    for (int k = 0; k <= sides; ++k) {
        const double a = a_out + (2 * std::numbers::pi - 2 * a_out) * k / sides;
        pts.push_back({cx + r_out * std::cos(a), cy + r_out * std::sin(a)});
    }
    for (int k = 0; k <= sides; ++k) {
        const double a = 2 * std::numbers::pi - a_in - (2 * std::numbers::pi - 2 * a_in) * k / sides;
        pts.push_back({cx + r_in * std::cos(a), cy + r_in * std::sin(a)});
    }
    return pts;
}

inline void expect_near(base::Pt a, base::Pt b, double tol = 5e-7) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

inline check::Analysis job(std::vector<Points> rings) {
    check::Analysis a;
    a.contours = ranked(std::move(rings));
    return a;
}

// The lead polyline, as a line (or a point for one point).
inline bool touches(const Points& lead, const geos::GeomRef& area) {
    if (lead.size() == 1) return geos::intersects(geos::point(lead[0]), area);
    return geos::intersects(geos::line_string(lead), area);
}

}  // namespace torvex::test
