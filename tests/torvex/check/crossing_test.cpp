// Outlines that touch or cross, each pair reported once from its lower
// position; separate parts closer together than the kerf.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/numbers.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/check/analyze.h"
#include "torvex/check/crossing.h"
#include "torvex/check/steel.h"
#include "../job_fixtures.h"

namespace torvex::check {
namespace {

using test::rect_corners_ring;
using Pair = std::vector<std::size_t>;

std::vector<intake::Finding> crossings(std::vector<intake::Points> rings) {
    // Numbered as given; the check reads outlines only, not the tree.
    std::vector<intake::Contour> contours;
    for (intake::Points& ring : rings) {
        intake::Contour c;
        c.id = contours.size();
        c.set_polygon(geos::polygon(ring));
        contours.push_back(std::move(c));
    }
    std::vector<intake::Finding> found;
    detail::_check_crossing(contours, found);
    return found;
}

TEST(CheckCrossing, PairsWhoseOutlinesMeet) {
    const intake::Points diamond_on_edge = {{5, 0}, {8, 3}, {5, 6}, {2, 3}};
    const intake::Points l_shape = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    struct Case {
        const char* what;
        std::vector<intake::Points> rings;
        std::vector<Pair> pairs;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"one outline", {rect_corners_ring(0, 0, 1, 1)}, {}},
        {"overlapping squares", {rect_corners_ring(0, 0, 1, 1), rect_corners_ring(0.5, 0.5, 1.5, 1.5)}, {{0, 1}}},
        {"square well inside another", {rect_corners_ring(0, 0, 10, 10), rect_corners_ring(2, 2, 4, 4)}, {}},
        {"diamond touching with a corner", {rect_corners_ring(0, 0, 10, 10), diamond_on_edge}, {{0, 1}}},
        {"squares sharing part of an edge",
         {rect_corners_ring(0, 0, 1, 1), rect_corners_ring(1, 0.5, 2, 1.5)},
         {{0, 1}}},
        {"three crossing pairwise",
         {rect_corners_ring(0, 0, 2, 2), rect_corners_ring(1, 1, 3, 3), rect_corners_ring(0.5, -1, 1.5, 4)},
         {{0, 1}, {0, 2}, {1, 2}}},
        {"square in the notch of an L", {l_shape, rect_corners_ring(2, 2, 3, 3)}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Pair> pairs;
        for (const intake::Finding& f : crossings(c.rings)) {
            pairs.push_back(f.contour_ids);
            EXPECT_EQ(f.status, "YELLOW") << c.what;
            EXPECT_EQ(f.kind, "CROSSING") << c.what;
        }
        EXPECT_EQ(pairs, c.pairs) << c.what;
    }
}

TEST(CheckCrossing, PlaceIsTheMeetingGrownByThirtyThousandths) {
    const std::vector<intake::Finding> found =
        crossings({rect_corners_ring(0, 0, 1, 1), rect_corners_ring(0.5, 0.5, 1.5, 1.5)});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].words(),
              "Contours 0 and 1 touch or cross - overlapping artwork; the cut result may differ from the preview.");
    EXPECT_EQ(found[0].to_dict()["message"], found[0].words());  // worded when reported, not when found
    // Two discs of radius 0.03 around the crossing points (1, 0.5) and (0.5, 1).
    // The finding holds the two points; the discs are made when asked for, its report included.
    EXPECT_EQ(found[0].points.size(), 2u);
    EXPECT_EQ(found[0].geometry().type(), geos::GeomType::MultiPoint);
    const geos::Geometry place = found[0].place();
    EXPECT_EQ(found[0].to_dict()["area_sq_in"], base::py_round(place.area(), 4));
    EXPECT_EQ(found[0].to_dict()["bbox"], nlohmann::ordered_json({0.47, 0.47, 1.03, 1.03}));
    const std::vector<geos::GeomRef> discs = detail::_polys(place);
    ASSERT_EQ(discs.size(), 2u);
    for (const geos::GeomRef& disc : discs) {
        const base::Pt c = *geos::centroid(disc);
        EXPECT_TRUE(std::hypot(c.x - 1, c.y - 0.5) < 1e-9 || std::hypot(c.x - 0.5, c.y - 1) < 1e-9);
        EXPECT_NEAR(disc.area(), 32 * std::sin(std::numbers::pi / 32) * 0.03 * 0.03, 1e-15);  // a 64-gon
    }
    // A shared stretch of edge grows into a strip with rounded ends.
    const std::vector<intake::Finding> side =
        crossings({rect_corners_ring(0, 0, 1, 1), rect_corners_ring(1, 0.5, 2, 1.5)});
    ASSERT_EQ(side.size(), 1u);
    const base::Box b = side[0].place().bounds();
    EXPECT_NEAR(b.x1 - b.x0, 0.06, 1e-9);
    EXPECT_NEAR(b.y1 - b.y0, 0.56, 1e-9);
}

// Two pieces of steel closer than the kerf, parts or islands: cutting either
// outline eats into the other, so the check cannot call the job ready.
TEST(CheckPartGaps, PiecesCloserThanTheKerf) {
    struct Case {
        const char* what;
        std::vector<intake::Points> rings;
        std::vector<std::string> messages;
        // Where side by side parts' grown outlines overlap: the x span of each
        // finding's place, from the right part's left edge to the left part's
        // right edge, half a kerf out each.
        std::vector<std::pair<double, double>> seams = {};
    };
    const std::vector<Case> cases = {
        {"0.02 apart",
         {rect_corners_ring(0, 0, 4, 3), rect_corners_ring(4.02, 0, 8.02, 3)},
         {"Parts 1 and 2 are 0.020\" apart, closer than the kerf 0.060\" - cutting one eats into the other."},
         {{3.99, 4.03}}},
        {"a kerf apart", {rect_corners_ring(0, 0, 4, 3), rect_corners_ring(4.06, 0, 8.06, 3)}, {}},
        {"corner to corner, 0.03 apart on the diagonal",
         {rect_corners_ring(0, 0, 1, 1), rect_corners_ring(1.0212, 1.0212, 2, 2)},
         {"Parts 1 and 2 are 0.030\" apart, closer than the kerf 0.060\" - cutting one eats into the other."}},
        {"a row of three, 0.01 apart",
         {rect_corners_ring(0, 0, 1, 1), rect_corners_ring(1.01, 0, 2, 1), rect_corners_ring(2.01, 0, 3, 1)},
         {
             "Parts 1 and 2 are 0.010\" apart, closer than the kerf 0.060\" - cutting one eats into the other.",
             "Parts 2 and 3 are 0.010\" apart, closer than the kerf 0.060\" - cutting one eats into the other.",
         },
         {{0.98, 1.03}, {1.98, 2.03}}},
        // A part in a plate's window is an island, no second part; the kerf
        // round it eats into the steel round the window all the same, as it
        // does between two islands.
        {"part in a window",
         {rect_corners_ring(0, 0, 10, 10), rect_corners_ring(2, 2, 8, 8), rect_corners_ring(2.02, 2.02, 7.98, 7.98)},
         {"Island 5.96\" x 5.96\" at (5.00, 5.00) and part 1 are 0.020\" apart, closer than the kerf 0.060\" - "
          "cutting one eats into the other."}},
        {"island a kerf clear of its window",
         {rect_corners_ring(0, 0, 10, 10), rect_corners_ring(2, 2, 8, 8), rect_corners_ring(2.06, 3, 4, 5)},
         {}},
        {"two islands 0.01 apart in a wide window",
         {rect_corners_ring(0, 0, 10, 10), rect_corners_ring(2, 2, 8, 8), rect_corners_ring(3, 3, 4, 4),
          rect_corners_ring(4.01, 3, 5, 4)},
         {"Island 0.99\" x 1.00\" at (4.50, 3.50) and island 1.00\" x 1.00\" at (3.50, 3.50) are 0.010\" apart, "
          "closer than the kerf 0.060\" - cutting one eats into the other."}},
    };
    for (const Case& c : cases) {
        const Analysis a = analyze(test::ranked(c.rings), {}, rules::CutRules::for_material("10 GA", 0.06));
        std::vector<std::string> messages;
        for (const intake::Finding& f : a.findings) {
            if (f.kind != "PART_GAP" && f.kind != "ISLAND_GAP") continue;
            if (messages.size() < c.seams.size()) {
                const base::Box b = f.geom.bounds();
                EXPECT_NEAR(b.x0, c.seams[messages.size()].first, 1e-9) << c.what;
                EXPECT_NEAR(b.x1, c.seams[messages.size()].second, 1e-9) << c.what;
            }
            messages.push_back(f.message);
            EXPECT_EQ(f.status, "YELLOW") << c.what;
            EXPECT_EQ(f.contour_ids.size(), 2u) << c.what;
            EXPECT_FALSE(f.geom.is_empty()) << c.what;
        }
        EXPECT_EQ(messages, c.messages) << c.what;
        if (!c.messages.empty()) {
            EXPECT_NE(a.verdict(), "GREEN") << c.what;
        }
    }
}

}  // namespace
}  // namespace torvex::check
