// Dimension entity: orientation, value, layout, label, paths, transforms, records.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "zorncad/annotate/dim.h"

namespace zorncad::annotate {
namespace {

using Lines = std::vector<std::pair<Pt, Pt>>;

// Checks the dimension entity, which is defined by a kind and three points: p0, p1 and pos. The
// kind and the points decide the orientation and the value, layout() turns them into lines, arrows
// and a text placement, and paths() leaves out lines that have practically no length. Computed
// points are compared within 1e-12, while values known exactly use plain equality. Transforms and
// grip drags return new objects and leave the source as it was.
void expect_near(Pt got, Pt want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-12) << what;
    EXPECT_NEAR(got.y, want.y, 1e-12) << what;
}

void expect_lines(const Lines& got, const Lines& want) {
    // The size check must stop the helper, since the loop indexes both lists. Lines are matched by
    // position, so their order is part of the expectation.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        expect_near(got[i].first, want[i].first, "line start");
        expect_near(got[i].second, want[i].second, "line end");
    }
}

std::string two_decimals(double v) { return std::to_string(int(std::lround(v * 100))); }

TEST(Dim, LinearChoosesByPosition) {
    struct Case {
        Pt pos;
        const char* orient;
        double value;
    };
    // The second position is the midpoint of the two points and favours neither direction; it
    // reads as horizontal. The third lies to the right of both points, which selects the height,
    // 2.
    for (Case c : {Case{{4, 3}, "horizontal", 4.0}, {{2, 1}, "horizontal", 4.0}, {{5, 1}, "vertical", 2.0}}) {
        Dim dim("linear", {0, 0}, {4, 2}, c.pos);
        EXPECT_EQ(dim.orient(), c.orient);
        EXPECT_EQ(dim.value(), c.value);
    }
    EXPECT_EQ(Dim("linear", {0, 0}, {4, 2}, {5, 1}).describe(), "Dimension (vertical)");
}

TEST(Dim, StraightLayouts) {
    // The order is the extension line at p0, the one at p1, then the dimension line at the height
    // of pos. Each arrow is a tip and a direction pointing inwards along that line.
    DimLayout h = Dim("horizontal", {0, 0}, {4, 1}, {2, 3}).layout();
    expect_lines(h.lines, {{{0, 0}, {0, 3}}, {{4, 1}, {4, 3}}, {{0, 3}, {4, 3}}});
    expect_lines(h.arrows, {{{0, 3}, {1, 0}}, {{4, 3}, {-1, 0}}});
    expect_near(h.text_pos, {2, 3}, "text");
    EXPECT_EQ(h.text_angle_deg, 0.0);
    // Text that would run backwards is turned by half a circle: 180 becomes 360, not 0, and a
    // downward -90 becomes 90.
    EXPECT_EQ(Dim("horizontal", {4, 1}, {0, 0}, {2, 3}).layout().text_angle_deg, 360.0);
    EXPECT_EQ(Dim("vertical", {0, 4}, {0, 0}, {3, 2}).layout().text_angle_deg, 90.0);
    EXPECT_EQ(Dim("vertical", {0, 0}, {0, 4}, {3, 2}).layout().text_angle_deg, 90.0);

    // The points are 5 apart with direction (0.6, 0.8). pos lies 5 off to the side, so both ends
    // shift by (-4, 3) and the text sits midway at (-2.5, 5).
    Dim aligned("aligned", {0, 0}, {3, 4}, {-4, 3});
    DimLayout a = aligned.layout();
    expect_lines(a.lines, {{{0, 0}, {-4, 3}}, {{3, 4}, {-1, 7}}, {{-4, 3}, {-1, 7}}});
    expect_near(a.text_pos, {-2.5, 5}, "text");
    expect_near(a.arrows[0].second, {0.6, 0.8}, "direction");
    EXPECT_NEAR(a.text_angle_deg, 53.13010235415598, 1e-9);
    EXPECT_EQ(aligned.value(), 5.0);
    DimLayout other_side = Dim("aligned", {0, 0}, {3, 4}, {4, -3}).layout();
    expect_lines({other_side.lines[2]}, {{{4, -3}, {7, 1}}});

    // Coinciding points have no direction, so the arrows get a zero vector, the angle is 0 and
    // nothing is drawn, even though pos lies elsewhere.
    Dim point("aligned", {1, 1}, {1, 1}, {2, 2});
    EXPECT_TRUE(point.paths().empty());
    expect_near(point.layout().arrows[0].second, {0, 0}, "zero direction");
    EXPECT_EQ(point.layout().text_angle_deg, 0.0);
}

TEST(Dim, RadialLayouts) {
    // The radius is 2 and pos is 5 from the centre in direction (0.6, 0.8), which puts the rim
    // point at (1.2, 1.6). One line runs from centre to rim and a leader continues to pos.
    Dim radius("radius", {0, 0}, {2, 0}, {3, 4});
    DimLayout r = radius.layout();
    expect_lines(r.lines, {{{0, 0}, {1.2, 1.6}}, {{1.2, 1.6}, {3, 4}}});
    expect_lines(r.arrows, {{{1.2, 1.6}, {-0.6, -0.8}}});
    expect_near(r.text_pos, {3, 4}, "text");
    EXPECT_EQ(r.text_angle_deg, 0.0);
    EXPECT_EQ(radius.value(), 2.0);
    EXPECT_EQ(radius.text(two_decimals), "R200");

    Dim diameter("diameter", {0, 0}, {2, 0}, {3, 4});
    DimLayout d = diameter.layout();
    expect_lines(d.lines, {{{-1.2, -1.6}, {1.2, 1.6}}, {{1.2, 1.6}, {3, 4}}});
    expect_lines(d.arrows, {{{-1.2, -1.6}, {0.6, 0.8}}, {{1.2, 1.6}, {-0.6, -0.8}}});
    EXPECT_EQ(diameter.value(), 4.0);
    EXPECT_EQ(diameter.text(two_decimals), "\u00d8400");

    EXPECT_EQ(Dim("radius", {0, 0}, {2, 0}, {1, 0}).layout().lines.size(), 1u);  // inside: no leader
    EXPECT_EQ(Dim("radius", {0, 0}, {2, 0}, {2, 0}).layout().lines.size(), 1u);  // on the circle
    // With pos on the centre there is no direction to draw in, so the paths are empty, but the
    // text still has its place.
    Dim centred("radius", {1, 1}, {3, 1}, {1, 1});
    EXPECT_TRUE(centred.paths().empty());
    expect_near(centred.layout().text_pos, {1, 1}, "text");
    EXPECT_EQ(Dim("horizontal", {0, 0}, {4, 1}, {2, 3}).text(two_decimals), "400");
}

TEST(Dim, PathsDropOnlyLinesOfAtMostOneNanoInch) {
    // The extension lines have no length here, so only the dimension line counts: 1e-9 is dropped
    // and 2e-9 is kept.
    EXPECT_EQ(Dim("horizontal", {0, 0}, {1e-9, 0}, {0, 0}).paths().size(), 0u);
    EXPECT_EQ(Dim("horizontal", {0, 0}, {2e-9, 0}, {0, 0}).paths().size(), 1u);
    auto paths = Dim("horizontal", {0, 0}, {4, 1}, {2, 3}).paths();
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_FALSE(paths[0].closed);
}

TEST(Dim, BaseBehaviour) {
    Dim dim("aligned", {0, 0}, {3, 4}, {-4, 3});
    EXPECT_EQ(dim.layer, "DIMS");
    EXPECT_EQ(dim.cut, "online");
    EXPECT_FALSE(dim.lead);
    EXPECT_FALSE(dim.is_closed());
    EXPECT_EQ(dim.length(), 0.0);
    EXPECT_TRUE(dim.snap_points().empty());
    EXPECT_EQ(dim.kind(), "Dimension");
    EXPECT_EQ(
        dim.to_dict().dump(),
        R"({"cut":"online","t":"dim","layer":"DIMS","k":"aligned","p0":[0.0,0.0],"p1":[3.0,4.0],"pos":[-4.0,3.0]})");
    // A lead can be set on the object, but the record leaves it out.
    dim.lead = geom::Record{{"a", 1}};
    EXPECT_FALSE(dim.to_dict().contains("lead"));
}

TEST(Dim, TransformAndGripEdit) {
    Dim dim("vertical", {0, 0}, {0, 4}, {3, 2}, "NOTES");
    // A value other than the default "online" shows the difference: a transform keeps the cut but
    // gives a new id, while a grip drag keeps the id and resets the cut.
    dim.cut = "auto";
    auto image = std::static_pointer_cast<Dim>(dim.transformed(geom::Affine::translate(1, 1)));
    EXPECT_EQ(image->p1, (Pt{1, 5}));
    EXPECT_EQ(image->pos, (Pt{4, 3}));
    EXPECT_EQ(image->cut, "auto");
    EXPECT_EQ(image->layer, "NOTES");
    EXPECT_NE(image->id, dim.id);

    EXPECT_EQ(dim.grips(), (std::vector<Grip>{{{0, 0}, "d0"}, {{0, 4}, "d1"}, {{3, 2}, "dpos"}}));
    // A key that is not recognised moves pos, just as "dpos" would.
    auto moved = dim.with_grip("other", {9, 9}, {3, 2});
    EXPECT_EQ(moved->id, dim.id);
    EXPECT_EQ(moved->cut, "online");
    EXPECT_EQ(moved->pos, (Pt{9, 9}));
    EXPECT_EQ(moved->p0, dim.p0);
    EXPECT_EQ(dim.with_grip("d0", {7, 7}, {0, 0})->p0, (Pt{7, 7}));
    EXPECT_EQ(dim.pos, (Pt{3, 2}));
}

}  // namespace
}  // namespace zorncad::annotate
