// Closed shapes too small to cut: each finding names the part the shape lies
// in, also where the boxes of several parts hold it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geos/build.h"
#include "torvex/check/too_small.h"
#include "../job_fixtures.h"

namespace torvex::check {
namespace {

using test::rect_corners_ring;

TEST(TooSmall, NamesThePartTheShapeLiesIn) {
    // Part 1 is a frame whose box holds part 2, which stands in its opening.
    Analysis a;
    const std::vector<intake::Points> opening{rect_corners_ring(1, 1, 9, 9)};
    std::vector<geos::Geometry> parts;
    parts.push_back(geos::polygon(rect_corners_ring(0, 0, 10, 10), opening));
    parts.push_back(geos::polygon(rect_corners_ring(4, 4, 6, 6)));
    a.material = geos::collection(std::move(parts));
    a.parts = {a.material.part(0), a.material.part(1)};
    struct Case {
        intake::Points shape;
        std::string in;
    };
    const std::vector<Case> cases{
        {rect_corners_ring(4.5, 4.5, 4.52, 4.52), " in part 2 "},  // in the part inside the frame's box
        {rect_corners_ring(0.2, 0.2, 0.22, 0.22), " in part 1 "},  // in the frame itself
        {rect_corners_ring(2, 2, 2.02, 2.02), " "},                // in the frame's opening, in no part
        {rect_corners_ring(20, 20, 20.02, 20.02), " "},            // beyond every part
        {{{5, 5}}, " in part 2 "},                    // a single point
    };
    for (const Case& c : cases) a.too_small.push_back({c.shape, "CUT"});
    add_too_small_findings(a);
    ASSERT_EQ(a.findings.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        EXPECT_EQ(a.findings[k].kind, "TOO_SMALL");
        EXPECT_EQ(a.findings[k].message.rfind("Closed shape" + cases[k].in, 0), 0u) << a.findings[k].message;
    }
}

}  // namespace
}  // namespace torvex::check
