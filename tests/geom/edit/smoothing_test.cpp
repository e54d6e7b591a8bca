// Smoothing polylines and counting their nodes.
#include "geom/edit/smoothing.h"

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"

namespace zorncad::geom {
namespace {

TEST(SmoothEntity, OnlyPolylines) {
    const Line line({0, 0}, {1, 0});
    const Circle circle({0, 0}, 1);
    EXPECT_EQ(smooth_entity(line), nullptr);
    EXPECT_EQ(smooth_entity(circle), nullptr);
    EXPECT_EQ(node_count(line), 0u);
    EXPECT_EQ(node_count(circle), 0u);
}

TEST(SmoothEntity, RectangleKeepsItsCornersAndIdentity) {
    Poly rect({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, std::nullopt, true, "PARTS");
    rect.cut = "inside";
    rect.lead = Record{{"lead_in", 0.2}};
    const auto out = smooth_entity(rect);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->pts, rect.pts);
    EXPECT_EQ(out->bulges, (std::vector<double>{0, 0, 0, 0}));
    EXPECT_TRUE(out->closed);
    EXPECT_EQ(out->id, rect.id);
    EXPECT_EQ(out->layer, "PARTS");
    EXPECT_EQ(out->cut, "inside");
    EXPECT_EQ(out->lead, rect.lead);
    EXPECT_EQ(node_count(rect), 4u);
}

TEST(SmoothEntity, ChaikinPassesCutCorners) {
    // A zero deviation thins only the points lying exactly on a straight run:
    // the pass made (0, 0), (1, 0), (3, 0), (4, 1), (4, 3), (4, 4).
    const Poly open({{0, 0}, {4, 0}, {4, 4}});
    const auto one = smooth_entity(open, 0.0, 1, false);
    EXPECT_EQ(one->pts, (std::vector<Pt>{{0, 0}, {3, 0}, {4, 1}, {4, 4}}));

    const Poly triangle({{0, 0}, {8, 0}, {0, 8}}, std::nullopt, true);
    struct Case {
        double smooth;
        std::size_t points;
    };
    for (const Case& c : std::vector<Case>{{0, 3}, {1, 6}, {2, 12}, {2.7, 12}, {-3, 3}}) {
        SCOPED_TRACE(c.smooth);
        const auto out = smooth_entity(triangle, 0.0, c.smooth, false);
        EXPECT_EQ(out->pts.size(), c.points);
        EXPECT_NE(out->pts.back(), out->pts.front());
    }
}

TEST(SmoothEntity, ArcsAreRefittedOrFlattened) {
    // A circle of two half-turn bulges comes back as arcs, or as chords.
    const Poly circle({{1, 0}, {-1, 0}}, std::vector<double>{1.0, 1.0}, true);
    const auto fitted = smooth_entity(circle, 0.001, 0, true);
    EXPECT_TRUE(std::any_of(fitted->bulges.begin(), fitted->bulges.end(), [](double b) { return b != 0; }));
    for (const Pt& p : fitted->pts) EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-9);
    const auto chords = smooth_entity(circle, 0.001, 0, false);
    EXPECT_GT(chords->pts.size(), 8u);
    for (double b : chords->bulges) EXPECT_EQ(b, 0.0);
}

TEST(SmoothEntity, SmoothedOutlineStaysNearTheOriginal) {
    // A jagged traced edge: after two passes and thinning it stays within the
    // corner cut of the original zigzag and has fewer nodes than the passes made.
    std::vector<Pt> zigzag;
    for (int i = 0; i <= 40; ++i) zigzag.push_back({i * 0.1, (i % 2) * 0.02});
    const Poly traced(zigzag);
    const auto out = smooth_entity(traced, 0.005, 2, true);
    EXPECT_LT(node_count(*out), 4 * zigzag.size());
    for (const Pt& p : out->pts) {
        EXPECT_GE(p.y, -1e-12);
        EXPECT_LE(p.y, 0.02 + 1e-12);
    }
    EXPECT_EQ(out->pts.front(), zigzag.front());
    EXPECT_EQ(out->pts.back(), zigzag.back());
}

TEST(SmoothEntity, DegenerateInputsGiveBoundedResults) {
    // A polyline of one vertex (or none) has no segments: it keeps its vertices.
    for (double passes : {0.0, 1.0, 6.0}) {
        EXPECT_EQ(smooth_entity(Poly({{2, 3}}), 0.005, passes)->pts, (std::vector<Pt>{{2, 3}}));
        EXPECT_TRUE(smooth_entity(Poly({}), 0.005, passes)->pts.empty());
        EXPECT_EQ(smooth_entity(Poly({{2, 3}}, std::nullopt, true), 0.005, passes)->pts, (std::vector<Pt>{{2, 3}}));
    }
    const Poly square({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, std::nullopt, true);
    EXPECT_THROW(smooth_entity(square, 0.005, 1e9), base::ValueError);
    EXPECT_THROW(smooth_entity(square, NAN), base::ValueError);
    EXPECT_NO_THROW(smooth_entity(square, -1.0, 6));
}

}  // namespace
}  // namespace zorncad::geom
