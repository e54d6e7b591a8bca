// Where the paths of two entities meet.
#include <gtest/gtest.h>

#include "geom/entities/entity_kinds.h"
#include "geom/entities/entity_intersections.h"

namespace zorncad::geom {
namespace {

TEST(EntityIntersections, JointsReportedOncePerSegment) {
    Poly roof({{0, 0}, {1, 1}, {2, 0}});
    Line beam({0, 1}, {2, 1});
    // Both roof segments end at the joint and each reports it, so a caller that needs distinct
    // places must merge equal points itself.
    EXPECT_EQ(entity_intersections(roof, beam), (std::vector<Pt>{{1, 1}, {1, 1}}));
}

TEST(EntityIntersections, MixedKindsAndMisses) {
    Circle circle({0, 0}, 1);
    Line through({-2, 0}, {2, 0});
    // The order is compared too: the points follow the line from its start.
    EXPECT_EQ(entity_intersections(through, circle), (std::vector<Pt>{{-1, 0}, {1, 0}}));
    Line far({5, 5}, {6, 6});
    EXPECT_TRUE(entity_intersections(circle, far).empty());
    Circle other({1, 0}, 1);
    // Only the count is checked, as the crossings at x = 0.5 have irrational heights.
    EXPECT_EQ(entity_intersections(circle, other).size(), 2u);
    EXPECT_TRUE(entity_intersections(circle, Poly({})).empty());
}

}  // namespace
}  // namespace zorncad::geom
