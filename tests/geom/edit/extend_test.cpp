/*
 * Checks how extend_entity lengthens a line or an open polyline until it meets another entity. The
 * pick point chooses the end to move, a ray leaves that end along its segment, and the nearest
 * crossing with the other entities becomes the new end point. Success returns a single changed
 * copy with the id and attributes of the input, which itself stays as it was. When no end can
 * move, the result tests false.
 */
#include "geom/edit/extend.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "curve_edit_test_util.h"

namespace zorncad::geom {
namespace {

using testing::line;
using testing::pts_near;

const EntityPtr wall = line({3, -1}, {3, 1});      // boundary at x = 3
const EntityPtr far_wall = line({5, -1}, {5, 1});  // boundary at x = 5
const EntityPtr touching = line({1, -1}, {1, 1});  // touches the end (1, 0)

TEST(Extend, MovesTheNearerEndToTheNearestBoundary) {
    struct Case {
        const char* name;
        Pt pick;
        std::vector<EntityPtr> others;
        std::vector<Pt> want;  // p0, p1 of the extended line
    };
    // The ray starts at (1, 0), or at (0, 0) for a pick at x = 0.1. The touching boundary is at
    // distance zero and doesn't stop it, so it runs on to x = 5. The circle is crossed at x = 3.5
    // and x = 4.5, and the first of these wins.
    const Case cases[] = {
        {"end nearer the pick", {0.9, 0}, {far_wall, wall}, {{0, 0}, {3, 0}}},
        {"a boundary touching the end is passed over", {0.9, 0}, {touching, far_wall}, {{0, 0}, {5, 0}}},
        {"first found wins on equal distance", {0.9, 0}, {wall, line({3, -2}, {3, 2})}, {{0, 0}, {3, 0}}},
        {"a circle stops the ray at its nearest crossing",
         {0.9, 0},
         {std::make_shared<const Circle>(Pt{4, 0}, 0.5)},
         {{0, 0}, {3.5, 0}}},
        {"the start moves when nearer", {0.1, 0}, {line({-2, -1}, {-2, 1})}, {{-2, 0}, {1, 0}}},
    };
    for (const Case& c : cases) {
        auto picked = std::make_shared<Line>(Pt{0, 0}, Pt{1, 0}, "PARTS");
        picked->cut = "online";
        picked->lead = Record{{"len", 0.1}};
        EditResult got = extend_entity(*picked, c.pick, c.others);
        ASSERT_TRUE(got) << c.name;
        ASSERT_EQ(got->size(), 1u) << c.name;
        const Line& out = testing::as_line(got->front());
        EXPECT_TRUE(pts_near({out.p0, out.p1}, c.want)) << c.name;
        // The extended line keeps the id of the input, unlike exploded or joined geometry, which
        // gets new ids.
        EXPECT_EQ(out.id, picked->id) << c.name;
        EXPECT_EQ(out.layer, "PARTS") << c.name;
        EXPECT_EQ(out.cut, "online") << c.name;
        EXPECT_EQ(out.lead, picked->lead) << c.name;
        EXPECT_EQ(picked->p1, (Pt{1, 0})) << c.name;  // the input is untouched
    }
}

TEST(Extend, OpenPolylineEnds) {
    auto p = std::make_shared<const Poly>(std::vector<Pt>{{0, 0}, {1, 0}, {1, 1}}, std::nullopt, false);
    // The pick is nearest the last vertex, so the ray runs up from (1, 1) and stops at y = 3.
    EditResult up = extend_entity(*p, {1, 0.9}, {line({0, 3}, {2, 3})});
    ASSERT_TRUE(up);
    const Poly& out = testing::as_poly(up->front());
    EXPECT_TRUE(pts_near(out.pts, {{0, 0}, {1, 0}, {1, 3}}));
    EXPECT_EQ(out.id, p->id);
    // At the start the ray runs backwards along the first segment, from (0, 0) towards negative x;
    // the other vertices stay.
    EditResult back = extend_entity(*p, {0.1, 0}, {line({-2, -1}, {-2, 1})});
    ASSERT_TRUE(back);
    EXPECT_TRUE(pts_near(testing::as_poly(back->front()).pts, {{-2, 0}, {1, 0}, {1, 1}}));
}

TEST(Extend, OnlyTheSameObjectIsSkipped) {
    auto hooked = testing::poly({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 0.5}});
    // The copy has the same geometry but is another object. The last segment points down from (1,
    // 0.5), passes over the polyline itself and meets the copy's first segment at (1, 0).
    EntityPtr twin = hooked->copy();
    EditResult got = extend_entity(*hooked, {1, 0.6}, {hooked, twin});
    ASSERT_TRUE(got);
    EXPECT_TRUE(pts_near({testing::as_poly(got->front()).pts.back()}, {{1, 0}}));
}

TEST(Extend, Refusals) {
    // Boundaries to the right, to the left and above, so the rows that use them are not refused
    // just for want of something to hit.
    const std::vector<EntityPtr> walls{wall, line({-3, -5}, {-3, 5}), line({-5, 3}, {5, 3})};
    // Its last segment points down at its own first segment.
    auto hooked = testing::poly({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 0.5}});
    struct Case {
        const char* name;
        EntityPtr ent;
        Pt pick;
        std::vector<EntityPtr> others;
    };
    // A pick at x = 0.5 is equally far from both ends and takes the start, whose ray runs left,
    // away from the wall at x = 3. The boundary at x = 10002 is 10001 from the end (1, 0), just
    // over the limit. A zero-length segment gives the ray no direction.
    const Case cases[] = {
        {"no boundary along the ray", line({0, 0}, {1, 0}), {0.1, 0}, {wall}},
        {"a pick halfway moves the start", line({0, 0}, {1, 0}), {0.5, 0}, {wall}},
        {"boundary beyond 10000 in", line({0, 0}, {1, 0}), {0.9, 0}, {line({10002, -1}, {10002, 1})}},
        {"arc at the chosen end", testing::poly({{0, 0}, {1, 0}, {2, 0}}, {0, 0.5, 0}), {2, 0.1}, walls},
        {"closed polyline", testing::poly({{0, 0}, {1, 0}, {1, 1}}, {}, true), {1, 0.9}, walls},
        {"circle", std::make_shared<const Circle>(Pt{0, 0}, 1.0), {1, 0}, walls},
        {"arc", std::make_shared<const Arc>(Pt{0, 0}, 1.0, 0.0, 1.0), {1, 0}, walls},
        {"polyline of one vertex", testing::poly({{0, 0}}), {0, 0}, walls},
        {"zero-length end segment", line({1, 0}, {1, 0}), {1, 0}, walls},
        {"its own segments are no boundary", hooked, {1, 0.6}, {hooked}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(extend_entity(*c.ent, c.pick, c.others)) << c.name;
    }
}

}  // namespace
}  // namespace zorncad::geom
