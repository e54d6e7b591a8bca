// The safe cut order: inner contours first, deepest first, nearest next.
#include <gtest/gtest.h>

#include "geos/stop.h"
#include "torvex/plan_fixtures.h"
#include "torvex/toolpaths/cut_order.h"

namespace {

using namespace torvex;
using namespace torvex::toolpaths;
using test::rect_corners_ring;

std::vector<std::size_t> ids(const ContourRefs& refs) {
    std::vector<std::size_t> out;
    for (const intake::Contour* c : refs) out.push_back(c->id);
    return out;
}

ContourRefs refs(const std::vector<intake::Contour>& contours) {
    ContourRefs out;
    for (const intake::Contour& c : contours) out.push_back(&c);
    return out;
}

TEST(CutOrder, DeepestFirstThenNearest) {
    // Two parts side by side, each with a hole; the right part's hole holds an
    // island with a hole of its own.
    const auto contours =
        test::ranked({rect_corners_ring(10, 0, 20, 10), rect_corners_ring(0, 0, 8, 8), rect_corners_ring(12, 2, 18, 8),
                      rect_corners_ring(1, 1, 2, 2), rect_corners_ring(13, 3, 17, 7), rect_corners_ring(14, 4, 16, 6)});
    const ContourRefs given = refs(*contours);
    const ContourRefs before = given;
    EXPECT_EQ(ids(detail::_optimize_order(given)), (std::vector<std::size_t>{5, 4, 2, 3, 1, 0}));
    EXPECT_EQ(given, before);  // the input is left alone
    EXPECT_TRUE(detail::_optimize_order({}).empty());
}

TEST(CutOrder, NearestNeighbourFromTheStartAndTies) {
    const auto row = test::ranked({rect_corners_ring(-0.5, -0.5, 0.5, 0.5), rect_corners_ring(4.5, -0.5, 5.5, 0.5),
                                   rect_corners_ring(8.5, -0.5, 9.5, 0.5)});
    EXPECT_EQ(ids(detail::_nn_order(refs(*row), base::Pt{10, 0})), (std::vector<std::size_t>{2, 1, 0}));
    EXPECT_EQ(ids(detail::_nn_order(refs(*row))), (std::vector<std::size_t>{0, 1, 2}));
    // Two holes equally far from the origin: the smaller goes first, then list order.
    const auto ties = test::ranked({rect_corners_ring(-10, -10, 10, 10), rect_corners_ring(2, -1, 4, 1),
                                    rect_corners_ring(-3.5, -0.5, -2.5, 0.5), rect_corners_ring(-0.5, 2.5, 0.5, 3.5)});
    EXPECT_EQ(ids(detail::_optimize_order(refs(*ties))), (std::vector<std::size_t>{2, 3, 1, 0}));
}

TEST(CutOrder, ACancelledJobStopsTheOrdering) {
    const auto row = test::ranked({rect_corners_ring(0, 0, 1, 1), rect_corners_ring(4, 0, 5, 1)});
    base::Progress cancelled;
    cancelled.cancel();
    {
        const geos::StopWhenCancelled stop(&cancelled);
        EXPECT_THROW(detail::_optimize_order(refs(*row)), base::Cancelled);
    }
    EXPECT_EQ(ids(detail::_optimize_order(refs(*row))), (std::vector<std::size_t>{0, 1}));
}

}  // namespace
