/*
 * Checks which point the canvas gives for a cursor position, first from entity geometry through
 * `find_snap`, then after polar, ortho and grid in `apply_constraints`. Candidates must lie within
 * an aperture of 12 pixels, and the kind of snap is weighed before the distance.
 * `apply_constraints` tries the entity snap first, then turns the cursor about the base point of
 * the current tool, and rounds to the grid last. It leaves its findings in `snap_hit` and
 * `polar_hit`, which the tests read after each call. Perpendicular and tangent snaps need a tool
 * with a base point as well.
 */
#include <cmath>

#include "canvas_fixture.h"

namespace zorncad::canvas::testing {
namespace {

using geom::Arc;
using geom::Circle;
using geom::Line;
using geom::Poly;

TEST_F(CanvasTest, KindOutranksDistance) {
    view(128);  // aperture 12/128 = 0.09375 inch, exact in binary
    const auto line = add<Line>(Pt{0, 0}, Pt{2, 0});
    (void)line;
    // An end 11 px away beats a midpoint 1 px away.
    const auto parallel = add<Line>(Pt{-0.4140625, 0.0078125}, Pt{0.5859375, 0.0078125});
    (void)parallel;
    // The cursor is 11 pixels right of the origin and 1 above it, about 11.05 in all, so the end
    // there is just within the 12-pixel aperture. It wins although the other line's midpoint is
    // much nearer.
    std::optional<SnapHit> s = canvas->find_snap({0.0859375, 0.0078125});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, "end");
    EXPECT_EQ(s->pt, (Pt{0, 0}));
    s = canvas->find_snap({0.0, 0.0});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, "end");
    s = canvas->find_snap({1.0078125, 0.0});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, "mid");
    EXPECT_EQ(s->pt, (Pt{1, 0}));
    // Exactly the aperture away is still taken; beyond it is not.
    EXPECT_TRUE(canvas->find_snap({2.09375, 0.0}));
    // The limit itself is included: 0.09375 is exactly 12 pixels, while 0.094 is about 12.03. The
    // scale of 128 keeps rounding out of the comparison.
    EXPECT_FALSE(canvas->find_snap({2.094, 0.0}));
    canvas->osnap = false;
    EXPECT_FALSE(canvas->find_snap({0.0, 0.0}));
}

TEST_F(CanvasTest, NearestOnlyWhenNothingElseIsInTheAperture) {
    view(100);
    add<Line>(Pt{0, 0}, Pt{4, 0});
    canvas->snaps.set("nearest", true);
    // At this scale the aperture is 0.12 inch. The midpoint and the end are each 1 inch away in x,
    // so only the foot on the line, (3, 0), is left.
    std::optional<SnapHit> s = canvas->find_snap({3.0, 0.05});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, "nearest");
    EXPECT_EQ(s->pt, (Pt{3, 0}));
    // The foot at (3.95, 0) is 0.05 away and the end at (4, 0) about 0.071, yet the end is taken:
    // `nearest` ranks below it whatever the distance.
    s = canvas->find_snap({3.95, 0.05});
    EXPECT_EQ(s->kind, "end");
}

TEST_F(CanvasTest, IntersectionsOfNearSegments) {
    view(100);
    add<Line>(Pt{-1, -1}, Pt{1, 1});
    add<Line>(Pt{-1, 1}, Pt{1, -1});
    const std::optional<SnapHit> s = canvas->find_snap({0.01, 0.0});
    ASSERT_TRUE(s);
    // The origin is also the midpoint of both lines, so at equal distance the intersection is
    // reported and not the midpoint.
    EXPECT_EQ(s->kind, "int");
    EXPECT_NEAR(s->pt.x, 0, 1e-12);
}

TEST_F(CanvasTest, ArcCentreSnapsFarFromItsBox) {
    view(100);
    // The arc spans only 0.3 radians, so its box starts near x = 4.78, far beyond the 0.12
    // aperture around the cursor. A search limited to entities whose boxes are near the cursor
    // would miss the centre.
    const auto arc = add<Arc>(Pt{0, 0}, 5.0, 0.0, 0.3);
    std::optional<SnapHit> s = canvas->find_snap({0.05, 0.0});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, "center");
    EXPECT_EQ(s->pt, arc->c);
    // Hidden entities offer nothing, not even their centres; annotations never snap.
    doc.layers.find("CUT")->visible = false;
    EXPECT_FALSE(canvas->find_snap({0.05, 0.0}));
}

TEST_F(CanvasTest, CircleOffersCentreAndQuadrantsTextItsInsertion) {
    view(100);
    add<Circle>(Pt{0, 0}, 1.0);
    EXPECT_EQ(canvas->find_snap({1.05, 0.0})->kind, "quad");
    EXPECT_EQ(canvas->find_snap({0.05, 0.0})->kind, "center");
    const auto square = add<Poly>(std::vector<Pt>{{5, 0}, {7, 0}, {7, 2}, {5, 2}}, std::nullopt, true);
    // The closing segment has its midpoint too.
    const std::optional<SnapHit> s = canvas->find_snap({5.0, 1.01});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, "mid");
    EXPECT_EQ(s->pt, (Pt{5, 1}));
}

TEST_F(CanvasTest, EqualRankAndDistanceKeepsTheFirstFound) {
    view(100);
    const auto a = add<Line>(Pt{0, 0}, Pt{1, 0});
    const auto b = add<Line>(Pt{0, 0}, Pt{0, 1});
    (void)b;
    // Both lines start at the origin, about 0.071 from the cursor and inside the 0.12 aperture, so
    // their two ends tie in kind and distance.
    const std::optional<SnapHit> s = canvas->find_snap({0.05, 0.05});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, "end");
    EXPECT_EQ(s->pt, a->p0);
}

TEST_F(CanvasTest, ConstraintsTurnTheCursorAboutTheBase) {
    view(10);
    canvas->osnap = false;
    auto tool = std::make_shared<RecordingTool>(*canvas, false, Pt{0, 0});
    canvas->set_tool(tool);
    struct Case {
        const char* name;
        bool polar, ortho;
        Pt cursor;
        Pt expected;
        // The angle in degrees of the polar ray that must catch the cursor, or empty where
        // `polar_hit` must be empty.
        std::optional<double> ray;
    };
    // This is 1 up to rounding. The expected point is built from it because polar keeps the
    // cursor's distance from the base and changes only the angle.
    const double r165 = std::hypot(std::cos(16.5 * M_PI / 180), std::sin(16.5 * M_PI / 180));
    const Pt at165{10 * std::cos(16.5 * M_PI / 180), 10 * std::sin(16.5 * M_PI / 180)};
    const Pt at18{10 * std::cos(18 * M_PI / 180), 10 * std::sin(18 * M_PI / 180)};
    // Polar pulls a cursor at 16.5° onto the 15° ray, 1.5° away, but leaves one at 18°, 3° away.
    // Ortho keeps the larger offset from the base and drops the other; equal offsets, as in (2,
    // 2), stay horizontal.
    const Case cases[] = {
        {"polar captures",
         true,
         false,
         at165,
         {10 * r165 * std::cos(15 * M_PI / 180), 10 * r165 * std::sin(15 * M_PI / 180)},
         15.0},
        {"polar lets go", true, false, at18, at18, std::nullopt},
        {"ortho horizontal", false, true, {3, 2}, {3, 0}, std::nullopt},
        {"ortho vertical", false, true, {2, 3}, {0, 3}, std::nullopt},
        {"ortho tie", false, true, {2, 2}, {2, 0}, std::nullopt},
        {"ortho beats polar", true, true, {3, 2}, {3, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->polar = c.polar;
        canvas->ortho = c.ortho;
        const Pt p = canvas->apply_constraints(c.cursor);
        EXPECT_NEAR(p.x, c.expected.x, 1e-12);
        EXPECT_NEAR(p.y, c.expected.y, 1e-12);
        // The first case leaves a polar hit behind and the second expects none, so each call must
        // reset `polar_hit` before deciding.
        EXPECT_EQ(canvas->polar_hit.has_value(), c.ray.has_value());
        if (c.ray && canvas->polar_hit) {
            EXPECT_EQ(canvas->polar_hit->angle, *c.ray);
        }
    }
}

TEST_F(CanvasTest, SnapWinsOverEveryConstraintAndGridRoundsLast) {
    view(80);  // grid 0.25 inch
    auto tool = std::make_shared<RecordingTool>(*canvas, false, Pt{0.1, 0.1});
    canvas->set_tool(tool);
    add<Line>(Pt{5, 5}, Pt{6, 5});
    canvas->ortho = canvas->polar = canvas->grid_snap = true;
    // The cursor is about 0.014 from the line's end. The exact end is returned, with neither ortho
    // from (0.1, 0.1) nor the grid applied to it, and no polar hit is left.
    EXPECT_EQ(canvas->apply_constraints({5.01, 5.01}), (Pt{5, 5}));
    EXPECT_EQ(canvas->snap_hit->kind, "end");
    EXPECT_FALSE(canvas->polar_hit);
    // Ortho from an off-grid base, then both coordinates rounded to the grid.
    const Pt p = canvas->apply_constraints({2.9, 0.3});
    // The offsets from the base are 2.8 and 0.2, so ortho gives (2.9, 0.1). In steps of 0.25 that
    // is 11.6 and 0.4, rounded to 12 and 0. Because the grid comes last, the result leaves the
    // base's own y of 0.1.
    EXPECT_EQ(p, (Pt{3.0, 0.0}));
    EXPECT_EQ(canvas->snap_hit->kind, "grid");
    canvas->grid_on = false;
    canvas->apply_constraints({2.9, 0.3});
    // With `grid_on` off the grid is no longer reported as a snap. The last check still expects
    // rounding, so that depends on `grid_snap` and not on `grid_on`.
    EXPECT_FALSE(canvas->snap_hit);
    // Halves go to the even multiple.
    canvas->ortho = canvas->polar = false;
    canvas->set_tool(nullptr);
    // The coordinates are 0.5 and 1.5 grid steps, which go to 0 and 2 steps, that is 0.0 and 0.5.
    EXPECT_EQ(canvas->apply_constraints({0.125, 0.375}), (Pt{0.0, 0.5}));
}

}  // namespace
}  // namespace zorncad::canvas::testing

namespace zorncad::canvas::testing {
namespace {

TEST_F(CanvasTest, PerpendicularAndTangentNeedAToolWithABasePoint) {
    view(100);
    add<geom::Line>(Pt{0, 0}, Pt{10, 0});
    add<geom::Circle>(Pt{5, 5}, 1.0);
    canvas->snaps.set("end", false);
    canvas->snaps.set("mid", false);
    const Pt near_foot{3.02, 0.03};
    // The line is only 0.03 inch away, but with ends and midpoints off, `nearest` not turned on
    // and no tool set, nothing is offered.
    EXPECT_FALSE(canvas->find_snap(near_foot));
    auto tool = std::make_shared<RecordingTool>(*canvas, false, Pt{3, 4});
    canvas->set_tool(tool);
    std::optional<SnapHit> s = canvas->find_snap(near_foot);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, "perp");
    // The foot of the perpendicular is taken from the tool's base (3, 4), not from the cursor, so
    // x is exactly 3 and not 3.02.
    EXPECT_EQ(s->pt, (Pt{3, 0}));
    // From (5, 2), 3 below the circle's centre, the tangent points lie at 1/3 of the radius up.
    canvas->set_tool(std::make_shared<RecordingTool>(*canvas, false, Pt{5, 2}));
    // With radius 1 and distance 3, a tangent point lies 1²/3 from the centre towards the base and
    // √(3² - 1²)/3 = √8/3 to the side, about (5.943, 4.667).
    const double tx = 5 + std::sqrt(8.0) / 3, ty = 5 - 1.0 / 3;
    s = canvas->find_snap({tx + 0.02, ty});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, "tan");
    EXPECT_NEAR(s->pt.x, tx, 1e-12);
    EXPECT_NEAR(s->pt.y, ty, 1e-12);
    // A tool in its selection phase offers none.
    canvas->set_tool(std::make_shared<RecordingTool>(*canvas, true, Pt{3, 4}));
    ASSERT_TRUE(canvas->tool->selecting);
    EXPECT_FALSE(canvas->find_snap(near_foot));
}

}  // namespace
}  // namespace zorncad::canvas::testing
