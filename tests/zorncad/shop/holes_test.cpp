// Round holes, the punch marks put at their centres, and the drill list's
// grouping of drill marks by size.
#include <gtest/gtest.h>

#include <memory>

#include "geom/entities/drill.h"
#include "geom/entities/entity_kinds.h"
#include "zorncad/shop/drill_list.h"
#include "zorncad/shop/punch_marks.h"
#include "zorncad/shop/round_holes.h"
#include "support/shapes.h"

namespace zorncad::shop {
namespace {

using geom::EntityPtr;
using geom::Pt;

using test_support::circle_radius;
// Checks three steps of hole handling on small hand-built shapes. round_hole decides whether an
// entity is a round hole and gives its centre and diameter, punch_marks turns such holes into
// two-line crosses, and drill_groups counts a document's drill marks by size. The first two tests
// run tables of named cases, and the punch mark test asks round_hole for the centre it expects, so
// a fault there shows up in both. Outlines are built from corner points and one bulge per segment,
// where 0 is straight and 1 is a half circle.
EntityPtr poly(std::vector<Pt> pts, std::vector<double> bulges, bool closed = true) {
    return std::make_shared<geom::Poly>(std::move(pts), std::move(bulges), closed);
}
// A circle of radius 1 about (5, 5) as two half-circle arcs.
EntityPtr two_half_arcs() { return poly({{4, 5}, {6, 5}}, {1, 1}); }

TEST(RoundHoles, WhatCountsAsRound) {
    struct Case {
        const char* name;
        EntityPtr e;
        std::optional<RoundHole> want;
    };
    // On a chord of length 2 a bulge b puts the arc's centre (1 - b*b) / (2b) off the chord, which
    // is close to 1 - b when b is near 1. So a bulge of 1 - 0.00009 shifts the centre by about
    // 0.00009. The expected result stays at (5, 5) with diameter 2 to within 1e-9, so it has to
    // come from the first arc and not from an average.
    const double off = 0.00009;  // a second centre just inside the tolerance
    const Case cases[] = {
        {"circle on any layer", circle_radius({1, 2}, 3, "REFERENCE"), RoundHole{{1, 2}, 6}},
        {"two half arcs", two_half_arcs(), RoundHole{{5, 5}, 2}},
        // Second arc bulged so its centre lies `off` above the first's.
        {"centres within the tolerance", poly({{4, 5}, {6, 5}}, {1, 1 - off}), RoundHole{{5, 5}, 2}},
        {"centres 0.0001 apart", poly({{4, 5}, {6, 5}}, {1, 1 - 0.00021}), std::nullopt},
        {"open arcs", poly({{4, 5}, {6, 5}, {4, 5.0001}}, {1, 1}, false), std::nullopt},
        {"rounded rectangle", poly({{0, 0}, {4, 0}, {5, 1}, {5, 3}}, {0, 0.4142, 0, 0}), std::nullopt},
        {"oval of two centres", poly({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, {1, 0.01, 1, 0.01}), std::nullopt},
        {"line", std::make_shared<geom::Line>(Pt{0, 0}, Pt{1, 1}), std::nullopt},
        {"full-sweep arc", std::make_shared<geom::Arc>(Pt{0, 0}, 1.0, 0.0, geom::TAU), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RoundHole> got = round_hole(*c.e);
        // Stops the test on a mismatch, because the lines below dereference both optionals.
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (!got) continue;
        EXPECT_NEAR(got->c.x, c.want->c.x, 1e-9);
        EXPECT_NEAR(got->c.y, c.want->c.y, 1e-9);
        EXPECT_NEAR(got->dia, c.want->dia, 1e-9);
    }
}

TEST(PunchMarks, CrossesSizedToTheirHoles) {
    struct Case {
        const char* name;
        EntityPtr hole;
        double half;  // half-length of each line; 0: no cross
    };
    // A cross line is 0.125 long, or 0.8 x radius where that is shorter. Radius 0.25 gives 0.2, so
    // 0.125 holds and the half is 0.0625; radius 0.125 gives 0.1 and a half of 0.05.
    const Case cases[] = {
        {"half inch hole, default size", circle_radius({3, 4}, 0.25), 0.0625},
        {"quarter inch hole: 0.8 x radius", circle_radius({3, 4}, 0.125), 0.05},
        {"two half arcs like a circle", two_half_arcs(), 0.0625},
        {"circle on MARK", circle_radius({3, 4}, 0.25, "MARK"), 0.0625},
        {"drill mark", geom::drill_mark({3, 4}, 0.5), 0},
        {"circle on a drill layer in any case", circle_radius({3, 4}, 0.25, "drill holes"), 0},
        {"rounded rectangle", poly({{0, 0}, {4, 0}, {5, 1}, {5, 3}}, {0, 0.4142, 0, 0}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<EntityPtr> lines = punch_marks({c.hole});
        if (c.half == 0) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 2u);
        // Dereferenced without a check: the cases that are not round have a half of 0 and left the
        // loop above.
        const Pt centre = round_hole(*c.hole)->c;
        const auto* h = lines[0]->as<geom::Line>();
        const auto* v = lines[1]->as<geom::Line>();
        ASSERT_TRUE(h && v);
        EXPECT_NEAR(h->p0.x, centre.x - c.half, 1e-12);
        EXPECT_NEAR(h->p1.x, centre.x + c.half, 1e-12);
        // Exact, unlike the ends, since the centre's coordinate is passed on without arithmetic.
        EXPECT_EQ(h->p0.y, centre.y);
        EXPECT_NEAR(v->p0.y, centre.y - c.half, 1e-12);
        EXPECT_NEAR(v->p1.y, centre.y + c.half, 1e-12);
        EXPECT_EQ(v->p0.x, centre.x);
        for (const auto* line : {h, v}) {
            EXPECT_EQ(line->layer, "MARK");
            EXPECT_EQ(line->cut, "online");
            EXPECT_NE(line->id, c.hole->id);
        }
    }
}

TEST(PunchMarks, LargestDiameterLimit) {
    // The diameters are 0.5 and 0.51, one on the limit used below and one just over it.
    const std::vector<EntityPtr> holes = {circle_radius({0, 0}, 0.25), circle_radius({5, 0}, 0.255)};
    EXPECT_EQ(punch_marks(holes, 0.125, 0.5).size(), 2u) << "0.5 marked, 0.51 left out";
    EXPECT_EQ(punch_marks(holes, 0.125, 0.5)[0]->as<geom::Line>()->p0.x, -0.0625);
    EXPECT_EQ(punch_marks(holes, 0.125, 0.0).size(), 4u) << "0 marks every hole";
    EXPECT_EQ(punch_marks(holes).size(), 4u);
    EXPECT_TRUE(punch_marks({}).empty());
    // Again on the result: a second pair; the given entities stay as they were.
    const std::vector<EntityPtr> with_marks = {holes[0], punch_marks({holes[0]})[0]};
    // The line in the list is not round and yields nothing, while the hole is marked again:
    // existing crosses are not looked for.
    EXPECT_EQ(punch_marks(with_marks).size(), 2u);
    EXPECT_EQ(holes[0]->as<geom::Circle>()->r, 0.25);
}

TEST(DrillGroups, GroupedByDiameterToFourDecimalsLargestFirst) {
    document::Document doc;
    // Marks share one position, so the counts below also show that coinciding marks are counted
    // separately.
    const auto mark = [](double dia, const std::string& layer = "DRILL") {
        return geom::drill_mark({0, 0}, dia, layer);
    };
    doc.add({mark(0.25), mark(0.25004), mark(0.25006), mark(0.5), mark(0.5), mark(0.5, "Drill holes"),
             circle_radius({0, 0}, 2), mark(0.75, "DRILL HIDDEN")});
    doc.layers.set("DRILL HIDDEN", document::Layer{.visible = false});
    document::Layer locked{.locked = true, .exported = false};
    doc.layers.set("DRILL LOCKED", locked);
    doc.add({mark(0.125, "DRILL LOCKED")});
    // 0.25 and 0.25004 both round to 0.25, while 0.25006 rounds to 0.2501 and forms its own group.
    // The plain circle and the mark on the hidden layer are left out; a locked layer that is not
    // exported still counts.
    const std::vector<DrillGroup> want = {{0.5, 3}, {0.2501, 1}, {0.25, 2}, {0.125, 1}};
    EXPECT_EQ(drill_groups(doc), want);
    EXPECT_TRUE(drill_groups(document::Document{}).empty());
}

}  // namespace
}  // namespace zorncad::shop
