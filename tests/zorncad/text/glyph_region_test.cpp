/*
 * Tests how glyph_region turns a glyph's rings into one filled area. `square` makes rings of
 * either direction, and the cases check area, part count and bounds. They show that a ring's
 * direction relative to the outer one decides what is filled, while list order matters when areas
 * tie.
 */
#include "zorncad/text/glyph_region.h"

#include "geos/geos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zorncad::text {
namespace {

using Ring = std::vector<base::Pt>;

Ring square(double x0, double y0, double size, bool counter_clockwise) {
    Ring r{{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
    if (!counter_clockwise) std::reverse(r.begin(), r.end());
    return r;
}

TEST(GlyphRegion, ResolvesWindingLikeTheFont) {
    struct Case {
        std::string name;
        std::vector<Ring> rings;
        double area;
        int parts;
    };
    // Areas by hand: a 10 square less a 6 square is 64, the 2 square island adds 4 for 68, and two
    // 2 squares sharing a 1 by 2 strip cover 4 + 4 - 2 = 6.
    const std::vector<Case> cases = {
        {"O, outer counter-clockwise", {square(0, 0, 10, true), square(2, 2, 6, false)}, 64, 1},
        {"O, outer clockwise", {square(0, 0, 10, false), square(2, 2, 6, true)}, 64, 1},
        {"counter listed first", {square(2, 2, 6, false), square(0, 0, 10, true)}, 64, 1},
        {"island in a counter", {square(0, 0, 10, true), square(2, 2, 6, false), square(4, 4, 2, true)}, 68, 2},
        {"stem and dot of an i", {square(0, 0, 1, true), square(0, 3, 1, true)}, 2, 2},
        {"overlapping contours of one direction", {square(0, 0, 2, true), square(1, 0, 2, true)}, 6, 1},
    };
    for (const Case& c : cases) {
        const auto region = glyph_region(c.rings);
        ASSERT_TRUE(region) << c.name;
        EXPECT_NEAR(region->area(), c.area, 1e-9) << c.name;
        EXPECT_EQ(region->num_parts(), c.parts) << c.name;
    }
}

TEST(GlyphRegion, EqualAreasCombineInRingOrder) {
    const Ring first = square(0, 0, 2, true);
    const Ring second = square(1, 0, 2, false);
    const auto a = glyph_region({first, second});  // fill counter-clockwise: first minus second
    const auto b = glyph_region({second, first});  // fill clockwise: second minus first
    ASSERT_TRUE(a && b);
    // The squares span x 0 to 2 and 1 to 3, so taking one from the other leaves 0 to 1 or 2 to 3.
    EXPECT_NEAR(a->bounds().x0, 0.0, 1e-12);
    EXPECT_NEAR(a->bounds().x1, 1.0, 1e-12);
    EXPECT_NEAR(b->bounds().x0, 2.0, 1e-12);
    EXPECT_NEAR(b->bounds().x1, 3.0, 1e-12);
}

TEST(GlyphRegion, NoRegionWithoutAUsableRing) {
    EXPECT_FALSE(glyph_region({}));
    // Two points, three points on a line, and a triangle of area 5e-13: none leaves a ring to
    // fill.
    EXPECT_FALSE(glyph_region({{{0, 0}, {1, 1}}, {{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {1e-6, 0}, {0, 1e-6}}}));
}

}  // namespace
}  // namespace zorncad::text
