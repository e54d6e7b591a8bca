/*
 * Splits entities at a picked point through break_entity, which first moves the pick to the
 * nearest place on the path. An open path comes back as two pieces, a closed one as a single open
 * polyline that begins and ends at the break. A false result means the entity cannot be broken
 * there, so the tests check the result before they read the pieces.
 */
#include "geom/edit/break.h"

#include <gtest/gtest.h>

#include <numbers>

#include "curve_edit_test_util.h"
#include "geom/entities/entity_kinds.h"

namespace zorncad::geom {
namespace {

using testing::line;
using testing::pts_near;
using testing::values_near;

constexpr double pi = std::numbers::pi;

// The pick (1, 0.05) lies beside the line and drops to (1, 0), which both pieces share.
TEST(Break, OpenPathsSplitInTwo) {
    auto ln = std::make_shared<Line>(Pt{0, 0}, Pt{4, 0}, "PARTS");
    ln->cut = "inside";
    EditResult got = break_entity(*ln, {1, 0.05});
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 2u);
    const Line& first = testing::as_line((*got)[0]);
    const Line& second = testing::as_line((*got)[1]);
    EXPECT_TRUE(pts_near({first.p0, first.p1, second.p0, second.p1}, {{0, 0}, {1, 0}, {1, 0}, {4, 0}}));
    // The pieces are new entities: the layer is copied from the source, the id is not.
    for (const MutableEntityPtr& piece : *got) {
        EXPECT_EQ(piece->layer, "PARTS");
        EXPECT_EQ(piece->cut, "auto");  // the Break tool carries the cut side over
        EXPECT_NE(piece->id, ln->id);
    }

    // The pick is at twice the radius; just its direction from the centre counts, so the half
    // circle splits at pi / 2.
    const Arc half(Pt{0, 0}, 1.0, 0.0, pi);
    EditResult arcs = break_entity(half, {0, 2});
    ASSERT_TRUE(arcs);
    ASSERT_EQ(arcs->size(), 2u);
    EXPECT_NEAR(testing::as_arc((*arcs)[0]).a0, 0.0, 1e-15);
    EXPECT_NEAR(testing::as_arc((*arcs)[0]).a1, pi / 2, 1e-15);
    EXPECT_NEAR(testing::as_arc((*arcs)[1]).a0, pi / 2, 1e-15);
    EXPECT_NEAR(testing::as_arc((*arcs)[1]).a1, pi, 1e-15);

    // At a vertex the vertex carries the split: no zero-length piece.
    EditResult corner = break_entity(*testing::poly({{0, 0}, {1, 0}, {1, 1}}), {1.05, -0.05});
    ASSERT_TRUE(corner);
    ASSERT_EQ(corner->size(), 2u);
    // A piece of one straight segment comes back as a Line even though the source is a polyline;
    // as_line would throw on a two-vertex polyline.
    EXPECT_TRUE(pts_near({testing::as_line((*corner)[0]).p1, testing::as_line((*corner)[1]).p1}, {{1, 0}, {1, 1}}));
}

TEST(Break, ClosedPathsOpenAtTheBreakPoint) {
    const Circle circle(Pt{0, 0}, 1.0);
    const EntityPtr square = testing::poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, true);
    struct Case {
        const char* name;
        // A reference, so the circle and the square must outlive the table. The square is held by
        // its own pointer above for that reason.
        const Entity& ent;
        Pt pick;
        std::vector<Pt> want_pts;
        std::vector<double> want_bulges;
    };
    // A piece of more than half a turn is stored as equal arcs of at most a half turn.
    const double b3 = std::tan(3 * pi / 16);
    const Case cases[] = {
        {"circle at its start: two half turns", circle, {1.1, 0}, {{1, 0}, {-1, 0}, {1, 0}}, {1, 1, 0}},
        {"circle at the top",
         circle,
         {0, 1.1},
         {{0, 1}, {std::cos(5 * pi / 4), std::sin(5 * pi / 4)}, {1, 0}, {0, 1}},
         {b3, b3, std::tan(pi / 8), 0}},
        {"square on its first side",
         *square,
         {0.5, -0.1},
         {{0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0.5, 0}},
         {0, 0, 0, 0, 0, 0}},
        {"square at its start vertex",
         *square,
         {-0.1, -0.1},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
         {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EditResult got = break_entity(c.ent, c.pick);
        ASSERT_TRUE(got) << c.name;
        ASSERT_EQ(got->size(), 1u) << c.name;
        const Poly& piece = testing::as_poly(got->front());
        // The break point appears twice, first and last, and the piece is open. The final bulge is
        // 0 because no segment leaves the last vertex.
        EXPECT_FALSE(piece.closed) << c.name;
        EXPECT_TRUE(pts_near(piece.pts, c.want_pts, 1e-12)) << c.name;
        EXPECT_TRUE(values_near(piece.bulges, c.want_bulges, 1e-12)) << c.name;
    }
}

TEST(Break, Refusals) {
    auto text = std::make_shared<Text>();
    // Gives the text an outline with a side right under the pick (0.5, 0).
    text->set_cached_local(std::make_shared<const Rings>(Rings{{{0, 0}, {1, 0}, {1, 1}}}));
    const EntityPtr four = line({0, 0}, {4, 0});
    struct Case {
        const char* name;
        EntityPtr ent;
        Pt pick;
    };
    // A break needs some length on both sides. (-1, 0) projects to the start and would leave an
    // empty first piece, and 1e-7 from the end is under the limit of 1e-6. A single vertex has no
    // segment to split.
    const Case cases[] = {
        {"before the start", four, {-1, 0}},
        {"at the end", four, {4, 0}},
        {"within 1e-6 of the end", four, {4 - 1e-7, 0}},
        {"text", text, {0.5, 0}},
        {"polyline of one vertex", testing::poly({{1, 1}}), {1, 1}},
        {"closed polyline of one vertex", testing::poly({{1, 1}}, {}, true), {1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(break_entity(*c.ent, c.pick)) << c.name;
    }
}

}  // namespace
}  // namespace zorncad::geom
