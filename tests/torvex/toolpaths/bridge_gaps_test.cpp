// Where bridged cuts stop: a torch line breaks only where a bridge crosses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/bridges/auto_bridge.h"
#include "torvex/job_fixtures.h"
#include "torvex/plan_fixtures.h"
#include "torvex/toolpaths/plan.h"

namespace {

using namespace torvex;
using namespace torvex::toolpaths;
using test::rect_corners_ring;

// The first path of the contour; null for none.
const CutPath* path_of(const ToolpathPlan& plan, int contour) {
    const auto it = std::find_if(plan.paths.begin(), plan.paths.end(),
                                 [&](const CutPath& p) { return p.contour_id == contour; });
    return it == plan.paths.end() ? nullptr : &*it;
}

// A ring standing on a plate, tied by a strip that ends on the ring's
// outline where it touches the plate: the strip grown by half a kerf reaches
// into the plate, and its edge there is where the ring's torch line runs.
// The ring is cut whole (not in slivers pierced in the plate); only the
// plate's cut, which runs through the ring's steel across the strip, stops,
// and where it comes out of the ring's outline it still keeps half a kerf
// off the strip, so that its pierce after the bridge does not eat the strip.
TEST(BridgeGaps, ACutRunningAlongABridgesEdgeIsNotBroken) {
    struct Case {
        const char* name;
        test::Points ring;
    };
    const Case cases[] = {
        {"round", test::circle_ring({2.5, 3.5}, 0.25, 36)},
        {"square", rect_corners_ring(2.25, 3.25, 2.75, 3.75)},
    };
    for (const Case& c : cases) {
        const check::Analysis a = test::job({rect_corners_ring(0, 0, 5, 3.25), c.ring});
        const geos::Geometry ring = geos::polygon(c.ring);
        std::vector<geos::Geometry> strips;
        strips.push_back(geos::intersection(geos::box(2.4, 3.2, 2.6, 3.4), ring));
        PlanOptions opt;
        opt.bridges = &strips;
        const ToolpathPlan plan = plan_toolpaths(a, opt);
        const CutPath* around_ring = path_of(plan, 1);
        ASSERT_NE(around_ring, nullptr) << c.name;
        EXPECT_FALSE(around_ring->bridged) << c.name;
        EXPECT_TRUE(around_ring->closed) << c.name;
        EXPECT_EQ(around_ring->segments.size(), 1u) << c.name;
        EXPECT_FALSE(around_ring->lead_in.empty()) << c.name;
        const CutPath* plate = path_of(plan, 0);
        ASSERT_NE(plate, nullptr) << c.name;
        EXPECT_TRUE(plate->bridged) << c.name;
        ASSERT_EQ(plate->segments.size(), 1u) << c.name;  // one gap: the ring starts at one end, ends at the other
        // The gap spans the strip and stops half a kerf off it, also where
        // the plate's cut leaves the ring's steel beside the strip.
        const Pt from = plate->segments[0].back(), to = plate->segments[0].front();
        for (const Pt end : {from, to}) {
            EXPECT_NEAR(end.y, 3.25 + 0.036, 1e-9) << c.name;
            EXPECT_NEAR(std::abs(end.x - 2.5), 0.1 + 0.036, 1e-3) << c.name;
        }
    }
}

// Two strips in the ring closer together than two kerfs: the plate's cut
// between their footprints is shorter than the kerf, less than a pierce's
// crater, and would pierce in the ring's steel. It is left uncut, joining
// the two bridges, and the plan names it.
TEST(BridgeGaps, AStretchBetweenBridgesShorterThanTheKerfIsNotPiercedButNamed) {
    const test::Points ring = test::circle_ring({2.5, 3.5}, 0.25, 36);
    const check::Analysis a = test::job({rect_corners_ring(0, 0, 5, 3.25), ring});
    std::vector<geos::Geometry> strips;
    for (const double x0 : {2.3, 2.5})
        strips.push_back(geos::intersection(geos::box(x0, 3.2, x0 + 0.1, 3.4), geos::polygon(ring)));
    PlanOptions opt;
    opt.bridges = &strips;
    const ToolpathPlan plan = plan_toolpaths(a, opt);
    const CutPath* plate = path_of(plan, 0);
    ASSERT_NE(plate, nullptr);
    ASSERT_EQ(plate->segments.size(), 1u);
    for (const geos::Geometry& strip : strips)
        EXPECT_GE(geos::distance(geos::line_string(plate->segments[0]), strip), 0.036 - 1e-4);
    const std::string named = "1 stretch(es) of cuts between bridges shorter than the kerf are not cut, joining the "
                              "bridges either side, at (2.45, 3.29).";
    EXPECT_NE(std::find(plan.warnings.begin(), plan.warnings.end(), named), plan.warnings.end());
}

// Two plates drawn touching, an island in a hole of the upper one whose
// edge lies just over a strip's reach into the steel off the lower plate:
// the strip stops short of the lower plate, whose cut goes round whole
// instead of breaking at the bridge and starting again in the upper plate.
TEST(BridgeGaps, AStripStopsShortOfAPartTouchingTheSteelItTiesTo) {
    const double kerf = 0.072;
    const check::Analysis drawn = check::analyze(
        test::ranked({rect_corners_ring(0, 0, 10, 2), rect_corners_ring(0, 2, 10, 6),
                      rect_corners_ring(3, 2.27, 7, 5.73), rect_corners_ring(4, 2.6, 6, 5.4)}),
        {}, rules::CutRules(0.1345, kerf, {.bridge_width = 0.25}));
    const auto [bridged, strips] = bridges::auto_bridge(drawn);
    ASSERT_EQ(strips->size(), 1u);
    EXPECT_EQ((*strips)[0].anchors, 2);
    EXPECT_GT(geos::distance((*strips)[0].poly, geos::polygon(rect_corners_ring(0, 0, 10, 2))), kerf);

    const ToolpathPlan plan = plan_toolpaths(bridged, {});
    const CutPath* lower = path_of(plan, 0);
    ASSERT_NE(lower, nullptr);
    EXPECT_FALSE(lower->bridged);
    EXPECT_EQ(lower->segments.size(), 1u);
    const std::vector<test::Points> window = {rect_corners_ring(3, 2.27, 7, 5.73)};
    const geos::Geometry upper = geos::polygon(rect_corners_ring(0, 2, 10, 6), window);
    for (const CutPath& p : plan.paths) {
        const Pt pierce = p.lead_in.empty() ? p.segments.front().front() : p.lead_in.front();
        EXPECT_FALSE(geos::intersects(geos::point(pierce), upper)) << p.contour_id;
    }
}

// Two plates closer than the kerf, a strip tying an island of the left one
// through its frame to its edge: the footprint of that strip reaches half a
// kerf past the edge, over the gap, where the right plate's torch line runs
// (inside the left plate's steel when the gap is under half a kerf). The
// strip ties nothing of the right plate: its cut goes round whole instead of
// breaking there and piercing again beside, or in, the left plate's steel.
TEST(BridgeGaps, AStripOfOnePartDoesNotBreakTheCutOfAPartCloserThanTheKerf) {
    for (const double gap : {0.026, 0.054}) {
        const check::Analysis a = test::job({rect_corners_ring(0, 0, 2, 3), rect_corners_ring(0.1, 0.1, 1.9, 2.9),
                                             rect_corners_ring(0.5, 0.5, 1.5, 2.5),
                                             rect_corners_ring(2 + gap, 0, 4 + gap, 3)});
        std::vector<geos::Geometry> strips;
        strips.push_back(geos::box(1.5, 1.4, 2.0, 1.6));
        PlanOptions opt;
        opt.bridges = &strips;
        const ToolpathPlan plan = plan_toolpaths(a, opt);
        const CutPath* right = path_of(plan, 3);
        ASSERT_NE(right, nullptr) << gap;
        EXPECT_FALSE(right->bridged) << gap;
        EXPECT_EQ(right->segments.size(), 1u) << gap;
        const CutPath* left = path_of(plan, 0);
        ASSERT_NE(left, nullptr) << gap;
        EXPECT_FALSE(left->bridged) << gap;  // its torch line runs along its strip's footprint
        EXPECT_EQ(left->segments.size(), 1u) << gap;
    }
}

}  // namespace

