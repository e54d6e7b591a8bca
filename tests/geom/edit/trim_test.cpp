#include "geom/edit/trim.h"

#include <gtest/gtest.h>

#include <numbers>

#include "curve_edit_test_util.h"

namespace zorncad::geom {
namespace {

using testing::line;
using testing::pts_near;

constexpr double pi = std::numbers::pi;

// The end points of a result's pieces, piece after piece.
std::vector<Pt> piece_ends(const std::vector<MutableEntityPtr>& pieces) {
    std::vector<Pt> ends;
    for (const MutableEntityPtr& e : pieces) {
        const std::vector<Seg> segs = e->all_segs();
        ends.push_back(start(segs.front()));
        ends.push_back(end(segs.back()));
    }
    return ends;
}

TEST(Trim, OpenLine) {
    const EntityPtr ten = line({0, 0}, {10, 0}, "PARTS");
    const EntityPtr at3 = line({3, -1}, {3, 1});
    const EntityPtr at7 = line({7, -1}, {7, 1});
    struct Case {
        const char* name;
        Pt pick;
        std::vector<EntityPtr> others;
        std::vector<Pt> want;  // start and end of each piece
    };
    const Case cases[] = {
        {"between two cuts: two pieces, the first one first", {5, 0.1}, {at7, at3}, {{0, 0}, {3, 0}, {7, 0}, {10, 0}}},
        {"before the first cut", {1, 0}, {at3, at7}, {{3, 0}, {10, 0}}},
        {"after the last cut", {9, 0}, {at3, at7}, {{0, 0}, {7, 0}}},
        {"no crossing: removed", {5, 0}, {}, {}},
        {"touches at the ends only: removed", {5, 0}, {line({0, -1}, {0, 1}), line({10, 0}, {11, 1})}, {}},
        {"itself among the others never cuts", {1, 0}, {ten, at3}, {{3, 0}, {10, 0}}},
        {"the same place twice counts once",
         {5, 0},
         {at3, line({3, -2}, {3, 2}), at7},
         {{0, 0}, {3, 0}, {7, 0}, {10, 0}}},
        {"far entities are skipped by their boxes", {5, 0}, {at3, line({20, -1}, {20, 1})}, {{0, 0}, {3, 0}}},
    };
    for (const Case& c : cases) {
        EditResult got = trim_entity(*ten, c.pick, c.others);
        ASSERT_TRUE(got) << c.name;
        EXPECT_TRUE(pts_near(piece_ends(*got), c.want)) << c.name;
        for (const MutableEntityPtr& piece : *got) {
            EXPECT_TRUE(piece->is<Line>()) << c.name;
            EXPECT_EQ(piece->layer, "PARTS") << c.name;
            EXPECT_NE(piece->id, ten->id) << c.name;
        }
    }
}

TEST(Trim, CutsRoundedToNineDecimalsMerge) {
    // Two crossings 2e-10 apart give one cut: the pick between them removes
    // the stretch to the next real cut, not a sliver.
    const EntityPtr ten = line({0, 0}, {10, 0});
    const std::vector<EntityPtr> others{line({1 + 1e-10, -1}, {1 + 1e-10, 1}), line({1 - 1e-10, -1}, {1 - 1e-10, 1}),
                                        line({5, -1}, {5, 1})};
    EditResult got = trim_entity(*ten, {3, 0}, others);
    ASSERT_TRUE(got);
    EXPECT_TRUE(pts_near(piece_ends(*got), {{0, 0}, {1, 0}, {5, 0}, {10, 0}}, 1e-9));
}

TEST(Trim, CircleAcrossItsSeam) {
    const EntityPtr circle = std::make_shared<const Circle>(Pt{0, 0}, 1.0, "HOLES");
    const EntityPtr across = line({-2, 0}, {2, 0});   // cuts at 0.0 (the seam) and pi
    const EntityPtr upright = line({0, -2}, {0, 2});  // cuts at pi/2 and 3pi/2
    // Cut positions are rounded to 9 decimals, so the pieces end within about 1e-9.
    const double tol = 1e-9;

    EditResult keep_lower = trim_entity(*circle, {0, 1}, {across});
    ASSERT_TRUE(keep_lower);
    ASSERT_EQ(keep_lower->size(), 1u);
    const Arc& lower = testing::as_arc(keep_lower->front());
    EXPECT_NEAR(lower.seg().sw, pi, tol);
    EXPECT_TRUE(pts_near({lower.seg().start(), lower.seg().end()}, {{-1, 0}, {1, 0}}, tol));
    EXPECT_EQ(lower.layer, "HOLES");

    EditResult keep_upper = trim_entity(*circle, {0, -1}, {across});
    ASSERT_TRUE(keep_upper);
    const Arc& upper = testing::as_arc(keep_upper->front());
    EXPECT_TRUE(pts_near({upper.seg().start(), upper.seg().end()}, {{1, 0}, {-1, 0}}, tol));

    // Picking the left half keeps the right one, running from 3pi/2 through the
    // seam to pi/2: a polyline of two arcs.
    EditResult keep_right = trim_entity(*circle, {-1, 0}, {upright});
    ASSERT_TRUE(keep_right);
    const Poly& right = testing::as_poly(keep_right->front());
    EXPECT_TRUE(pts_near(right.pts, {{0, -1}, {1, 0}, {0, 1}}, tol));
    EXPECT_TRUE(testing::values_near(right.bulges, {std::tan(pi / 8), std::tan(pi / 8), 0.0}, tol));
    EXPECT_FALSE(right.closed);

    EditResult keep_left = trim_entity(*circle, {1, 0}, {upright});
    ASSERT_TRUE(keep_left);
    const Arc& left = testing::as_arc(keep_left->front());
    EXPECT_TRUE(pts_near({left.seg().start(), left.seg().end()}, {{0, 1}, {0, -1}}, tol));
}

TEST(Trim, ClosedRectangle) {
    auto rect = std::make_shared<Poly>(std::vector<Pt>{{0, 0}, {4, 0}, {4, 2}, {0, 2}}, std::nullopt, true);
    rect->cut = "inside";
    const EntityPtr across = line({2, -1}, {2, 3});  // crosses the bottom and the top
    EditResult right_picked = trim_entity(*rect, {4, 1}, {across});
    ASSERT_TRUE(right_picked);
    ASSERT_EQ(right_picked->size(), 1u);
    const Poly& left = testing::as_poly(right_picked->front());
    EXPECT_TRUE(pts_near(left.pts, {{2, 2}, {0, 2}, {0, 0}, {2, 0}}));
    EXPECT_FALSE(left.closed);
    EXPECT_EQ(left.cut, "auto");  // a new entity: the id and cut side go with the old one
    EXPECT_NE(left.id, rect->id);

    EditResult left_picked = trim_entity(*rect, {0, 1}, {across});
    ASSERT_TRUE(left_picked);
    EXPECT_TRUE(pts_near(testing::as_poly(left_picked->front()).pts, {{2, 0}, {4, 0}, {4, 2}, {2, 2}}));

    // Crossed at the start vertex and at one more point: position 0 and that
    // point are the two cuts; a pick beyond the last cut goes through the start.
    const EntityPtr diagonal = line({-1, -0.5}, {5, 2.5});  // through (0, 0) and (4, 2)
    EditResult through_start = trim_entity(*rect, {0, 1}, {diagonal});
    ASSERT_TRUE(through_start);
    EXPECT_TRUE(pts_near(testing::as_poly(through_start->front()).pts, {{0, 0}, {4, 0}, {4, 2}}));
}

TEST(Trim, WholeOrNothing) {
    const EntityPtr circle = std::make_shared<const Circle>(Pt{0, 0}, 1.0);
    const EntityPtr square = testing::poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, true);
    struct Case {
        const char* name;
        EntityPtr ent;
        std::vector<EntityPtr> others;
        bool acts;  // false: nothing; true: an empty list (removed)
    };
    const Case cases[] = {
        {"closed, no cut: removed", circle, {line({5, 5}, {6, 6})}, true},
        {"closed, one crossing: left alone", circle, {line({0, 0}, {0, 2})}, false},
        {"closed, one cut at the start point: left alone", square, {line({-1, -1}, {0, 0})}, false},
        {"polyline of one vertex", testing::poly({{1, 1}}), {line({0, 0}, {2, 2})}, true},
    };
    for (const Case& c : cases) {
        EditResult got = trim_entity(*c.ent, {0, 1}, c.others);
        ASSERT_EQ(got.has_value(), c.acts) << c.name;
        if (got) {
            EXPECT_TRUE(got->empty()) << c.name;
        }
    }
}

TEST(Trim, SelfCrossingIsNoCut) {
    // A figure of eight crosses itself at (1, 1); with nothing else it goes whole.
    const EntityPtr eight = testing::poly({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    EditResult got = trim_entity(*eight, {0.5, 0.5}, {eight});
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->empty());
}

TEST(Trim, TextIsNeverTrimmed) {
    auto text = std::make_shared<Text>();
    text->set_cached_local(std::make_shared<const Rings>(Rings{{{0, 0}, {1, 0}, {1, 1}}}));
    EXPECT_FALSE(trim_entity(*text, {0.5, 0}, {line({0.5, -1}, {0.5, 1})}));
    // As a cutting edge a text works like any outline.
    const EntityPtr ten = line({-1, 0.5}, {3, 0.5});
    EditResult got = trim_entity(*ten, {0.75, 0.5}, {text});
    ASSERT_TRUE(got);
    EXPECT_TRUE(pts_near(piece_ends(*got), {{-1, 0.5}, {0.5, 0.5}, {1, 0.5}, {3, 0.5}}));
}

}  // namespace
}  // namespace zorncad::geom
