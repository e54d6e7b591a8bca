/*
 * Checks how explode_entity takes an entity apart. A polyline yields one Line or Arc per segment,
 * and a text yields one closed polyline per ring of its outline. The tests build an entity in
 * memory, explode it and inspect the returned list of pieces. An entity that cannot be split gives
 * an EditResult that tests false, so the result is asserted before it is dereferenced.
 */
#include "geom/edit/explode.h"

#include <gtest/gtest.h>

#include <numbers>
#include <nlohmann/json.hpp>

#include "curve_edit_test_util.h"
#include "geom/entities/entity_text.h"

namespace zorncad::geom {
namespace {

using testing::line;
using testing::pts_near;

constexpr double pi = std::numbers::pi;

TEST(Explode, PolylineIntoLinesAndArcs) {
    auto square = std::make_shared<Poly>(std::vector<Pt>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, std::nullopt, true, "PARTS");
    // A cut side and a lead override are set here so that the loop below can show that the pieces
    // don't inherit them; only the layer is passed on.
    square->cut = "inside";
    square->lead = Record{{"len", 0.2}};
    EditResult sides = explode_entity(*square);
    ASSERT_TRUE(sides);
    ASSERT_EQ(sides->size(), 4u);
    // Four vertices give four sides because the polyline is closed; side 3 runs from vertex 3 back
    // to vertex 0.
    const Line& closing = testing::as_line((*sides)[3]);
    EXPECT_EQ(closing.p0, (Pt{0, 1}));
    EXPECT_EQ(closing.p1, (Pt{0, 0}));
    for (const MutableEntityPtr& piece : *sides) {
        EXPECT_EQ(piece->layer, "PARTS");
        EXPECT_EQ(piece->cut, "auto");
        EXPECT_FALSE(piece->lead.has_value());
        EXPECT_NE(piece->id, square->id);
    }

    // A half circle first, then a line; a clockwise arc comes out counter-clockwise.
    EditResult mixed = explode_entity(*testing::poly({{0, 0}, {2, 0}, {2, 1}}, {1, 0, 0}));
    ASSERT_TRUE(mixed);
    ASSERT_EQ(mixed->size(), 2u);
    const Arc& half = testing::as_arc((*mixed)[0]);
    // Bulge 1 is tan(sweep / 4) for a half circle, so the chord of length 2 is a diameter and the
    // centre is its midpoint (1, 0).
    EXPECT_TRUE(pts_near({half.c}, {{1, 0}}));
    EXPECT_NEAR(half.seg().sw, pi, 1e-12);
    EXPECT_TRUE(pts_near({half.seg().start(), half.seg().end()}, {{0, 0}, {2, 0}}));
    EXPECT_TRUE((*mixed)[1]->is<Line>());

    EditResult clockwise = explode_entity(*testing::poly({{0, 0}, {2, 0}}, {-1, 0}));
    ASSERT_TRUE(clockwise);
    const Arc& cw = testing::as_arc(clockwise->front());
    // Bulge -1 runs clockwise from (0, 0) to (2, 0). The same curve taken counter-clockwise starts
    // at (2, 0), so the ends are swapped.
    EXPECT_TRUE(pts_near({cw.seg().start(), cw.seg().end()}, {{2, 0}, {0, 0}}));
}

TEST(Explode, TextIntoClosedPolylinesPerRing) {
    auto text = std::make_shared<Text>(nullptr, std::nullopt, "TEXT");
    // An outer ring and its counter.
    text->set_cached_local(
        std::make_shared<const Rings>(Rings{{{0, 0}, {3, 0}, {3, 3}, {0, 3}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}}));
    EditResult got = explode_entity(*text);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 2u);
    for (const MutableEntityPtr& ring : *got) {
        EXPECT_TRUE(testing::as_poly(ring).closed);
        EXPECT_EQ(ring->layer, "TEXT");
    }
    // The pieces keep the order of the rings, so the counter comes second and starts at its own
    // first point.
    EXPECT_EQ(testing::as_poly((*got)[1]).pts.front(), (Pt{1, 1}));
}

TEST(Explode, OtherKindsStay) {
    const std::vector<std::pair<const char*, EntityPtr>> cases{
        {"line", line({0, 0}, {1, 0})},
        {"circle", std::make_shared<const Circle>(Pt{0, 0}, 1.0)},
        {"arc", std::make_shared<const Arc>(Pt{0, 0}, 1.0, 0.0, 1.0)},
        {"polyline of one vertex", testing::poly({{0, 0}})},
        {"closed polyline of one vertex", testing::poly({{0, 0}}, {}, true)},
    };
    for (const auto& [name, ent] : cases) {
        EXPECT_FALSE(explode_entity(*ent)) << name;
    }
}

}  // namespace
}  // namespace zorncad::geom
