// Rings taken without GEOS: simplicity, area, point on surface and strict
// containment agree with GEOS to the last bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "geos/geos.h"
#include "geom/regions/even_odd_nesting.h"
#include "geom/regions/ring_measures.h"

namespace zorncad::geom {
namespace {

// Closed, without repeats in a row.
std::vector<Pt> ring_of(std::vector<Pt> pts) {
    pts.push_back(pts.front());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    return pts;
}

// Corners on a small integer grid meet, touch and run along each other often.
std::vector<Pt> grid_ring(std::mt19937& gen, int corners, int grid) {
    std::uniform_int_distribution<int> coord(0, grid);
    std::vector<Pt> pts;
    for (int k = 0; k < corners; ++k) pts.push_back({double(coord(gen)), double(coord(gen))});
    return ring_of(pts);
}

// A star around the origin; with radii rounded to the grid it may touch itself.
std::vector<Pt> star_ring(std::mt19937& gen, int corners, bool on_grid) {
    std::uniform_real_distribution<double> radius(1, 10);
    std::vector<Pt> pts;
    for (int k = 0; k < corners; ++k) {
        const double a = TAU * k / corners, r = radius(gen);
        Pt p{r * std::cos(a), r * std::sin(a)};
        if (on_grid) p = {std::round(p.x), std::round(p.y)};
        pts.push_back(p);
    }
    return ring_of(pts);
}

bool geos_valid(const std::vector<Pt>& ring) { return geos::polygon(ring).is_valid(); }

TEST(RingIsSimple, NamedShapes) {
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        bool simple;
    };
    const std::vector<Case> cases = {
        {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true},
        {"figure of eight", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, false},
        {"spike back along an edge", {{0, 0}, {4, 0}, {4, 2}, {4, 1}, {3, 1}, {0, 2}}, false},
        {"spike back to its start", {{0, 0}, {4, 0}, {6, 0}, {4, 0}, {4, 3}}, false},
        {"pinched at a corner", {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}, false},
        {"corner on an edge", {{0, 0}, {4, 0}, {4, 4}, {2, 0.0}, {0, 4}}, false},
        {"vertical edges", {{0, 0}, {0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}}, true},
        {"collinear corners", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}, true},
    };
    for (const Case& c : cases) {
        const std::vector<Pt> ring = ring_of(c.pts);
        EXPECT_EQ(ring_is_simple(ring), c.simple) << c.name;
        EXPECT_EQ(geos_valid(ring), c.simple) << c.name << " (the oracle)";
    }
}

TEST(RingIsSimple, AgreesWithGeosValidity) {
    // Few corners are checked pair by pair, many by the sweep.
    std::mt19937 gen(11);
    int simple = 0, not_simple = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        std::vector<Pt> ring;
        switch (trial % 4) {
        case 0: ring = grid_ring(gen, 4 + trial % 5, 3); break;
        case 1: ring = grid_ring(gen, 30 + trial % 40, 12); break;
        case 2: ring = star_ring(gen, 5 + trial % 60, true); break;
        default: ring = star_ring(gen, 40 + trial % 200, false); break;
        }
        if (ring.size() < 4) continue;
        const bool valid = geos_valid(ring);
        ASSERT_EQ(ring_is_simple(ring), valid) << "trial " << trial;
        ++(valid ? simple : not_simple);
    }
    EXPECT_GT(simple, 1000);
    EXPECT_GT(not_simple, 1000);
}

TEST(RingsMeet, AgreesWithGeosAndKeepsToItsBudget) {
    // Outlines on a small grid touch, cross and run along each other often.
    std::mt19937 gen(5);
    int meet = 0, apart = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const std::vector<Pt> a = grid_ring(gen, 3 + trial % 6, 8);
        const std::vector<Pt> b = grid_ring(gen, 3 + trial % 4, 8);
        if (a.size() < 3 || b.size() < 3) continue;
        std::size_t spent = 0;
        const bool found = rings_meet(a, b, 1000, spent);
        ASSERT_EQ(found, geos::intersects(geos::line_string(a), geos::line_string(b))) << "trial " << trial;
        EXPECT_LE(spent, (a.size() - 1) * (b.size() - 1));
        ++(found ? meet : apart);
    }
    EXPECT_GT(meet, 500);
    EXPECT_GT(apart, 200);

    // Crossing squares, but more pairs of edges than the budget allows: nothing found, nothing spent.
    const std::vector<Pt> a = ring_of({{0, 0}, {2, 0}, {2, 2}, {0, 2}}), b = ring_of({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
    std::size_t spent = 0;
    EXPECT_TRUE(rings_meet(a, b, 16, spent));
    EXPECT_EQ(spent, 16u);
    spent = 0;
    EXPECT_FALSE(rings_meet(a, b, 15, spent));
    EXPECT_EQ(spent, 0u);
}

TEST(RingMeasures, EqualGeosToTheLastBit) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> unit(0, 1);
    int checked = 0;
    for (int trial = 0; trial < 600; ++trial) {
        // Stars, some with corners on a grid so that scan lines and probes hit corners.
        std::vector<Pt> ring = star_ring(gen, 3 + trial % 50, trial % 2 == 0);
        for (Pt& p : ring) p = {p.x * 0.37 + 100.0, p.y * 0.37 - 3.0};
        if (ring.size() < 4 || !ring_is_simple(ring)) continue;
        const geos::Geometry poly = geos::polygon(ring);
        ASSERT_EQ(ring_area(ring), poly.area()) << trial;
        ASSERT_EQ(ring_interior_point(ring), geos::point_on_surface(poly)) << trial;
        const geos::PreparedGeometry prepared(poly.clone());
        std::vector<Pt> probes(ring.begin(), ring.end());  // corners: on the boundary
        for (std::size_t k = 0; k + 1 < ring.size(); ++k)
            probes.push_back({(ring[k].x + ring[k + 1].x) / 2, (ring[k].y + ring[k + 1].y) / 2});
        const Box b = poly.bounds();
        for (int k = 0; k < 40; ++k)
            probes.push_back({b.x0 + (b.x1 - b.x0) * unit(gen), b.y0 + (b.y1 - b.y0) * unit(gen)});
        for (const Pt& p : probes) ASSERT_EQ(ring_holds(ring, p), prepared.contains(p)) << trial;
        ++checked;
    }
    EXPECT_GT(checked, 300);
}

}  // namespace
}  // namespace zorncad::geom
