/*
 * Exercises the Line and Polyline tools, which take the same kind of picks and letters but store
 * their work differently. Line adds an entity with each segment, so a cancelled run keeps what was
 * drawn; Polyline collects points and bulges in the tool and adds one entity when it ends. The
 * tests read the tool's lists while it runs and the document afterwards. Arc segments depend on
 * the direction in which the previous segment ended, so the order of picks decides their shape.
 */
#include <cmath>

#include "../tools_fixture.h"
#include "zorncad/tools/create/polyline_tool.h"

namespace zorncad::tools::testing {
namespace {

// Returns the end points of the lines in document order and skips other kinds of entity, so an
// unrelated circle does not disturb the counts.
std::vector<std::pair<Pt, Pt>> segments(const document::Document& doc) {
    std::vector<std::pair<Pt, Pt>> out;
    for (const auto& e : doc.entities)
        if (auto line = std::dynamic_pointer_cast<const geom::Line>(e)) out.emplace_back(line->p0, line->p1);
    return out;
}

TEST_F(ToolTest, LineChainsSegmentsAsTheyArePickedAndClosesWithC) {
    doc.current_layer = "ETCH";
    start("Line");
    EXPECT_EQ(prompt(), "Line: Specify first point");
    pick({0, 0});
    EXPECT_TRUE(doc.entities.empty());
    EXPECT_EQ(prompt(), "Line: Next point  [C=close, U=undo, Enter=done]");
    EXPECT_TRUE(type("c"));  // declined by the tool, not a point either
    EXPECT_EQ(last_message(), "Invalid input: c");
    pick({4, 0});
    // Two points make one segment, and closing would just run back over it, so C is declined until
    // a third point exists.
    EXPECT_TRUE(type("C"));
    EXPECT_EQ(last_message(), "Invalid input: C");
    EXPECT_TRUE(running());
    pick({4, 3});
    EXPECT_EQ(doc.undo_stack.size(), 2u) << "one undo step per segment";
    // Surrounding spaces and letter case do not matter. Closing adds the third segment, from the
    // last point (4, 3) back to the first.
    type(" C ");
    EXPECT_FALSE(running());
    const auto segs = segments(doc);
    ASSERT_EQ(segs.size(), 3u);
    expect_near(segs[2].first, {4, 3});
    expect_near(segs[2].second, {0, 0});
    for (const auto& e : doc.entities) EXPECT_EQ(e->layer, "ETCH");
}

// Undo has to find the tool's own segment: the circle added later is the last entity in the
// document, so removing the last one would take the wrong thing. The tool's point list goes back
// too, which is why the next segment starts at (1, 0).
TEST_F(ToolTest, LineUndoTakesBackItsOwnLastSegmentOnly) {
    start("Line");
    pick({0, 0});
    EXPECT_TRUE(type("u"));
    EXPECT_EQ(last_message(), "Invalid input: u") << "nothing to take back after the first point";
    picks({{1, 0}, {1, 1}});
    // Something else changes the drawing while the tool runs.
    auto other = add<geom::Circle>(Pt{9, 9}, 1.0);
    EXPECT_TRUE(type("U"));
    const auto segs = segments(doc);
    ASSERT_EQ(segs.size(), 1u);
    expect_near(segs[0].second, {1, 0});
    EXPECT_NE(std::find(doc.entities.begin(), doc.entities.end(), other), doc.entities.end())
        << "the unrelated circle stays";
    hover({2, 0});
    EXPECT_EQ(canvas->tool->anchor()->x, 1.0);
    pick({2, 0});
    const auto after = segments(doc);
    ASSERT_EQ(after.size(), 2u);
    expect_near(after[1].first, {1, 0});
    expect_near(after[1].second, {2, 0});
}

TEST_F(ToolTest, LineSegmentsStayAfterEscapeAndEnter) {
    start("Line");
    picks({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    canvas->cancel();
    EXPECT_EQ(segments(doc).size(), 3u);
    start("Line");
    picks({{5, 5}, {5, 5}});  // a zero-length segment is not checked
    enter();
    EXPECT_FALSE(running());
    EXPECT_EQ(segments(doc).size(), 4u);
}

// A bulge is the tangent of a quarter of the arc's sweep. An arc leaving along +X toward a point
// at angle t sweeps 2t, so the bulge is tan(t / 2). For (1, 1), t is 45 degrees and the bulge
// tan(π/8); for (-1, 1), t is 135 degrees and it is tan(3π/8). Points below give negative values,
// and a coinciding point gives 0.
TEST_F(ToolTest, TangentArcBulgesFromPlusX) {
    struct Case {
        Pt p1;
        double bulge;
    };
    const Case cases[] = {
        {{1, 0}, 0.0},   {{1, 1}, std::tan(M_PI / 8)},      {{0, 2}, 1.0},
        {{0, -2}, -1.0}, {{-1, 1}, std::tan(3 * M_PI / 8)}, {{0, 0}, 0.0},
    };
    auto tool = start<PolylineTool>("Polyline");
    pick({0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p1.x << "," << c.p1.y);
        EXPECT_NEAR(tool->arc_bulge({0, 0}, c.p1), c.bulge, 1e-12);
    }
}

TEST_F(ToolTest, PolylineArcsFollowTheLastSegment) {
    auto tool = start<PolylineTool>("Polyline");
    EXPECT_EQ(prompt(), "Polyline: Specify start point");
    picks({{0, 0}, {0, 2}});  // straight up
    EXPECT_TRUE(type("a"));
    EXPECT_EQ(prompt(), "Polyline: Next point  [A=arc mode, L=line mode, C=close, U=undo, Enter=done]  (ARC)");
    pick({1, 3});  // to the right of travel: clockwise quarter
    EXPECT_NEAR(tool->bul.back(), -std::tan(M_PI / 8), 1e-12);
    pick({1, 3});  // repeated vertex: zero-length, bulge 0
    EXPECT_EQ(tool->bul.back(), 0.0);
    // The arc ended heading +X at (1, 3): a point straight ahead is straight.
    EXPECT_NEAR(tool->arc_bulge({1, 3}, {5, 3}), 0.0, 1e-12);
    // Two undos drop the repeated vertex and then the arc, each with its bulge. The tool holds one
    // bulge per segment, so two points leave one.
    EXPECT_TRUE(type("u"));
    EXPECT_TRUE(type("u"));
    EXPECT_EQ(tool->pts.size(), 2u);
    EXPECT_EQ(tool->bul, std::vector<double>{0.0});
    // After the straight segment up, an arc to its left turns counter-clockwise.
    EXPECT_GT(tool->arc_bulge({0, 2}, {-1, 3}), 0.0);
    type("l");
    pick({3, 2});
    enter();
    EXPECT_FALSE(running());
    auto poly = only<geom::Poly>();
    ASSERT_TRUE(poly);
    EXPECT_FALSE(poly->closed);
    EXPECT_EQ(poly->pts.size(), 3u);
    // The finished polyline has one bulge per vertex, one more than the tool held; the last
    // belongs to the edge that would close it.
    EXPECT_EQ(poly->bulges, (std::vector<double>{0.0, 0.0, 0.0}));
}

TEST_F(ToolTest, PolylineFirstArcAndClosing) {
    auto tool = start<PolylineTool>("Polyline");
    type("A");  // before the start point
    picks({{0, 0}, {0, 2}});
    EXPECT_NEAR(tool->bul[0], 1.0, 1e-12) << "a half circle: the first arc leaves along +X";
    type("c");
    EXPECT_FALSE(running());
    auto poly = only<geom::Poly>();
    ASSERT_TRUE(poly);
    EXPECT_TRUE(poly->closed);
    // Unlike Line, two vertices are enough to close here: the half circle and the straight segment
    // back enclose an area.
    EXPECT_EQ(poly->segs().size(), 2u);
    EXPECT_EQ(poly->bulges.back(), 0.0) << "the closing segment is straight";
}

TEST_F(ToolTest, PolylineWithOneVertexAddsNothing) {
    for (const char* end : {"enter", "c"}) {
        SCOPED_TRACE(end);
        start("Polyline");
        pick({1, 1});
        if (std::string(end) == "enter") enter();
        else type(end);
        EXPECT_FALSE(running());
        EXPECT_TRUE(doc.entities.empty());
        EXPECT_TRUE(doc.undo_stack.empty());
    }
}

TEST_F(ToolTest, TangentArcStraightBehindIsRefused) {
    auto tool = start<PolylineTool>("Polyline");
    picks({{0, 0}, {2, 0}});
    type("a");
    hover({-3, 0});
    // The preview meets the same impossible arc before the pick does, and has to cope with it
    // without throwing.
    EXPECT_NO_THROW(painted_pixels());
    // The target is at 180 degrees to the travel, where tan(180 / 2) has no finite value. The pick
    // at y = 1e-6 is about 2e-7 radians off that, which gives a huge but finite bulge near 1e7.
    pick({-3, 0});  // straight behind the +X travel at (2, 0)
    EXPECT_EQ(tool->pts.size(), 2u);
    EXPECT_EQ(last_message(), "A tangent arc cannot end straight behind its start direction; pick another point.");
    pick({-3, 1e-6});  // just beside the ray: an arc is possible
    EXPECT_EQ(tool->pts.size(), 3u);
    type("l");
    pick({-5, 0});  // a straight segment may go anywhere
    EXPECT_EQ(tool->pts.size(), 4u);
}

}  // namespace
}  // namespace zorncad::tools::testing
