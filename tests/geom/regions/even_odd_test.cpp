// The even-odd combination of polygonal parts against its definition, a
// left-to-right chain of symmetric differences, where parts overlap heavily,
// nest, share edges or parts of edges, touch at points and coincide.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geos/geos.h"
#include "geom/regions/even_odd.h"
#include "geom/regions/regions.h"
#include "region_shapes.h"

namespace zorncad::geom {
namespace {

// Points run counter-clockwise from angle 0 and the first is not repeated at the end. Equal
// arguments give bit-identical corners, so two such discs coincide exactly. The polygon is
// inscribed, so its area falls a little short of the circle's.
geos::Geometry disc(Pt c, double r, int n = 48) {
    std::vector<Pt> pts;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return geos::polygon(pts);
}

geos::Geometry square(double x0, double y0, double side) { return geos::box(x0, y0, x0 + side, y0 + side); }

// A square plate with a square hole in its middle.
geos::Geometry frame(double x0, double y0, double side) {
    // The hole runs from a quarter to three quarters of the side: frame(0, 0, 4) has its hole from
    // 1 to 3 both ways, which leaves a rim 1 wide.
    const double a = x0 + side / 4, b = x0 + 3 * side / 4, c = y0 + side / 4, d = y0 + 3 * side / 4;
    const std::vector<std::vector<Pt>> hole = {{{a, c}, {a, d}, {b, d}, {b, c}}};
    // The shell is listed counter-clockwise and the hole clockwise, the reverse of what
    // differs_from_chain demands, so even_odd cannot pass by handing the input's winding through.
    return geos::polygon(std::vector<Pt>{{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}}, hole);
}

// even_odd takes its vector by value, while the checks hold their parts by const reference, so
// each part is cloned for it.
std::vector<geos::Geometry> copies(const std::vector<geos::Geometry>& parts) {
    std::vector<geos::Geometry> out;
    for (const geos::Geometry& g : parts) out.push_back(g.clone());
    return out;
}

// A point ends up inside when an odd number of parts cover it: under three parts it goes in, out
// and in again. There must be at least one part, as front() is read unchecked.
geos::Geometry chain(const std::vector<geos::Geometry>& parts) {
    geos::Geometry acc = parts.front().clone();
    for (std::size_t k = 1; k < parts.size(); ++k) acc = geos::sym_difference(acc, parts[k]);
    return acc;
}

// Empty when r is the chain's region, valid, with shells clockwise and holes
// counter-clockwise; otherwise what is wrong.
std::string differs_from_chain(const std::vector<geos::Geometry>& parts) {
    const geos::Geometry expected = chain(parts);
    const geos::Geometry r = even_odd(copies(parts));
    if (!r.is_polygonal()) return "not polygonal: " + r.wkt();
    // Validity comes before the measurements, since the area and the overlay below mean little for
    // an invalid polygon.
    if (!r.is_valid()) return "invalid: " + r.validity_reason();
    if (std::abs(r.area() - expected.area()) > 1e-9)
        return "area " + std::to_string(r.area()) + " for " + std::to_string(expected.area());
    // Equal areas do not prove equal regions; the area of what lies in just one of the two does.
    if (geos::sym_difference(r, expected).area() > 1e-9) return "another region of the same area";
    for (int p = 0; p < r.num_parts(); ++p) {
        const geos::GeomRef poly = r.part(p);
        if (geos::is_ccw(poly.exterior())) return "a counter-clockwise shell";
        for (int h = 0; h < poly.num_holes(); ++h)
            if (!geos::is_ccw(poly.hole(h))) return "a clockwise hole";
    }
    return {};
}

TEST(EvenOdd, OverlappingNestedAndCoincidentPartsMatchTheChain) {
    struct Case {
        const char* name;
        std::vector<geos::Geometry> parts;
    };
    std::vector<Case> cases;
    {
        Case c{"a field of overlapping discs", {}};
        // Neighbours 0.3 apart overlap, as do diagonal ones about 0.42 apart, both being under the
        // 0.5 of two radii; discs two columns apart, at 0.6, do not.
        for (int k = 0; k < 64; ++k) c.parts.push_back(disc({(k % 8) * 0.3, (k / 8) * 0.3}, 0.25));
        cases.push_back(std::move(c));
    }
    {
        Case c{"tiles sharing edges, a tile twice and a cover over them", {}};
        for (int k = 0; k < 9; ++k) c.parts.push_back(square(k % 3, k / 3, 1));
        // The second middle tile cancels the first, leaving 8 of the 9. The cover from 0.5 to 2.5
        // then fills that gap of 1 and removes 3 from the tiles around it, so the area is 8 + 1 -
        // 3 = 6.
        c.parts.push_back(square(1, 1, 1));
        c.parts.push_back(square(0.5, 0.5, 2));
        cases.push_back(std::move(c));
    }
    {
        Case c{"plates with holes crossing each other and a disc in a hole", {}};
        c.parts.push_back(frame(0, 0, 4));
        c.parts.push_back(frame(2, 1, 4));
        c.parts.push_back(frame(1, 2, 4));
        // This disc lies clear inside the first frame's hole, which spans 1 to 3, but its centre
        // is on the second frame's left edge and the third's bottom edge.
        c.parts.push_back(disc({2, 2}, 0.4));
        cases.push_back(std::move(c));
    }
    {
        Case c{"the same disc twice and a third crossing both", {}};
        c.parts.push_back(disc({0, 0}, 1));
        c.parts.push_back(disc({0, 0}, 1));
        c.parts.push_back(disc({1, 0}, 1));
        cases.push_back(std::move(c));
    }
    {
        Case c{"squares meeting at corners around a crossing one", {}};
        c.parts.push_back(square(0, 0, 1));
        c.parts.push_back(square(1, 1, 1));
        c.parts.push_back(square(0, 2, 1));
        // The diamond's corners fall on sides of the first two squares, and its centre is the
        // corner (1, 1) where they meet. It takes 0.25 from them and adds 0.25 beside them.
        c.parts.push_back(geos::polygon(std::vector<Pt>{{0.5, 1}, {1, 0.5}, {1.5, 1}, {1, 1.5}}));
        cases.push_back(std::move(c));
    }
    {
        Case c{"a hole left touching its shell at one point", {}};
        c.parts.push_back(square(0, 0, 4));
        // The corner (2, 0) lies on the plate's bottom side, so the result is one polygon of area
        // 16 - 2 = 14 whose hole meets the shell there.
        c.parts.push_back(geos::polygon(std::vector<Pt>{{2, 0}, {3, 1}, {2, 2}, {1, 1}}));
        cases.push_back(std::move(c));
    }
    {
        Case c{"a plate crossed by a bar with its hole untouched, a disc nested apart in a crossed disc", {}};
        c.parts.push_back(frame(0, 0, 4));
        // The bar ends at x = 0.6, short of the hole that starts at 1, so the shell is crossed but
        // its hole is not.
        c.parts.push_back(geos::box(-1, 0.2, 0.6, 0.6));
        c.parts.push_back(disc({8, 0}, 2));
        c.parts.push_back(disc({8, 0.8}, 0.3));
        // This bar crosses the large disc below the small one, whose lowest point is y = 0.5. The
        // small ring meets no other ring, yet must still come out as a hole.
        c.parts.push_back(geos::box(5, -1.5, 11, -1.2));
        cases.push_back(std::move(c));
    }
    {
        Case c{"edges overlapping along part of their length", {}};
        c.parts.push_back(square(0, 0, 2));
        c.parts.push_back(geos::box(1, 0, 3, 1));
        c.parts.push_back(geos::box(0.5, 2, 1.5, 3));
        // This box is the right half of the first square, and its left side partly coincides with
        // that of the second box. Where all three overlap, x from 1 to 2 and y from 0 to 1, the
        // count is three and the area stays.
        c.parts.push_back(geos::box(1, 0, 2, 2));
        cases.push_back(std::move(c));
    }
    for (const Case& c : cases) EXPECT_EQ(differs_from_chain(c.parts), "") << c.name;

    // Pairs that cancel completely must leave an empty geometry, not slivers of negligible area.
    std::vector<geos::Geometry> twice;
    twice.push_back(disc({0, 0}, 1));
    twice.push_back(disc({0, 0}, 1));
    twice.push_back(square(5, 5, 1));
    twice.push_back(square(5, 5, 1));
    EXPECT_TRUE(even_odd(std::move(twice)).is_empty());
}

TEST(EvenOdd, RandomOverlapsOnACoarseGridMatchTheChain) {
    // Discs, squares, frames and triangles whose corners lie on a coarse grid:
    // they cross, nest, share edges and coincide.
    std::mt19937 gen(20261217);
    // Gives 0 to n - 1. The remainder is used because the standard fixes mt19937's sequence but
    // not how its distributions map it, so the rounds are the same with every standard library.
    auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 12; ++round) {
        std::vector<geos::Geometry> parts;
        for (int k = 0; k < 40; ++k) {
            // Corners range from 0 to 7.5 and sizes from 0.5 to 3, in steps of 0.5, so 40 parts
            // are bound to crowd one another.
            const double x = 0.5 * pick(16), y = 0.5 * pick(16), size = 0.5 * (1 + pick(6));
            switch (pick(4)) {
            case 0: parts.push_back(disc({x, y}, size / 2, 16 + pick(32))); break;
            case 1: parts.push_back(square(x, y, size)); break;
            // With the side doubled, the hole starts size / 2 in from the shell, so its corners
            // fall on multiples of 0.25.
            case 2: parts.push_back(frame(x, y, 2 * size)); break;
            default: parts.push_back(geos::polygon(std::vector<Pt>{{x, y}, {x + size, y}, {x, y + size}})); break;
            }
        }
        EXPECT_EQ(differs_from_chain(parts), "") << "round " << round;
    }
}

TEST(EvenOdd, ASelfCrossingRingHoldsWhatTheLibrarysRepairKeeps) {
    using testing::star_ring;
    struct Case {
        const char* name;
        std::vector<Pt> ring;
    };
    // Signed area would not do here: the bow tie's two triangles, 1 each, wind opposite ways and
    // would sum to 0 instead of 2.
    const std::vector<Case> cases = {
        {"a bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}},
        {"a pentagram, its middle crossed twice", {{0, 0}, {2, 6}, {4, 0}, {-1, 4}, {5, 4}}},
        {"a loop tied in a figure of eight", {{0, 0}, {4, 0}, {4, 3}, {1, 3}, {1, 1}, {3, 1}, {3, 4}, {0, 4}}},
        {"a ring touching itself at a point", {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}},
        {"a square with a spike out and back", {{0, 0}, {2, 0}, {2, 1}, {3, 1}, {2, 1}, {2, 2}, {0, 2}}},
        {"a square whose side runs back over itself", {{0, 0}, {3, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}},
        {"a star of 93 points stepping 13", star_ring(13)},
        {"a star of 93 points stepping 25", star_ring(25)},
        {"a collapsed ring", {{0, 0}, {1, 1}, {2, 2}}},
    };
    for (const Case& c : cases) {
        const geos::Geometry repaired = polys_only(geos::make_valid(geos::polygon(c.ring)));
        const geos::Geometry r = odd_area(c.ring);
        EXPECT_TRUE(r.is_valid()) << c.name << ": " << r.validity_reason();
        // The tolerance grows with the area but never drops below 1e-9, which the collapsed ring
        // needs, as its area is 0.
        EXPECT_NEAR(r.area(), repaired.area(), 1e-9 * std::max(1.0, repaired.area())) << c.name;
        EXPECT_LT(geos::sym_difference(r, repaired).area(), 1e-9 * std::max(1.0, repaired.area())) << c.name;
        // Area cannot tell how the region is divided: the bow tie's triangles meet only at (1, 1),
        // so they have to be two polygons.
        EXPECT_EQ(polys_only(r).num_parts(), repaired.num_parts()) << c.name;
    }
}

}  // namespace
}  // namespace zorncad::geom
