// Hole pattern fill: the hole outlines, the grid and its stagger, the web
// kept to every edge, the 20000-hole limit and the values refused.
#include "zorncad/generators/parts/pattern_fill.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/errors.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "geom/regions/regions.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "../shapes/shape_test_support.h"
#include "support/shapes.h"

namespace zorncad::generators::parts {
namespace {

using geom::EntityPtr;
using geom::Pt;

using test_support::rect_corners;

std::vector<Pt> circle_centres(const PatternFill& fill) {
    std::vector<Pt> out;
    for (const EntityPtr& e : fill.holes) out.push_back(e->as<geom::Circle>()->c);
    return out;
}

void expect_points(const std::vector<Pt>& got, const std::vector<Pt>& want) {
    EXPECT_TRUE(shapes::testing::same_points(got, want, 1e-12));
}

TEST(HoleShape, OutlinesOfEveryKind) {
    const std::vector<Pt> sq = hole_shape("Square", 0.5).exterior().coords();
    expect_points({sq.begin(), sq.end() - 1}, {{0.25, -0.25}, {0.25, 0.25}, {-0.25, 0.25}, {-0.25, -0.25}});

    const std::vector<Pt> hex = hole_shape("Hexagon", 0.25).exterior().coords();
    ASSERT_EQ(hex.size(), 7u);
    EXPECT_NEAR(hex[0].x, 0.125, 1e-12);
    EXPECT_NEAR(hex[0].y, 0.0721688, 1e-7);
    EXPECT_NEAR(hex[1].x, 0, 1e-12);
    EXPECT_NEAR(hex[1].y, 0.1443376, 1e-7);
    // Turned by 30 degrees the flats lie at top and bottom.
    const geom::Box turned = hole_shape("Hexagon", 0.25, 30).bounds();
    EXPECT_NEAR(turned.y1 - turned.y0, 0.25, 1e-12);

    const geos::Geometry slot = hole_shape("Slot", 0.25);
    EXPECT_EQ(slot.exterior().coords().size(), 29u);                // 28 points: 13 chords on each end
    EXPECT_NEAR(slot.bounds().x1 - slot.bounds().x0, 0.625, 1e-3);  // the chords fall short of the ends' tips
    EXPECT_NEAR(slot.bounds().y1 - slot.bounds().y0, 0.125, 1e-12);

    const std::vector<Pt> dia = hole_shape("Diamond", 0.5).exterior().coords();
    expect_points({dia.begin(), dia.end() - 1}, {{0, -0.25}, {0.25, 0}, {0, 0.25}, {-0.25, 0}});

    for (const char* other : {"Circle", "circle", "Star"}) {
        const geos::Geometry c = hole_shape(other, 0.5);
        EXPECT_EQ(c.exterior().coords().size(), 257u) << other;
        EXPECT_NEAR(c.bounds().x1, 0.25, 1e-12) << other;
    }
}

TEST(PatternFill, StaggeredAndSquareGrids) {
    const EntityPtr plate = rect_corners(0, 0, 2, 2);
    const PatternFill staggered = pattern_fill({plate});
    EXPECT_FALSE(staggered.stopped_at_limit);
    expect_points(circle_centres(staggered),
                  {{0.75, 0.5}, {1.25, 0.5}, {0.5, 1.0}, {1.0, 1.0}, {1.5, 1.0}, {0.75, 1.5}, {1.25, 1.5}});
    for (const EntityPtr& e : staggered.holes) {
        EXPECT_EQ(e->as<geom::Circle>()->r, 0.125);
        EXPECT_EQ(e->layer, "CUT");
        EXPECT_EQ(e->cut, "auto");
    }
    std::vector<Pt> grid;
    for (double y : {0.5, 1.0, 1.5}) {
        for (double x : {0.5, 1.0, 1.5}) grid.push_back({x, y});
    }
    expect_points(circle_centres(pattern_fill({plate}, "Circle", 0.25, 0.5, 0.5, false)), grid);
    // A rotation does not move circles.
    expect_points(circle_centres(pattern_fill({plate}, "Circle", 0.25, 0.5, 0.5, true, 0.25, 33)),
                  circle_centres(staggered));
    // Holes of another kind are straight closed polylines on the layer asked for.
    const PatternFill squares = pattern_fill({plate}, "Square", 0.25, 0.5, 0.5, false, 0.25, 0, "PERF");
    ASSERT_EQ(squares.holes.size(), 9u);
    const auto* first = squares.holes[0]->as<geom::Poly>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->closed);
    EXPECT_EQ(first->layer, "PERF");
    expect_points(first->pts, {{0.625, 0.375}, {0.625, 0.625}, {0.375, 0.625}, {0.375, 0.375}});
    EXPECT_EQ(first->bulges, std::vector<double>(4, 0.0));
}

TEST(PatternFill, HolesTouchingTheEdgeCount) {
    const EntityPtr unit = rect_corners(0, 0, 1, 1);
    for (double margin : {0.0, -0.25}) {
        const PatternFill one = pattern_fill({unit}, "Square", 1.0, 0.5, 0.5, true, margin);
        ASSERT_EQ(one.holes.size(), 1u) << margin;
        EXPECT_EQ(geom::region_of(one.holes)->area(), 1.0);
    }
    EXPECT_TRUE(pattern_fill({unit}, "Square", 1.0, 0.5, 0.5, true, 0.001).holes.empty());
}

// Every hole keeps the margin of metal to the part's edge and to a cut-out.
TEST(PatternFill, WebToEveryEdge) {
    const EntityPtr plate = rect_corners(0, 0, 6, 4);
    const EntityPtr cut_out = std::make_shared<geom::Circle>(Pt{3, 2}, 1.0);
    for (const char* kind : {"Circle", "Hexagon", "Slot", "Diamond"}) {
        const double margin = 0.2;
        const PatternFill fill = pattern_fill({plate, cut_out}, kind, 0.3, 0.45, 0.4, true, margin, 15);
        ASSERT_GT(fill.holes.size(), 40u) << kind;
        const geos::Geometry part = *geom::region_of({plate, cut_out}, 1e-5);
        const geos::Geometry outside = geos::difference(geos::buffer(part, 10), part);
        double nearest = INFINITY;
        for (const EntityPtr& hole : fill.holes) {
            const geos::Geometry h = *geom::region_of({hole}, 1e-5);
            ASSERT_TRUE(geos::within(h, part)) << kind;
            // The web: distance from the hole to what lies outside the metal.
            nearest = std::min(nearest, geos::distance(h, outside));
        }
        EXPECT_GE(nearest, margin - 1e-3) << kind;
        EXPECT_LE(nearest, margin + 0.45) << kind << ": the grid leaves more than a pitch unused";
    }
    // Margins that consume the part, and no closed entity, give no holes.
    EXPECT_TRUE(pattern_fill({rect_corners(0, 0, 2, 2)}, "Circle", 0.25, 0.5, 0.5, true, 1.0).holes.empty());
    EXPECT_TRUE(pattern_fill({}).holes.empty());
    EXPECT_TRUE(pattern_fill({std::make_shared<geom::Line>(Pt{0, 0}, Pt{5, 5})}).holes.empty());
    // Pitches below the hole size give overlapping holes, all returned.
    EXPECT_EQ(pattern_fill({rect_corners(0, 0, 2, 2)}, "Circle", 0.25, 0.1, 0.1, false, 0.25).holes.size(), 13u * 13u);
}

// Holes added along the edge a moment before are not part of the selection:
// the fill finds them in the drawing and keeps its margin from them, while a
// sheet outline around the part and shapes beside it are no holes in it.
TEST(PatternFill, KeepsClearOfHolesAlreadyInThePart) {
    const EntityPtr plate = rect_corners(0, 0, 6, 4);
    std::vector<EntityPtr> edge_holes;
    for (double x = 0.5; x < 6; x += 0.55) edge_holes.push_back(std::make_shared<geom::Circle>(Pt{x, 0.5}, 0.15));
    const EntityPtr straddling = std::make_shared<geom::Circle>(Pt{6, 2}, 0.4);
    const EntityPtr sheet = rect_corners(-10, -10, 20, 20);
    const EntityPtr beside = rect_corners(7, 0, 8, 1);
    const EntityPtr touching = rect_corners(6, 3, 7, 4);
    std::vector<EntityPtr> drawing{sheet, plate, beside, touching, straddling};
    drawing.insert(drawing.end(), edge_holes.begin(), edge_holes.end());

    const std::vector<EntityPtr> found = holes_in_part(drawing, {plate});
    std::vector<EntityPtr> want{straddling};
    want.insert(want.end(), edge_holes.begin(), edge_holes.end());
    EXPECT_EQ(found, want);

    const double margin = 0.2;
    const PatternFill blind = pattern_fill({plate}, "Circle", 0.25, 0.5, 0.5, true, margin);
    const PatternFill fill = pattern_fill({plate}, "Circle", 0.25, 0.5, 0.5, true, margin, 0.0, "CUT", found);
    const geos::Geometry taken = *geom::region_of({found.begin(), found.end()}, 1e-5);
    auto meeting = [&](const PatternFill& f) {
        int n = 0;
        for (const EntityPtr& h : f.holes) n += geos::distance(*geom::region_of({h}, 1e-5), taken) < margin - 1e-3;
        return n;
    };
    EXPECT_GT(meeting(blind), 0) << "the fixture puts grid positions on the edge holes";
    EXPECT_EQ(meeting(fill), 0);
    EXPECT_GT(fill.holes.size(), 20u);
}

// The fill stops after the row that passes 20000 holes and says so: a 100 x
// 100 plate takes 101 rows of 199.
TEST(PatternFill, StopsAfterTheRowThatPassesTheLimit) {
    const PatternFill fill = pattern_fill({rect_corners(0, 0, 100, 100)}, "Circle", 0.25, 0.5, 0.5, false);
    EXPECT_EQ(fill.holes.size(), 20099u);
    EXPECT_TRUE(fill.stopped_at_limit);
    EXPECT_EQ(fill.holes.front()->as<geom::Circle>()->c, (Pt{0.5, 0.5}));
    EXPECT_EQ(fill.holes.back()->as<geom::Circle>()->c, (Pt{99.5, 50.5}));
    // Just under the limit nothing is left out.
    const PatternFill whole = pattern_fill({rect_corners(0, 0, 100, 50)}, "Circle", 0.25, 0.5, 0.5, false);
    EXPECT_EQ(whole.holes.size(), 199u * 99);
    EXPECT_FALSE(whole.stopped_at_limit);
}

TEST(PatternFill, RefusesValuesThatCannotFill) {
    const EntityPtr plate = rect_corners(0, 0, 2, 2);
    struct Case {
        const char* name;
        double size, pitch_x, pitch_y, margin, rot;
    };
    const std::vector<Case> cases = {
        {"pitch across 0", 0.25, 0, 0.5, 0.25, 0},
        {"pitch down 0", 0.25, 0.5, 0, 0.25, 0},
        {"negative pitch", 0.25, -0.5, 0.5, 0.25, 0},
        {"size 0", 0, 0.5, 0.5, 0.25, 0},
        {"negative size", -0.25, 0.5, 0.5, 0.25, 0},
        {"margin not a number", 0.25, 0.5, 0.5, NAN, 0},
        {"infinite rotation", 0.25, 0.5, 0.5, 0.25, INFINITY},
        {"infinite pitch", 0.25, INFINITY, 0.5, 0.25, 0},
        {"grid of 40000 x 40000", 0.25, 5e-5, 5e-5, 0.25, 0},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(pattern_fill({plate}, "Circle", c.size, c.pitch_x, c.pitch_y, true, c.margin, c.rot),
                     base::ValueError)
            << c.name;
    }
    try {
        pattern_fill({plate}, "Circle", 0.25, 0, 0.5);
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "Pitch across must be greater than 0: 0.0.");
    }
}

}  // namespace
}  // namespace zorncad::generators::parts
