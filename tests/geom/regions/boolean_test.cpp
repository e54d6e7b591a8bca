// Boolean operations on welded sets of entities.
#include <gtest/gtest.h>

#include <vector>

#include "region_shapes.h"
#include "geom/regions/boolean.h"
#include "geom/regions/regions.h"

namespace zorncad::geom {
namespace {

using namespace testing;

// Runs a table of set operations through boolean() and checks each result by polyline count,
// even-odd area, closedness and layer. Shapes come as two entity sets; "union" welds the first set
// alone, and an unrecognised operation name behaves as "xor". Sets that enclose no area count as
// empty.
TEST(Boolean, OperationsOnRectanglesAndCircles) {
    // The expected area uses the flattened circle, because the exact pi / 4 would miss the 1e-9
    // tolerance below.
    const double small_disc = flattened_circle_area(0.5, 0.0005);
    EntityPtr plate = rect_corners(0, 0, 4, 2, "PLATE");
    // An open line encloses nothing, so it stands in for an empty operand on either side.
    EntityPtr line = std::make_shared<Line>(Pt{0, 0}, Pt{5, 5}, "X");
    struct Case {
        const char* name;
        std::string op;
        std::vector<EntityPtr> a, b;
        // Holes count too: the plate less an inner disc gives two polylines, outline and hole.
        std::size_t polylines;
        double area;  // even-odd area of the result polylines
    };
    // Two 2 x 2 squares overlapping in a 1 x 1 corner weld to 4 + 4 - 1 = 7, and xor to 4 + 4 - 2
    // = 6.
    std::vector<Case> cases = {
        {"weld overlapping", "union", {rect_corners(0, 0, 2, 2), rect_corners(1, 1, 3, 3)}, {}, 1, 7},
        {"weld disjoint", "union", {rect_corners(0, 0, 1, 1), rect_corners(2, 0, 3, 1)}, {}, 2, 2},
        {"weld swallows an inner circle", "union", {plate, circle_radius({2, 1}, 0.5)}, {}, 1, 8},
        {"union ignores the second set", "union", {plate}, {rect_corners(10, 10, 11, 11)}, 1, 8},
        {"subtract a bite", "subtract", {plate}, {rect_corners(3, 1, 5, 3)}, 1, 7},
        {"subtract an inner circle", "subtract", {plate}, {circle_radius({2, 1}, 0.5)}, 2, 8 - small_disc},
        {"subtract everything", "subtract", {plate}, {rect_corners(-1, -1, 5, 3)}, 0, 0},
        {"intersect disjoint", "intersect", {plate}, {rect_corners(10, 0, 11, 1)}, 0, 0},
        {"intersect sharing an edge", "intersect", {plate}, {rect_corners(4, 0, 5, 2)}, 0, 0},
        {"intersect overlapping", "intersect", {plate}, {rect_corners(3, 1, 5, 3)}, 1, 1},
        {"xor", "xor", {rect_corners(0, 0, 2, 2)}, {rect_corners(1, 1, 3, 3)}, 2, 6},
        {"unknown op is xor", "merge", {rect_corners(0, 0, 2, 2)}, {rect_corners(1, 1, 3, 3)}, 2, 6},
        {"subtract nothing", "subtract", {plate}, {line}, 1, 8},
        {"xor with nothing", "xor", {plate}, {}, 1, 8},
        {"intersect with nothing", "intersect", {plate}, {line}, 0, 0},
        {"first set without area", "subtract", {line}, {plate}, 0, 0},
        {"weld without area", "union", {line}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        auto out = boolean(c.op, c.a, c.b);
        EXPECT_EQ(out.size(), c.polylines) << c.name;
        EXPECT_NEAR(area_of(out), c.area, 1e-9) << c.name;
        for (const auto& p : out) {
            EXPECT_TRUE(p->closed) << c.name;
            // Results take the layer of the first entity in the first set, so a case that yields
            // polylines needs that set non-empty.
            EXPECT_EQ(p->layer, c.a.front()->layer) << c.name;
        }
    }
}

}  // namespace
}  // namespace zorncad::geom
