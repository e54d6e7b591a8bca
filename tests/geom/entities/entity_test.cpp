// Entity base, Line, Circle, Arc, segs_to_entity and drill marks.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <nlohmann/json.hpp>

#include "geom/entities/drill.h"
#include "geom/entities/entity_kinds.h"

namespace zorncad::geom {
namespace {

constexpr double PI = 3.141592653589793;

// An entity whose paths are given, to test the base operations alone.
class PathsEntity : public Entity {
public:
    // Borrows Line's tag because the base class needs some type, and the tests reach this class
    // only through operations derived from paths().
    static constexpr EntityType TYPE = EntityType::Line;
    explicit PathsEntity(std::vector<Path> given) : Entity("CUT"), given_(std::move(given)) {}
    EntityType type() const override { return TYPE; }
    std::string_view kind() const override { return "base"; }
    std::vector<Path> paths() const override { return given_; }
    // Ignores the map and returns a plain clone. No test here transforms a PathsEntity, so
    // geometry checks must not rely on this.
    MutableEntityPtr transformed(const Affine&) const override { return clone(); }
    Record to_dict() const override { return {}; }

protected:
    MutableEntityPtr clone() const override { return std::make_shared<PathsEntity>(*this); }

private:
    std::vector<Path> given_;
};

TEST(EntityBase, NewEntityHasDefaultsAndFreshHexId) {
    // The two lines are identical, so the differing ids below show that an id does not come from
    // the geometry.
    Line a({0, 0}, {1, 0});
    Line b({0, 0}, {1, 0});
    EXPECT_EQ(a.layer, "CUT");
    EXPECT_EQ(a.cut, "auto");
    EXPECT_FALSE(a.lead);
    // regex_match has to match the whole string, so this demands exactly twelve lowercase hex
    // digits, not just a run of them somewhere.
    EXPECT_TRUE(std::regex_match(a.id, std::regex("[0-9a-f]{12}")));
    EXPECT_NE(a.id, b.id);
}

TEST(EntityBase, CopyIsDeepWithNewId) {
    Line a({0, 0}, {1, 0}, "MARK");
    a.cut = "inside";
    a.lead = Record{{"kind", "arc"}};
    auto b = copy_of(a);
    EXPECT_NE(b->id, a.id);
    EXPECT_EQ(b->layer, "MARK");
    EXPECT_EQ(b->cut, "inside");
    EXPECT_EQ(*b->lead, *a.lead);
    // This write and the next one change only the copy. The checks after them read the original,
    // so a lead record shared by both entities would show up there as "line".
    b->p1 = {5, 5};
    (*b->lead)["kind"] = "line";
    EXPECT_EQ(a.p1, (Pt{1, 0}));
    EXPECT_EQ((*a.lead)["kind"], "arc");
}

TEST(EntityBase, OperationsFollowFromPaths) {
    // With no paths at all, is_closed() is false: having no open path is not enough to count as
    // closed.
    PathsEntity none({});
    EXPECT_TRUE(none.all_segs().empty());
    EXPECT_EQ(none.length(), 0.0);
    EXPECT_FALSE(none.is_closed());
    EXPECT_TRUE(none.bbox().empty());
    EXPECT_TRUE(none.snap_points().empty());
    EXPECT_EQ(none.describe(), "base");

    // The closed path has sides 1, 1 and the square root of 2. The open one is a 3-4-5 diagonal of
    // length 5, which gives the sum expected of length() below.
    Path square{{LineSeg{{0, 0}, {1, 0}}, LineSeg{{1, 0}, {1, 1}}, LineSeg{{1, 1}, {0, 0}}}, true};
    Path open{{LineSeg{{5, 5}, {8, 9}}}, false};
    PathsEntity mixed({square, open});
    // One open path makes the whole entity open; the next line shows that two closed ones make it
    // closed.
    EXPECT_FALSE(mixed.is_closed());
    EXPECT_TRUE(PathsEntity({square, square}).is_closed());
    auto segs = mixed.all_segs();
    ASSERT_EQ(segs.size(), 4u);
    // all_segs() keeps the order of the paths, so index 3 is the first segment after the three of
    // the closed path.
    EXPECT_EQ(start(segs[3]), (Pt{5, 5}));
    EXPECT_DOUBLE_EQ(mixed.length(), 2 + std::sqrt(2.0) + 5);
    EXPECT_EQ(mixed.bbox(), (Box{0, 0, 8, 9}));
}

TEST(EntityBase, DrillLayerTest) {
    struct Case {
        std::string_view name;
        bool drill;
    };
    // The test is a prefix match that ignores case: "DRILLS" passes, while a leading space, a
    // leading "PRE" or the shorter "DRIL" fails.
    for (Case c : {Case{"DRILL", true},
                   {"drill", true},
                   {"Drill_2", true},
                   {"DRILLS", true},
                   {"drill_small", true},
                   {"PREDRILL", false},
                   {" DRILL", false},
                   {"", false},
                   {"DRIL", false}}) {
        EXPECT_EQ(is_drill_layer(c.name), c.drill) << c.name;
    }
}

TEST(LineEntity, PathsSnapsRecordAndTransform) {
    Line line({1, 2}, {3, 6});
    auto paths = line.paths();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_FALSE(paths[0].closed);
    // Both ends come first, then the middle: (1+3)/2 = 2 and (2+6)/2 = 4.
    EXPECT_EQ(line.snap_points(), (std::vector<SnapPoint>{{{1, 2}, "end"}, {{3, 6}, "end"}, {{2, 4}, "mid"}}));
    EXPECT_EQ(line.describe(), "Line");
    line.cut = "online";
    // An uneven scale still maps a line to a line, so the kind stays the same here, unlike for
    // Circle and Arc below. Only x doubles: 1 becomes 2 and 3 becomes 6.
    auto moved = line.transformed(Affine::scale(2, 1));
    // The raw pointer borrows from moved, which must outlive it.
    const Line* image = moved->as<Line>();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->p0, (Pt{2, 2}));
    EXPECT_EQ(image->p1, (Pt{6, 6}));
    EXPECT_NE(image->id, line.id);
    EXPECT_EQ(image->cut, "online");
}

TEST(CircleEntity, PathIsClosedFullTurnFromPlusX) {
    Circle circle({1, 1}, 2);
    auto paths = circle.paths();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_TRUE(paths[0].closed);
    const auto& arc = std::get<ArcSeg>(paths[0].segs[0]);
    EXPECT_EQ(arc.a0, 0.0);
    EXPECT_EQ(arc.sw, TAU);
    EXPECT_TRUE(circle.is_closed());
    // The centre comes first, then the quadrant points. For centre (1,1) and radius 2, index 2 is
    // the point at 180 degrees and index 4 the one at 270.
    auto snaps = circle.snap_points();
    ASSERT_EQ(snaps.size(), 5u);
    EXPECT_EQ(snaps[0], (SnapPoint{{1, 1}, "center"}));
    EXPECT_EQ(snaps[2], (SnapPoint{{-1, 1}, "quad"}));
    EXPECT_EQ(snaps[4], (SnapPoint{{1, -1}, "quad"}));
}

TEST(CircleEntity, SimilarityKeepsCircleOtherMapsGiveClosedPoly) {
    Circle circle({1, 0}, 1, "MARK");
    circle.cut = "inside";
    circle.lead = Record{{"len", 0.2}};
    for (const Affine& M :
         {Affine::rotate(0.3), Affine::scale(2), Affine::mirror({0, 0}, {0, 1}), Affine::translate(3, 4)}) {
        auto image = circle.transformed(M);
        const Circle* c = image->as<Circle>();
        ASSERT_TRUE(c);
        EXPECT_EQ(c->c, M.apply({1, 0}));
        // The source radius is 1, so the new radius equals the scale factor itself.
        EXPECT_DOUBLE_EQ(c->r, M.scale_factor());
        EXPECT_NE(c->id, circle.id);
        EXPECT_EQ(c->cut, "inside");
        EXPECT_EQ(c->lead, circle.lead);
    }
    // An uneven scale turns the circle into an ellipse, which Circle cannot hold. The resulting
    // Poly keeps the layer, but cut returns to "auto" and the lead is dropped.
    auto stretched = circle.transformed(Affine::scale(2, 1));
    const Poly* poly = stretched->as<Poly>();
    ASSERT_TRUE(poly);
    EXPECT_TRUE(poly->closed);
    EXPECT_EQ(poly->layer, "MARK");
    EXPECT_EQ(poly->cut, "auto");
    EXPECT_FALSE(poly->lead);
    // The outline starts at the image of the circle's point at angle 0: (2,0) becomes (4,0).
    EXPECT_EQ(poly->pts.front(), (Pt{4, 0}));
    EXPECT_GT(dist(poly->pts.back(), poly->pts.front()), 1e-3);  // no repeated closing vertex
}

TEST(CircleEntity, DescribeNamesDrillMarks) {
    // The number shown is the diameter with four decimals, so radius 0.5 reads 1.0000. The layer
    // alone decides between "Circle" and "Drill mark".
    EXPECT_EQ(Circle({0, 0}, 0.5).describe(), "Circle  \u00d81.0000");
    EXPECT_EQ(Circle({0, 0}, 0.125, "DRILL").describe(), "Drill mark  \u00d80.2500");
    EXPECT_EQ(Circle({0, 0}, 0.125, "drill_2").describe(), "Drill mark  \u00d80.2500");
}

TEST(ArcEntity, SegIsCounterClockwiseAndFullWhenEndsMeet) {
    struct Case {
        double a0, a1, sweep;
    };
    // The sweep runs counter-clockwise from a0 to a1. From 3*PI/2 to PI/2 it crosses angle 0 and
    // covers PI. Ends that are equal, or a whole turn apart, give TAU, not 0.
    for (Case c : {Case{0, 0, TAU}, {0, TAU, TAU}, {3 * PI / 2, PI / 2, PI}, {0, PI / 2, PI / 2}}) {
        ArcSeg s = Arc({0, 0}, 1, c.a0, c.a1).seg();
        EXPECT_EQ(s.a0, c.a0);
        EXPECT_NEAR(s.sw, c.sweep, 1e-12) << c.a0 << " " << c.a1;
    }
    Arc full({0, 0}, 1, 1.0, 1.0);
    // An Arc reports itself open even when it sweeps a full turn and its two end snaps coincide.
    EXPECT_FALSE(full.is_closed());
    auto snaps = full.snap_points();
    EXPECT_NEAR(dist(snaps[0].pt, snaps[1].pt), 0, 1e-12);
}

TEST(ArcEntity, FromSegTurnsClockwiseSegmentsAround) {
    // The segment starts at PI/2 and runs clockwise to 0. An Arc is always read counter-clockwise,
    // so the ends are exchanged: a0 = 0, a1 = PI/2.
    auto cw = Arc::from_seg(ArcSeg{{0, 0}, 1, PI / 2, -PI / 2});
    EXPECT_DOUBLE_EQ(cw->a0, 0.0);
    EXPECT_DOUBLE_EQ(cw->a1, PI / 2);
    auto ccw = Arc::from_seg(ArcSeg{{0, 0}, 1, 0, PI / 2});
    EXPECT_EQ(ccw->a0, 0.0);
    EXPECT_EQ(ccw->a1, PI / 2);
    auto full = Arc::from_seg(ArcSeg{{0, 0}, 1, 0.5, TAU});
    // A full turn must survive the trip through a0 and a1 and not collapse to a zero sweep.
    EXPECT_EQ(full->seg().sw, TAU);
}

TEST(ArcEntity, MirrorKeepsIdAndSwapsEnds) {
    Arc arc({1, 0}, 1, 0, PI / 2);
    arc.cut = "outside";
    arc.lead = Record{{"len", 1}};
    // Mirroring reverses the direction of travel, so the ends are swapped to keep the sweep
    // positive. The arc ran from (2,0) to (1,1); its image runs from (-1,1) to (-2,0).
    auto image = arc.transformed(Affine::mirror({0, 0}, {0, 1}));
    const Arc* mirrored = image->as<Arc>();
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(mirrored->id, arc.id);
    EXPECT_EQ(mirrored->cut, "outside");
    // The lead is dropped although cut and id are kept. A mirrored Circle does the opposite with
    // lead and id.
    EXPECT_FALSE(mirrored->lead);
    ArcSeg s = mirrored->seg();
    EXPECT_GT(s.sw, 0);
    EXPECT_NEAR(dist(s.start(), {-1, 1}), 0, 1e-12);  // image of the old end
    EXPECT_NEAR(dist(s.end(), {-2, 0}), 0, 1e-12);    // image of the old start

    auto stretched = arc.transformed(Affine::scale(2, 1));
    const Poly* poly = stretched->as<Poly>();
    ASSERT_TRUE(poly);
    EXPECT_FALSE(poly->closed);
    // Flattening to a Poly makes a new entity with a fresh id and default cut, whereas the
    // mirrored Arc above kept both.
    EXPECT_NE(poly->id, arc.id);
    EXPECT_EQ(poly->cut, "auto");
    EXPECT_NEAR(dist(poly->pts.front(), {4, 0}), 0, 1e-12);
    EXPECT_NEAR(dist(poly->pts.back(), {2, 1}), 0, 1e-12);
}

TEST(SegsToEntity, SimplestKind) {
    // A segment only 1e-10 long counts as nothing, and with no segment left the result is null,
    // which callers must check.
    EXPECT_EQ(segs_to_entity({LineSeg{{0, 0}, {1e-10, 0}}}), nullptr);
    // The second segment has zero length and is discarded, so a single line remains and the result
    // is a Line, not a Poly.
    auto line = segs_to_entity({LineSeg{{0, 0}, {1, 0}}, LineSeg{{1, 0}, {1, 0}}}, "MARK");
    ASSERT_TRUE(line && line->is<Line>());
    EXPECT_EQ(line->layer, "MARK");
    EXPECT_TRUE(segs_to_entity({ArcSeg{{0, 0}, 1, 0, 1.5 * PI}})->is<Arc>());
    // A full turn in either direction becomes a Circle, so the clockwise sense is lost.
    EXPECT_TRUE(segs_to_entity({ArcSeg{{0, 0}, 1, 0, -TAU}})->is<Circle>());
    // The last argument asks for a closed result. A Line cannot be closed, so even one segment
    // becomes a Poly.
    auto closed_line = segs_to_entity({LineSeg{{0, 0}, {1, 0}}}, "CUT", true);
    const Poly* poly = closed_line->as<Poly>();
    ASSERT_TRUE(poly);
    EXPECT_TRUE(poly->closed);
}

TEST(DrillMarks, MakeRecogniseAndFilter) {
    // The second argument is a diameter: 0.25 gives radius 0.125.
    auto mark = drill_mark({1, 2}, 0.25);
    EXPECT_EQ(mark->c, (Pt{1, 2}));
    EXPECT_EQ(mark->r, 0.125);
    EXPECT_EQ(mark->layer, "DRILL");
    EXPECT_EQ(mark->cut, "online");
    // Zero and negative diameters are raised to a smallest radius of 0.0005 instead of failing.
    EXPECT_EQ(drill_mark({0, 0}, 0)->r, 0.0005);
    EXPECT_EQ(drill_mark({0, 0}, -3)->r, 0.0005);

    EntityPtr drill_line = std::make_shared<Line>(Pt{0, 0}, Pt{1, 1}, "DRILL");
    EntityPtr drill_circle = std::make_shared<Circle>(Pt{0, 0}, 1, "Drill_2");
    EntityPtr cut_circle = std::make_shared<Circle>(Pt{0, 0}, 1, "CUT");
    EntityPtr drill_arc = std::make_shared<Arc>(Pt{0, 0}, 1, 0, 1, "DRILL");
    // is_drill needs both a Circle and a drill layer; a line or an arc on that layer is not a
    // mark.
    EXPECT_FALSE(is_drill(*drill_line));
    EXPECT_TRUE(is_drill(*drill_circle));
    EXPECT_FALSE(is_drill(*cut_circle));
    EXPECT_FALSE(is_drill(*drill_arc));
    // not_drill goes by the layer alone: drill_line is removed too, although is_drill is false for
    // it. The two functions are therefore not exact opposites.
    EXPECT_EQ(not_drill({drill_line, cut_circle, drill_circle}), (std::vector<EntityPtr>{cut_circle}));
    EXPECT_TRUE(not_drill({}).empty());
}

}  // namespace
}  // namespace zorncad::geom
