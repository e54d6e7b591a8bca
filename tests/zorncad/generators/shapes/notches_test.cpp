// Edge notches: the local outlines, the edge frame at the pick, and the cut
// into (or out of) a closed shape.
#include "zorncad/generators/shapes/notches.h"

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "shape_test_support.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"

namespace zorncad::generators::shapes {
namespace {

using geom::EntityPtr;
using geom::Poly;
using geom::Pt;
using testing::filled_area;

constexpr double PI = 3.141592653589793;

// The corners run counter-clockwise, so the bottom edge is travelled in +x and the material lies
// on its left. The expected directions in the edge frame tests rest on this order, and the
// expected areas start from 16.
std::shared_ptr<Poly> square4() {
    return std::make_shared<Poly>(std::vector<Pt>{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, std::nullopt, true, "PART");
}

std::vector<EntityPtr> as_entities(const std::vector<std::shared_ptr<Poly>>& polys) {
    return {polys.begin(), polys.end()};
}

// In the local frame x runs along the edge, y points along the depth of the notch, and the edge
// itself is y = 0. Outlines other than the half-round also reach NOTCH_OVERSHOOT below y = 0, so
// that they cross the edge instead of merely touching it.
TEST(NotchPolygon, OutlinesInTheLocalFrame) {
    struct Case {
        const char* kind;
        double w, d;
        geom::Box bounds;
        double area;
    };
    const double e = NOTCH_OVERSHOOT;
    // The overshoot is part of each expected area. The square is 0.5 wide and 0.5 + 0.03 high. The
    // V keeps its slope below the edge, so its mouth widens to 0.53 at the lowest line. The
    // half-round is a full circle of radius 0.25 and ignores the depth of 9. The U is straight
    // down to depth minus radius, 0.75, and ends in a half circle; at depth 0.25 no straight part
    // is left above the overshoot.
    const std::vector<Case> cases = {
        {"Square", 0.5, 0.5, {-0.25, -e, 0.25, 0.5}, 0.5 * 0.53},
        {"Zigzag", 0.5, 0.5, {-0.25, -e, 0.25, 0.5}, 0.5 * 0.53},  // unknown kinds are square
        {"V", 0.5, 0.5, {-0.265, -e, 0.265, 0.5}, 0.53 * 0.53 / 2},
        {"Half-round", 0.5, 9.0, {-0.25, -0.25, 0.25, 0.25}, PI * 0.0625},
        {"U (round bottom)", 0.5, 1.0, {-0.25, -e, 0.25, 1.0}, 0.5 * (0.75 + e) + PI * 0.0625 / 2},
        {"Ushaped", 0.5, 0.25, {-0.25, -e, 0.25, 0.25}, 0.5 * e + PI * 0.0625 / 2},  // semicircle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const geos::Geometry g = notch_polygon(c.kind, c.w, c.d);
        const geom::Box b = g.bounds();
        EXPECT_NEAR(b.x0, c.bounds.x0, 1e-12);
        EXPECT_NEAR(b.y0, c.bounds.y0, 1e-12);
        EXPECT_NEAR(b.x1, c.bounds.x1, 1e-12);
        EXPECT_NEAR(b.y1, c.bounds.y1, 1e-12);
        // The tolerance is far wider than for the bounds because round outlines are made of
        // straight chords, which changes the area slightly but not the extreme points.
        EXPECT_NEAR(g.area(), c.area, 2e-4);
        EXPECT_TRUE(g.is_valid());
    }
}

// The requested width applies at y = 0, not at the mouth of the outline, which is wider because of
// the overshoot. Intersecting with a line along the edge measures exactly that opening.
TEST(NotchPolygon, VOpensExactlyTheWidthAtTheEdge) {
    const geos::Geometry v = notch_polygon("V", 0.5, 0.5);
    const geos::Geometry edge = geos::intersection(v, geos::line_string(std::vector<Pt>{{-1, 0}, {1, 0}}));
    EXPECT_NEAR(edge.length(), 0.5, 1e-12);
}

TEST(NotchPolygon, ShallowUIsAHalfEllipse) {
    // At depth 0.2 a half circle of radius 0.5 does not fit, so the bottom is half an ellipse.
    // Vertices 0 and 66 are the overshoot corners at y = -0.03, the curve runs through vertices 1
    // to 65, and vertex 33, the middle one, is the deepest point.
    const geos::Geometry he = detail::half_ellipse(1.0, 0.2, 0.03);
    const std::vector<Pt> ring = he.exterior().coords();
    ASSERT_EQ(ring.size(), 68u);  // 67 vertices and the closing repeat
    EXPECT_EQ(ring[0], (Pt{-0.5, -0.03}));
    EXPECT_NEAR(ring[1].x, -0.5, 1e-15);
    EXPECT_NEAR(ring[33].y, 0.2, 1e-15);
    EXPECT_EQ(ring[66], (Pt{0.5, -0.03}));
    const geos::Geometry u = notch_polygon("U (round bottom)", 1.0, 0.2);
    // A tolerance of 0 demands the same vertices in the same order, so the U has to come from
    // half_ellipse and not from a similar curve.
    EXPECT_TRUE(geos::equals_exact(u, he, 0));
}

// In the frame, q is the point of the outline nearest to the pick and t the unit direction in
// which the outline is travelled there. The direction follows the drawing order, so the same edge
// gives the opposite t on a clockwise square.
TEST(EdgeFrame, NearestPointAndTravelDirection) {
    struct Case {
        const char* name;
        EntityPtr ent;
        Pt pick;
        Pt q, t;
    };
    const auto cw_square = std::make_shared<Poly>(std::vector<Pt>{{0, 0}, {0, 4}, {4, 4}, {4, 0}}, std::nullopt, true);
    // Half-disc: straight from (1, 0) to (-1, 0), then clockwise (negative bulge)
    // over the top back to (1, 0).
    const auto dome = std::make_shared<Poly>(std::vector<Pt>{{1, 0}, {-1, 0}}, std::vector<double>{0.0, -1.0}, true);
    // The pick (5, -1) is nearest to the corner (4, 0), which the bottom and right edges share at
    // equal distance; the earlier bottom edge wins and gives (1, 0). On the dome the bulge of -1
    // is a half circle from (-1, 0) over the top, so at (0, 1) the travel is towards +x.
    const std::vector<Case> cases = {
        {"bottom edge", square4(), {2, -1}, {2, 0}, {1, 0}},
        {"far pick still finds the edge", square4(), {2, -100}, {2, 0}, {1, 0}},
        {"shared vertex: earlier segment", square4(), {5, -1}, {4, 0}, {1, 0}},
        {"clockwise outline", cw_square, {2, -1}, {2, 0}, {-1, 0}},
        {"circle runs counter-clockwise", std::make_shared<geom::Circle>(Pt{0, 0}, 1), {3, 0}, {1, 0}, {0, 1}},
        {"clockwise arc", dome, {0, 3}, {0, 1}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frame = edge_frame(*c.ent, c.pick);
        ASSERT_TRUE(frame.has_value());
        EXPECT_NEAR(frame->q.x, c.q.x, 1e-12);
        EXPECT_NEAR(frame->q.y, c.q.y, 1e-12);
        EXPECT_NEAR(frame->t.x, c.t.x, 1e-12);
        EXPECT_NEAR(frame->t.y, c.t.y, 1e-12);
    }
}

// Both picks lie exactly on the path, so it is the missing closure that rules it out, not the
// distance. Without an enclosed area there is no side to cut into.
TEST(EdgeFrame, OpenPathsAreNeverChosen) {
    EXPECT_FALSE(edge_frame(geom::Line({0, 0}, {1, 0}), {0.5, 0}).has_value());
    EXPECT_FALSE(edge_frame(Poly({{0, 0}, {1, 0}, {1, 1}}), {0.5, 0}).has_value());
}

TEST(NotchEntity, CutsIntoThePartOrOutOfTheHole) {
    struct Case {
        const char* kind;
        const char* side;
        int count;
        double area;
    };
    // A square notch removes 0.5 * 0.5 = 0.25 from the area of 16 when cut from outside, and
    // "inside" adds the same amount. The overshoot does not show up, because it lies where the
    // operation changes nothing. Three notches at a spacing of 1 are centred on the pick, at x =
    // 1, 2 and 3, and remove 0.75.
    const std::vector<Case> cases = {
        {"Square", "outside", 1, 16 - 0.25}, {"Square", "inside", 1, 16 + 0.25},
        {"V", "outside", 1, 16 - 0.125},     {"Half-round", "outside", 1, 16 - PI * 0.0625 / 2},
        {"Square", "outside", 3, 16 - 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.side + " x" + std::to_string(c.count));
        auto part = square4();
        // The cut setting of the part is unrelated to the side argument. Setting it to "inside"
        // even for notches made from outside shows that it is carried over from the source and not
        // derived from the side.
        part->cut = "inside";
        part->lead = geom::Record{{"lead_in", 0.1}};
        const NotchResult r = notch_entity(part, {2, -1}, c.side, c.kind, 0.5, 0.5, c.count, 1.0);
        ASSERT_TRUE(r.entities.has_value());
        EXPECT_TRUE(r.polygons.empty());
        ASSERT_EQ(r.entities->size(), 1u);
        EXPECT_NEAR(filled_area(as_entities(*r.entities)), c.area, 2e-4);
        for (const auto& e : *r.entities) {
            EXPECT_EQ(e->layer, "PART");
            EXPECT_EQ(e->cut, "inside");
            EXPECT_EQ(e->lead, part->lead);
            EXPECT_NE(e->id, part->id);
            EXPECT_TRUE(e->closed);
        }
    }
}

TEST(NotchEntity, SquareNotchSitsOnTheNearestPoint) {
    // The pick is projected onto the bottom edge at (1.25, 0), so a notch 0.5 wide runs from x =
    // 1.0 to 1.5. The corners are searched for instead of indexed, so the test does not depend on
    // where the resulting outline starts.
    const NotchResult r = notch_entity(square4(), {1.25, -0.5}, "outside");
    ASSERT_EQ(r.entities->size(), 1u);
    const auto& pts = r.entities->front()->pts;
    for (Pt corner : std::vector<Pt>{{1.0, 0}, {1.0, 0.5}, {1.5, 0.5}, {1.5, 0}}) {
        EXPECT_TRUE(std::any_of(pts.begin(), pts.end(), [&](Pt p) { return geom::dist(p, corner) < 1e-9; }))
            << corner.x << ", " << corner.y;
    }
}

TEST(NotchEntity, PreviewReturnsOutlinesOnly) {
    // The last argument asks for a preview: entities stays unset, which differs from an empty
    // list, and the notch outlines come back in polygons, already moved to the edge. The middle
    // one sits on the pick, with the overshoot reaching to y = -0.03 outside the part.
    const NotchResult one = notch_entity(square4(), {2, -1}, "outside", "Square", 0.5, 0.5, 3, 1.0, true);
    EXPECT_FALSE(one.entities.has_value());
    ASSERT_EQ(one.polygons.size(), 3u);
    const geom::Box b = one.polygons[1].bounds();
    EXPECT_NEAR(b.x0, 1.75, 1e-12);
    EXPECT_NEAR(b.x1, 2.25, 1e-12);
    EXPECT_NEAR(b.y0, -0.03, 1e-12);
    EXPECT_NEAR(b.y1, 0.5, 1e-12);

    // Closer than their width, the notches merge into one opening.
    const NotchResult merged = notch_entity(square4(), {2, -1}, "outside", "Square", 0.5, 0.5, 3, 0.3, true);
    // At a spacing of 0.3 the centres are 1.7, 2.0 and 2.3, and notches 0.5 wide overlap there, so
    // a caller must not expect one polygon per notch.
    EXPECT_EQ(merged.polygons.size(), 1u);
}

TEST(NotchEntity, DeepNotchSplitsThePart) {
    const auto bar = std::make_shared<Poly>(std::vector<Pt>{{0, 0}, {4, 0}, {4, 1}, {0, 1}}, std::nullopt, true, "B");
    bar->cut = "outside";
    // The depth of 2 exceeds the bar's height of 1, so the notch passes right through and leaves
    // two pieces of 1.75 by 1. Each piece has to inherit the layer and cut setting, not just the
    // first.
    const NotchResult r = notch_entity(bar, {2, -1}, "outside", "Square", 0.5, 2.0);
    ASSERT_EQ(r.entities->size(), 2u);
    for (const auto& e : *r.entities) {
        EXPECT_EQ(e->layer, "B");
        EXPECT_EQ(e->cut, "outside");
    }
    EXPECT_NEAR(filled_area(as_entities(*r.entities)), 4 - 0.5, 1e-9);
}

// A circle on the DRILL layer is left alone although it is closed, and an open line has no inside.
// Both are reported by an unset entities and empty polygons, with or without preview, so callers
// must test entities before using it.
TEST(NotchEntity, NothingToNotch) {
    const auto drill = std::make_shared<geom::Circle>(Pt{0, 0}, 1, "DRILL");
    const auto line = std::make_shared<geom::Line>(Pt{0, 0}, Pt{4, 0});
    for (bool preview : {false, true}) {
        for (const EntityPtr& e : std::vector<EntityPtr>{drill, line}) {
            const NotchResult r = notch_entity(e, {0, 0}, "outside", "Square", 0.5, 0.5, 1, 1.0, preview);
            EXPECT_FALSE(r.entities.has_value());
            EXPECT_TRUE(r.polygons.empty());
        }
    }
}

// Width and depth must be positive and finite, the count has an upper limit and the spacing must
// be finite. These raise an error, unlike an unsuitable entity, which only gives an empty result.
TEST(NotchEntity, RefusesSizesAndCountsItCannotCut) {
    const auto part = square4();
    EXPECT_THROW(notch_entity(part, {2, -1}, "outside", "Square", 0.0, 0.5), base::ValueError);
    EXPECT_THROW(notch_entity(part, {2, -1}, "outside", "Square", -0.5, 0.5), base::ValueError);
    EXPECT_THROW(notch_entity(part, {2, -1}, "outside", "V", 0.5, 0.0), base::ValueError);
    EXPECT_THROW(notch_entity(part, {2, -1}, "outside", "U (round bottom)", 0.5, -1.0), base::ValueError);
    EXPECT_THROW(notch_entity(part, {2, -1}, "outside", "Square", NAN, 0.5), base::ValueError);
    EXPECT_THROW(notch_entity(part, {2, -1}, "outside", "Square", 0.5, 0.5, MAX_NOTCHES + 1), base::ValueError);
    EXPECT_THROW(notch_entity(part, {2, -1}, "outside", "Square", 0.5, 0.5, 2, INFINITY), base::ValueError);
    // A half-round notch has no depth to check.
    EXPECT_TRUE(notch_entity(part, {2, -1}, "outside", "Half-round", 0.5, 0.0).entities.has_value());
}

TEST(NotchEntity, CircleGetsANotchAtTheTop) {
    const auto disc = std::make_shared<geom::Circle>(Pt{0, 0}, 2);
    const NotchResult r = notch_entity(disc, {0, 3}, "outside", "Square", 0.5, 0.5);
    ASSERT_EQ(r.entities->size(), 1u);
    // The depth counts from the nearest point, (0, 2), but the circle falls away to about 1.984 at
    // the notch's sides. The removed area is therefore a little under 0.25, about 0.247, and the
    // two bounds bracket it.
    const double area = filled_area(as_entities(*r.entities));
    EXPECT_LT(area, PI * 4 - 0.24);
    EXPECT_GT(area, PI * 4 - 0.27);
    const geom::Box b = r.entities->front()->bbox();
    // With the top cut away, the highest points left are the shoulders at x = -0.25 and 0.25,
    // where the circle of radius 2 has y = sqrt(4 - 0.25 * 0.25).
    EXPECT_NEAR(b.y1, std::sqrt(4 - 0.0625), 1e-3);  // the shoulders of the notch stay on the circle
}

}  // namespace
}  // namespace zorncad::generators::shapes
