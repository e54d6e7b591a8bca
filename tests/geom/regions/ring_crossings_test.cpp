// Counting where a closed outline meets itself, up to a limit.
#include <gtest/gtest.h>

#include <vector>

#include "geom/regions/ring_crossings.h"
#include "region_shapes.h"

namespace zorncad::geom {
namespace {

// Runs a table of closed outlines through ring_crossings. Pairs of edges are counted, not places,
// so one point can count several times.
TEST(RingCrossings, CountsEveryMeetingOfEdgesThatAreNotNeighbours) {
    using testing::star_ring;
    struct Case {
        const char* name;
        std::vector<Pt> ring;
        // Past the limit the result is limit + 1: 101 for a limit of 100, though that star has 93
        // * 24 crossings.
        std::size_t limit, want;
    };
    // The corner at (2, 0) counts twice, as both its edges meet the bottom side. Stepping 13, each
    // edge crosses 2 * 12 others, halved because pairs are shared.
    const std::vector<Case> cases = {
        {"a square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 10, 0},
        {"a square closed on its first point", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 10, 0},
        {"a bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 10, 1},
        {"a pentagram", {{0, 0}, {2, 6}, {4, 0}, {-1, 4}, {5, 4}}, 10, 5},
        {"a corner touching a side from within", {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, 10, 2},
        {"a side running back over another", {{0, 0}, {3, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 10, 3},
        {"a star of 93 points stepping 13", star_ring(13), 5000, 93 * 12},
        {"a star of 93 points stepping 25", star_ring(25), 5000, 93 * 24},
        {"past the limit", star_ring(25), 100, 101},
        {"a collapsed ring", {{0, 0}, {1, 1}, {2, 2}}, 10, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ring_crossings(c.ring, c.limit), c.want) << c.name;
}

}  // namespace
}  // namespace zorncad::geom
