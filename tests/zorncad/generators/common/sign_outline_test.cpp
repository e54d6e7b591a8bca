// Sign blanks: every kind fills its box, with the outline each kind is drawn as.
#include "zorncad/generators/common/sign_outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "base/errors.h"
#include "geos/geos.h"

namespace zorncad::generators::signs {
namespace {

using base::Pt;

// Returns the outer ring without its repeated end point, so the size counts corners: a rectangle's
// five points come back as four. The ring must not be empty, since pop_back needs a point to
// remove.
std::vector<Pt> shell(const geos::GeomRef& g) {
    std::vector<Pt> pts = g.exterior().coords();
    pts.pop_back();  // the closing point
    return pts;
}

// Finds a corner wherever it stands in the ring, so the caller need not know the starting point.
bool has_vertex(const std::vector<Pt>& pts, Pt want, double tol = 1e-9) {
    for (const Pt& p : pts) {
        if (std::abs(p.x - want.x) <= tol && std::abs(p.y - want.y) <= tol) return true;
    }
    return false;
}

TEST(SignOutline, EveryKindFillsItsBox) {
    struct Case {
        std::string kind;
        std::size_t vertices;  // 0: not checked (made by a buffer)
    };
    for (const Case& c : std::vector<Case>{{"Rectangle", 4},
                                           {"Rounded rectangle", 0},
                                           {"Oval", 1024},
                                           {"Arch top", 100},
                                           {"Shield", 83},
                                           {"Banner (notched ends)", 6},
                                           {"Banner", 6},
                                           {"rectangle", 4},
                                           {"Hexagon", 4}}) {
        SCOPED_TRACE(c.kind);
        const geos::Geometry g = common::sign_outline(c.kind, 10, 6, 1.0);
        EXPECT_TRUE(g.is_valid());
        EXPECT_EQ(g.num_holes(), 0);
        const base::Box b = g.bounds();
        EXPECT_NEAR(b.x0, 0, 1e-12);
        EXPECT_NEAR(b.y0, 0, 1e-12);
        EXPECT_NEAR(b.x1, 10, 1e-12);
        EXPECT_NEAR(b.y1, 6, 1e-12);
        if (c.vertices) {
            EXPECT_EQ(shell(g).size(), c.vertices);
        }
    }
    // A kind such as "Hexagon" is not refused but drawn as the plain box. The exact comparison
    // also fixes the order: counter-clockwise from the lower right corner.
    EXPECT_EQ(shell(common::sign_outline("Hexagon", 10, 6, 0)), (std::vector<Pt>{{10, 0}, {10, 6}, {0, 6}, {0, 0}}));
}

TEST(SignOutline, RoundedCornersAreCutToHalfTheShorterSide) {
    EXPECT_EQ(shell(common::sign_outline("Rounded rectangle", 10, 6, 0)).size(), 4u);
    EXPECT_EQ(shell(common::sign_outline("Rounded rectangle", 10, 6, -1)).size(), 4u);
    // A radius past half the side makes a circle of a square.
    const geos::Geometry circle = common::sign_outline("Rounded rectangle", 8, 8, 100);
    // Radius 100 is cut to 8 / 2 = 4, hence 16 pi. The tolerance leaves room for arcs drawn as
    // chords.
    EXPECT_NEAR(circle.area(), std::numbers::pi * 16, 0.01);
    for (const Pt& p : shell(circle)) EXPECT_NEAR(std::hypot(p.x - 4, p.y - 4), 4, 1e-9);
    const geos::Geometry r1 = common::sign_outline("Rounded rectangle", 10, 6, 1);
    // Each corner loses r * r - pi * r * r / 4, so at r = 1 the four lose 4 - pi, about 0.858.
    EXPECT_NEAR(r1.area(), 60 - (4 - std::numbers::pi), 0.001);
}

TEST(SignOutline, CurvedKinds) {
    // Arch: rise 2.1, radius 7.00238, apex at the top centre, sides up to 3.9.
    const std::vector<Pt> arch = shell(common::sign_outline("Arch top", 10, 6, 0));
    // Points 2 and 3 coincide: the side ends where the arc starts, and both are kept. The arc
    // therefore runs from 3 to 99, with its middle at 3 + 48 = 51.
    EXPECT_NEAR(arch[2].x, 10, 1e-12);
    EXPECT_NEAR(arch[2].y, 3.9, 1e-12);
    EXPECT_NEAR(arch[3].x, 10, 1e-12);
    EXPECT_NEAR(arch[3].y, 3.9, 1e-12);
    EXPECT_NEAR(arch[51].x, 5, 1e-12);  // the middle of the 97 arc points
    EXPECT_NEAR(arch[51].y, 6, 1e-12);
    // Half width 5 and rise 2.1 give the radius (25 + 4.41) / 4.2 = 7.00238, so the centre lies at
    // y = 6 - 7.00238.
    EXPECT_NEAR(std::hypot(arch[30].x - 5, arch[30].y + 1.00238), 7.00238, 1e-5);
    // A rise of half the width: the top is a half circle.
    const std::vector<Pt> half = shell(common::sign_outline("Arch top", 4, 8, 0));
    for (std::size_t i = 3; i < half.size(); ++i) EXPECT_NEAR(std::hypot(half[i].x - 2, half[i].y - 6), 2, 1e-12);

    const std::vector<Pt> shield = shell(common::sign_outline("Shield", 12, 14, 0));
    EXPECT_EQ(shield[0], (Pt{0, 14}));
    EXPECT_EQ(shield[2], (Pt{12, 7}));
    // Each curve adds 40 points, the right one after index 2: 2 + 20 is its middle, 2 + 40 the
    // tip, and 82 the end of the left curve.
    EXPECT_NEAR(shield[22].x, 10.5, 1e-12);  // t = 0.5 of the right curve
    EXPECT_NEAR(shield[22].y, 2.59, 1e-12);
    EXPECT_NEAR(shield[42].x, 6, 1e-12);  // the tip
    EXPECT_NEAR(shield[42].y, 0, 1e-12);
    EXPECT_NEAR(shield.back().x, 0, 1e-12);
    EXPECT_NEAR(shield.back().y, 7, 1e-12);

    const geos::Geometry oval = common::sign_outline("Oval", 6, 6, 0);
    for (const Pt& p : shell(oval)) EXPECT_NEAR(std::hypot(p.x - 3, p.y - 3), 3, 1e-12);
}

TEST(SignOutline, BannerNotches) {
    const std::vector<Pt> wide = shell(common::sign_outline("Banner (notched ends)", 24, 6, 0));
    // The notch is 2.1 deep here, 0.35 of the height, but 1.0 on the 10 wide banner below, a tenth
    // of its width.
    EXPECT_TRUE(has_vertex(wide, {21.9, 3}));
    EXPECT_TRUE(has_vertex(wide, {2.1, 3}));
    EXPECT_TRUE(has_vertex(shell(common::sign_outline("Banner", 10, 6, 0)), {1.0, 3}));
}

TEST(SignOutline, SizesMustBeAboveZero) {
    // NAN needs its own row because it compares false with everything, so a plain "<= 0" check
    // would let it pass.
    for (const auto& [w, h] :
         std::vector<std::pair<double, double>>{{0, 6}, {10, 0}, {-1, 6}, {NAN, 6}, {INFINITY, 6}}) {
        EXPECT_THROW(common::sign_outline("Arch top", w, h, 0), base::ValueError) << w << " x " << h;
    }
}

}  // namespace
}  // namespace zorncad::generators::signs
