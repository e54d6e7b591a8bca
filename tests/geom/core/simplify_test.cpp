// Polyline point simplification (Douglas-Peucker). Expected lists come from
// python3-shapely 1.8.5 on GEOS 3.11.1.
#include <gtest/gtest.h>

#include <vector>

#include "geom/core/simplify.h"

namespace zorncad::geom {
namespace {

TEST(SimplifyPolyPts, Cases) {
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        bool closed;
        double tol;
        std::vector<Pt> want;
    };
    std::vector<Pt> wave{{0, 0}, {1, 0.001}, {2, 0}, {3, -0.001}};
    std::vector<Case> cases = {
        {"square by its corners", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true, 0.1, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"square with side midpoints",
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}},
         true,
         0.1,
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
        {"ring starting at a midpoint keeps its start",
         {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}},
         true,
         0.1,
         {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        {"collapsing ring comes back unchanged", wave, true, 0.01, wave},
        {"two points open", {{0, 0}, {1, 0}}, false, 0.1, {{0, 0}, {1, 0}}},
        {"two points closed", {{0, 0}, {1, 0}}, true, 0.1, {{0, 0}, {1, 0}}},
        {"three collinear open", {{0, 0}, {1, 0}, {2, 0}}, false, 0.01, {{0, 0}, {2, 0}}},
        {"closed three, middle within tol", {{0, 0}, {1, 0.005}, {2, 0}}, true, 0.01, {{0, 0}, {2, 0}}},
        {"closed three, middle beyond tol", {{0, 0}, {1, 0.05}, {2, 0}}, true, 0.01, {{0, 0}, {1, 0.05}, {2, 0}}},
        {"open zigzag within tol",
         {{0, 0}, {1, 0.01}, {2, -0.01}, {3, 0}, {3, 1}},
         false,
         0.05,
         {{0, 0}, {3, 0}, {3, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(simplify_poly_pts(c.pts, c.closed, c.tol), c.want) << c.name;
}

}  // namespace
}  // namespace zorncad::geom
