// The largest circles of shapes searched once per shape: moved copies share
// the first copy's centre, moved with them; any other shape is searched on
// its own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/leads/hole_scrap.h"
#include "torvex/leads/shape_poles.h"

namespace torvex::leads {
namespace {

using base::Pt;

// A slot `length` long and 0.14 wide with round ends, its lower left at (x, y),
// and, when given, a small hole near its left end.
geos::Geometry slot(double x, double y, double length, bool with_hole = false) {
    const geos::Geometry line = geos::line_string(std::vector<Pt>{{x + 0.07, y + 0.07}, {x + length - 0.07, y + 0.07}});
    geos::Geometry s = geos::buffer(line, 0.07);
    if (!with_hole) return s;
    return geos::difference(s, geos::box(x + 0.2, y + 0.06, x + 0.22, y + 0.08));
}

TEST(ShapePoles, MovedCopiesShareTheFirstCentreAndOtherShapesAreSearchedAlone) {
    ShapePoles poles;
    constexpr double TOL = 0.002;
    const geos::Geometry first = slot(0.3, 0.7, 6.0);
    const Pt c0 = *poles.centre(first, TOL);
    EXPECT_EQ(c0, *geos::pole_of_inaccessibility(first, TOL));
    const double best = distance_to_boundary(first, c0);
    // Copies moved by offsets whose sums round differently in the last bits.
    for (const Pt at : {Pt{10.3, 0.7}, Pt{0.3, 12.1}, Pt{73.3 / 3, 41.7 / 7}}) {
        const geos::Geometry copy = slot(at.x, at.y, 6.0);
        const Pt c = *poles.centre(copy, TOL);
        EXPECT_NEAR(c.x - at.x, c0.x - 0.3, 1e-9) << at.x << ", " << at.y;
        EXPECT_NEAR(c.y - at.y, c0.y - 0.7, 1e-9) << at.x << ", " << at.y;
        EXPECT_NEAR(distance_to_boundary(copy, c), best, 1e-9);
    }
    // Another length, the same slot with a hole, and the slot at another
    // search tolerance: each gets the library's own answer for it.
    struct Case {
        std::string name;
        geos::Geometry shape;
        double tolerance;
    };
    std::vector<Case> others;
    others.push_back({"a longer slot", slot(0.3, 0.7, 6.01), TOL});
    others.push_back({"the slot with a hole", slot(0.3, 0.7, 6.0, true), TOL});
    others.push_back({"the slot searched more coarsely", slot(0.3, 0.7, 6.0), 0.05});
    for (const Case& c : others)
        EXPECT_EQ(*poles.centre(c.shape, c.tolerance), *geos::pole_of_inaccessibility(c.shape, c.tolerance)) << c.name;
}

}  // namespace
}  // namespace torvex::leads
