// What the torch cuts, read back from the written file by LinuxCNC's
// interpreter: bridges keep an island on with exactly their width of steel
// and never tie a hole's slug, every piece after a bridge pierces in scrap,
// and every cut keeps the torch's square side on the part.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cam_fixture.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "support/rs274.h"
#include "torvex/leads/lead_settings.h"
#include "zorncad/cam/gcode_export.h"

namespace zorncad::cam::test {
namespace {

using test_support::Cut;
using test_support::Interpreted;

constexpr double KERF = 0.06;
constexpr double BRIDGE = 0.2018;  // the engine's bridge width for 10 GA: 1.5 x 0.1345

// Drawn with its lower-left at the plate-corner margin, so the file's
// coordinates are the drawing's.
constexpr double X0 = 0.5;
constexpr base::Pt CENTRE{X0 + 3, X0 + 3};

geos::Geometry disc(base::Pt c, double r) { return geos::buffer(geos::point(c), r, {64}); }

// A 6 x 6 plate with a round window of radius 2.5 holding an island of
// radius 1.5 with a bolt hole of radius 0.5; gap: the space between the
// island and the window.
struct Window {
    double gap = 1.0;
    double island() const { return 2.5 - gap; }

    std::vector<geom::EntityPtr> drawing() const {
        return {rect_size(X0, X0, 6, 6), circle_radius({CENTRE.x, CENTRE.y}, 2.5),
                circle_radius({CENTRE.x, CENTRE.y}, island()), circle_radius({CENTRE.x, CENTRE.y}, 0.5)};
    }
    geos::Geometry steel() const {
        return geos::union_of(geos::difference(geos::box(X0, X0, X0 + 6, X0 + 6), disc(CENTRE, 2.5)),
                              geos::difference(disc(CENTRE, island()), disc(CENTRE, 0.5)));
    }
};

class TorchPathTest : public CamTest {
protected:
    // The dialog's defaults, written for a controller rs274 reads.
    GCodeText export_job() {
        GCodeChoices choices;
        choices.controller = "LinuxCNC";
        return make_text(doc, choices, export_request());
    }
    // The bridges the export used.
    std::vector<geos::Geometry> bridges() {
        const PlanBuild build = build_plan(doc, export_request());
        if (!build.editor) return {};
        return build.editor->geometries();
    }
};

geos::Geometry joined(const std::vector<geos::Geometry>& parts) {
    std::vector<geos::Geometry> all;
    for (const geos::Geometry& g : parts) all.push_back(g.clone());
    return geos::unary_union(std::move(all));
}

TEST_F(TorchPathTest, BridgesTieTheIslandButNeverTheSlugOfItsBoltHole) {
    const Window job;
    draw(job.drawing());
    const Interpreted run = test_support::interpret(export_job().text);
    const double r = 0.5 - KERF / 2;  // the bolt hole's kerf line

    const std::vector<const Cut*> bolt = test_support::cuts_along(run, disc(CENTRE, 0.5), KERF, 0.1);
    ASSERT_EQ(bolt.size(), 1u) << "the bolt hole is cut in pieces: a bridge crosses it";
    const test_support::Along round = test_support::along(*bolt.front(), disc(CENTRE, 0.5), KERF);
    EXPECT_EQ(round.side(), "inside");
    EXPECT_GE(round.total(), 2 * std::numbers::pi * r - 0.01) << "the bolt hole's slug stays tied";

    EXPECT_GE(test_support::cuts_along(run, disc(CENTRE, job.island()), KERF, 0.1).size(), 2u) << "island not bridged";
    const PlanBuild build = build_plan(doc, export_request());
    EXPECT_NE(build.analysis->verdict(), "RED");
}

TEST_F(TorchPathTest, TheSteelLeftAtABridgeIsTheBridgeWidth) {
    const Window job;
    draw(job.drawing());
    const Interpreted run = test_support::interpret(export_job().text);
    const std::vector<geos::Geometry> strips = bridges();
    ASSERT_FALSE(strips.empty());
    const geos::Geometry all = joined(strips);
    int crossings = 0;
    for (const double r : {job.island() + KERF / 2, 2.5 - KERF / 2}) {
        // Where the strips cross the island's and the window's kerf lines.
        const geos::Geometry crossed = geos::intersection(all, geos::buffer(disc(CENTRE, r), 0.0).exterior());
        for (int i = 0; i < crossed.num_parts(); ++i, ++crossings) {
            const base::Pt at = *geos::centroid(crossed.part(i));
            const std::optional<double> left = test_support::steel_left_near(run, at, 0.3, KERF);
            ASSERT_TRUE(left) << at.x << ", " << at.y;
            EXPECT_NEAR(*left, BRIDGE, 0.002) << "steel left at " << at.x << ", " << at.y;
        }
    }
    EXPECT_GE(crossings, 2);
}

// Every cut after a bridge pierces in scrap, a kerf off the steel and the
// bridges (a pierce blows a hole about twice the kerf wide); where the gap
// is too narrow for that, the notes say so.
TEST_F(TorchPathTest, PiecesAfterABridgePierceInScrapOrTheNotesSaySo) {
    for (const double gap : {1.0, 0.07}) {
        SCOPED_TRACE(gap);
        doc.clear();
        const Window job{gap};
        draw(job.drawing());
        const GCodeText made = export_job();
        const Interpreted run = test_support::interpret(made.text);
        const geos::Geometry steel = geos::union_of(job.steel(), joined(bridges()));
        int on_steel = 0;
        for (const Cut& cut : run.cuts)
            if (test_support::clearance_from(cut.pierce, steel) < KERF) ++on_steel;
        const bool noted = std::any_of(made.notes.begin(), made.notes.end(), [](const std::string& note) {
            return note.find("no room for a lead-in") != std::string::npos;
        });
        if (gap == 1.0) {
            EXPECT_EQ(on_steel, 0);
            EXPECT_FALSE(noted);
        } else {
            EXPECT_GT(on_steel, 0);
            EXPECT_TRUE(noted);
        }
    }
}

// A round hole crowded by the triangle it holds, unbridged: the triangle's
// corners come within a kerf of the wall, and the scrap round it has less
// room than where the hole's lead enters. The hole's lead keeps the length
// its clearance test passed, so it pierces a kerf off the steel.
TEST_F(TorchPathTest, AHoleCrowdedByItsIslandPiercesAKerfOffTheSteel) {
    const std::vector<geom::Pt> triangle{
        {CENTRE.x + 0.25, CENTRE.y}, {CENTRE.x - 0.125, CENTRE.y + 0.2165}, {CENTRE.x - 0.125, CENTRE.y - 0.2165}};
    draw({rect_size(X0, X0, 6, 6), circle_radius(CENTRE, 0.3),
          std::make_shared<geom::Poly>(triangle, std::nullopt, true, "CUT")});
    GCodeChoices choices;
    choices.controller = "LinuxCNC";
    choices.bridge = false;
    const GCodeText made = make_text(doc, choices, export_request());
    const geos::Geometry hole = disc(CENTRE, 0.3);
    const geos::Geometry plate = geos::difference(geos::box(X0, X0, X0 + 6, X0 + 6), hole);
    const geos::Geometry steel = geos::union_of(plate, geos::polygon(triangle));
    const Interpreted run = test_support::interpret(made.text);
    ASSERT_EQ(run.cuts.size(), 3u);
    std::vector<const Cut*> hole_cuts = test_support::cuts_along(run, hole, KERF, 0.1);
    std::erase_if(hole_cuts, [](const Cut* cut) { return test_support::signed_area(cut->polyline()) < 0; });
    ASSERT_EQ(hole_cuts.size(), 1u);
    EXPECT_GE(test_support::clearance_from(hole_cuts.front()->pierce, steel), KERF - 1.5e-3);
}

// A hole with a tooth of steel standing up from its floor, its point 0.07
// under the hole's top edge, the scrap left of it a channel 0.07 wide: the
// torch fits over the point with 0.005 to spare each side, though a mitre at
// the point stands across that neck. The channel has no room for a pierce of
// its own, so it is cut through the neck from the room beyond.
TEST_F(TorchPathTest, AHolePinchedAtAPointIsCutThroughTheNeck) {
    const geom::Pt at{1.5, 1.5};
    const std::vector<geom::Pt> hole_pts{{at.x, at.y},        {at.x + 0.07, at.y},        {at.x + 0.07, at.y + 0.43},
                                         {at.x + 0.19, at.y + 0.33}, {at.x + 0.19, at.y}, {at.x + 1, at.y},
                                         {at.x + 1, at.y + 0.5},     {at.x, at.y + 0.5}};
    draw({rect_size(X0, X0, 3, 2.5), std::make_shared<geom::Poly>(hole_pts, std::nullopt, true, "CUT")});
    GCodeChoices choices;
    choices.controller = "LinuxCNC";
    choices.bridge = false;
    const GCodeText made = make_text(doc, choices, export_request());
    const geos::Geometry hole = geos::polygon(hole_pts);
    const geos::Geometry plate = geos::difference(geos::box(X0, X0, X0 + 3, X0 + 2.5), hole);
    const Interpreted run = test_support::interpret(made.text);
    std::vector<const Cut*> hole_cuts = test_support::cuts_along(run, hole, KERF, 0.1);
    std::erase_if(hole_cuts, [](const Cut* cut) { return test_support::signed_area(cut->polyline()) < 0; });
    for (const Cut* cut : hole_cuts)
        EXPECT_GE(test_support::clearance_from(cut->pierce, plate), KERF - 1.5e-3)
            << cut->pierce.x << ", " << cut->pierce.y;
    ASSERT_EQ(hole_cuts.size(), 1u) << "the hole is cut in pieces";
    const Cut& cut = *hole_cuts.front();
    const geos::Geometry channel_floor = geos::point({at.x + 0.035, at.y + 0.03});
    EXPECT_LT(geos::distance(geos::line_string(cut.polyline()), channel_floor), 1e-3) << "the channel is not cut";
    EXPECT_TRUE(geos::covers(geos::buffer(hole, 2e-3), geos::buffer(geos::line_string(cut.polyline()), KERF / 2)));
}

// An island in a window 0.09 wider all round, but for a bay off the middle
// of its top edge: only the bay has room for a pierce a kerf clear of the
// steel, and no corner, edge or curve entry points at it.
TEST_F(TorchPathTest, AnIslandBoxedInItsWindowPiercesInTheOneBayWithRoom) {
    const double gap = 0.09;
    const base::Box island{CENTRE.x - 0.15, CENTRE.y - 0.15, CENTRE.x + 0.15, CENTRE.y + 0.15};
    const double top = island.y1 + gap;
    const std::vector<geom::Pt> window{{island.x0 - gap, island.y0 - gap}, {island.x1 + gap, island.y0 - gap},
                                       {island.x1 + gap, top},             {CENTRE.x + 0.08, top},
                                       {CENTRE.x + 0.08, top + 0.12},      {CENTRE.x - 0.08, top + 0.12},
                                       {CENTRE.x - 0.08, top},             {island.x0 - gap, top}};
    draw({rect_size(X0, X0, 6, 6), std::make_shared<geom::Poly>(window, std::nullopt, true, "CUT"),
          rect_size(island.x0, island.y0, island.x1 - island.x0, island.y1 - island.y0)});
    GCodeChoices choices;
    choices.controller = "LinuxCNC";
    choices.bridge = false;
    const GCodeText made = make_text(doc, choices, export_request());
    const geos::Geometry island_steel = geos::box(island.x0, island.y0, island.x1, island.y1);
    const geos::Geometry steel =
        geos::union_of(geos::difference(geos::box(X0, X0, X0 + 6, X0 + 6), geos::polygon(window)), island_steel);
    const Interpreted run = test_support::interpret(made.text);
    std::vector<const Cut*> island_cuts = test_support::cuts_along(run, island_steel, KERF, 0.1);
    ASSERT_EQ(island_cuts.size(), 1u);
    const base::Pt pierce = island_cuts.front()->pierce;
    EXPECT_GE(test_support::clearance_from(pierce, steel), KERF - 1.5e-3) << pierce.x << ", " << pierce.y;
}

// A disc of 0.08 beside the plate, fenced on its other sides by strips
// narrower than the kerf, which the kerf burns away whole: the only room for
// a lead lies over them, and there the disc pierces a kerf clear of the
// plate and of itself, and is not counted as having no room.
TEST_F(TorchPathTest, ADiscFencedBySliversTheKerfBurnsAwayPiercesClearOfTheSteelKept) {
    const base::Pt c{X0 + 2, X0 + 4.1};
    draw({rect_size(X0, X0, 4, 4), circle_radius(c, 0.04), rect_size(c.x - 0.1, c.y - 0.08, 0.02, 0.28),
          rect_size(c.x + 0.08, c.y - 0.08, 0.02, 0.28), rect_size(c.x - 0.07, c.y + 0.08, 0.14, 0.02)});
    GCodeChoices choices;
    choices.controller = "LinuxCNC";
    const GCodeText made = make_text(doc, choices, export_request());
    const geos::Geometry disc_steel = disc(c, 0.04);
    const geos::Geometry kept = geos::union_of(geos::box(X0, X0, X0 + 4, X0 + 4), disc_steel);
    const Interpreted run = test_support::interpret(made.text);
    const std::vector<const Cut*> disc_cuts = test_support::cuts_along(run, disc_steel, KERF, 0.1);
    ASSERT_EQ(disc_cuts.size(), 1u);
    const base::Pt pierce = disc_cuts.front()->pierce;
    EXPECT_GE(test_support::clearance_from(pierce, kept), KERF - 1.5e-3) << pierce.x << ", " << pierce.y;
    EXPECT_FALSE(std::any_of(made.notes.begin(), made.notes.end(), [](const std::string& note) {
        return note.find("no room for a lead-in") != std::string::npos;
    }));
}

// With the automatic leads off, a hole's arc lead from the settings starts
// where the cut does: at a corner it swings back past the corner, out of the
// hole, unless it is shortened or made straight. Holes of several shapes, so
// that some cut starts at a corner; a kerf's band about every lead of a hole
// stays in the hole, and each has room for one that pierces clear.
TEST_F(TorchPathTest, TheSettingsLeadsOfAHoleStayInTheHole) {
    const std::vector<std::vector<geom::Pt>> holes{
        {{1.5, 1.5}, {3.5, 1.5}, {3.5, 2.5}, {1.5, 2.5}},
        {{4.5, 1.5}, {5.5, 1.5}, {4.5, 2.1}},
        {{1.5, 3.5}, {2.0, 3.5}, {2.0, 4.5}, {3.5, 4.5}, {3.5, 5.0}, {1.5, 5.0}}};
    draw({rect_size(X0, X0, 6, 6)});
    for (const std::vector<geom::Pt>& h : holes) draw({std::make_shared<geom::Poly>(h, std::nullopt, true, "CUT")});
    PlanRequest request = export_request();
    request.leads->ai = false;
    GCodeChoices choices;
    choices.controller = "LinuxCNC";
    const GCodeText made = make_text(doc, choices, request);
    const Interpreted run = test_support::interpret(made.text);
    for (const std::vector<geom::Pt>& h : holes) {
        const geos::Geometry hole = geos::polygon(h);
        const std::vector<const Cut*> cuts = test_support::cuts_along(run, hole, KERF, 0.1);
        ASSERT_EQ(cuts.size(), 1u) << hole.wkt();
        const std::vector<base::Pt> torch = cuts.front()->polyline();
        const geos::Geometry band = geos::buffer(geos::line_string(torch), KERF / 2.0 - 2e-3);
        EXPECT_TRUE(geos::covers(hole, band)) << hole.wkt() << " pierced at " << torch.front().x << ", "
                                              << torch.front().y;
    }
    EXPECT_TRUE(std::none_of(made.notes.begin(), made.notes.end(), [](const std::string& note) {
        return note.find("no room for a lead-in") != std::string::npos;
    }));
}

// A hole with sharp corners drawn twice, the copies 0.016 in apart (a stroke
// drawn double), too far apart to be one outline: one copy is taken for an island that
// leaves the other no room for a lead. The hole's cut (the one running
// counter-clockwise) pierces in its scrap, never on the plate round the
// hole, and the notes say it has no room.
TEST_F(TorchPathTest, AHoleDrawnDoublePiercesInItsScrap) {
    const std::vector<geom::Pt> corners{{1.5, 1.5}, {3.5, 1.8}, {1.8, 2.9}};
    std::vector<geom::Pt> copy;
    for (const geom::Pt p : corners) copy.push_back({p.x + 0.015, p.y + 0.006});
    draw({rect_size(X0, X0, 4, 3), std::make_shared<geom::Poly>(corners, std::nullopt, true, "CUT"),
          std::make_shared<geom::Poly>(copy, std::nullopt, true, "CUT")});
    const geos::Geometry hole = geos::union_of(geos::polygon(corners), geos::polygon(copy));
    const geos::Geometry plate = geos::difference(geos::box(X0, X0, X0 + 4, X0 + 3), hole);
    const GCodeText made = export_job();
    const Interpreted run = test_support::interpret(made.text);
    std::vector<const Cut*> hole_cuts = test_support::cuts_along(run, hole, KERF, 0.1);
    std::erase_if(hole_cuts, [](const Cut* cut) { return test_support::signed_area(cut->polyline()) < 0; });
    ASSERT_EQ(hole_cuts.size(), 1u);
    const base::Pt pierce = hole_cuts.front()->pierce;
    EXPECT_FALSE(geos::contains(plate, geos::point(pierce))) << pierce.x << ", " << pierce.y;
    EXPECT_TRUE(std::any_of(made.notes.begin(), made.notes.end(), [](const std::string& note) {
        return note.find("no room for a lead-in") != std::string::npos;
    }));
}

// Swatches in a row, each a hair over half a kerf from the next, as clipart
// scaled to the plate lays them: the middle one's torch ring, started at a
// corner, repeats that corner, and its lead still runs into the scrap below
// the row, never into a neighbour.
TEST_F(TorchPathTest, APartHalfAKerfFromItsNeighboursIsLedInFromTheScrap) {
    const std::vector<std::vector<geom::Pt>> swatches{
        {{0.3157767275231318, 0.721827477650366}, {0.3157767275231318, 2.4011992089194194e-05},
         {1.0376038442718132, 2.4011992089194194e-05}, {1.0376038442718132, 0.721827477650366}},
        {{1.0676474659170914, 0.7218394595862984}, {1.0676474659170914, 1.2030056157106714e-05},
         {1.7894745826657732, 1.2030056157106714e-05}, {1.7894745826657732, 0.7218394595862984}},
        {{1.8195343486464137, 0.7218274295301416}, {1.8195343486464137, 0.0}, {2.541360912012512, 0.0},
         {2.541360912012512, 0.7218274295301416}}};
    for (const std::vector<geom::Pt>& s : swatches) draw({std::make_shared<geom::Poly>(s, std::nullopt, true, "CUT")});
    const Interpreted run = test_support::interpret(export_job().text);
    ASSERT_EQ(run.cuts.size(), swatches.size());
    // The file puts the row's lower-left at the plate-corner margin.
    const base::Pt shift{X0 - swatches[0][0].x, X0};
    std::vector<geos::Geometry> steel;
    for (const std::vector<geom::Pt>& s : swatches) {
        std::vector<base::Pt> moved;
        for (const geom::Pt p : s) moved.push_back({p.x + shift.x, p.y + shift.y});
        steel.push_back(geos::polygon(moved));
    }
    for (const Cut& cut : run.cuts)
        EXPECT_GE(test_support::clearance_from(cut.pierce, joined(steel)), KERF - 1.5e-3)
            << cut.pierce.x << ", " << cut.pierce.y;
}

// A flag: a plate, a triangle cut into it and a smaller one standing in it,
// all three along the plate's left edge, drawn a hair apart as clipart lays
// them. Where the island's top edge bends by a hair, its kerf line, trimmed
// off the plate's steel near its tip, is cut once: no speck of it is cut
// again from a pierce in the island.
TEST_F(TorchPathTest, AnEdgeThatBarelyBendsIsCutOnce) {
    const std::vector<std::vector<geom::Pt>> flag{
        {{0.0, 5.9582736935170395}, {5.878717290245964, 5.9582736935170395}, {11.757434580491928, 5.9582736935170395},
         {12.0, 5.9582736935170395}, {12.0, 0.33362616189899613}, {12.0, 3.274232020223721e-07},
         {6.454908544229831, 3.274232020223721e-07}, {0.5761912539838684, 3.274232020223721e-07},
         {0.0, 3.274232020223721e-07}, {0.0, 5.291022024565445}},
        {{0.0, 5.958273510227308}, {0.021117411694912214, 5.949375071911621}, {0.09364693586087955, 5.914802449328414},
         {0.35113222686178563, 5.788213869539659}, {1.6910634015081314, 5.118977222263311},
         {3.029316800177469, 4.4463918493945584}, {5.24342930799806, 3.3313024294082165},
         {5.958273510227308, 2.9707950304680892}, {1.4364704040093816, 0.7162241092693231}, {0.0, 0.0},
         {0.0, 4.248188105100984}},
        {{0.0, 5.958273510227308}, {0.019198431589063297, 5.945785310440454}, {0.06574816486024633, 5.912289531652201},
         {0.2685817416085714, 5.762145694720036}, {1.2956105856622457, 4.990309752113433},
         {2.320463609463161, 4.21558706080782}, {3.9638386136522072, 2.9707950304680892},
         {3.254552061731881, 2.439203013486028}, {0.0, 0.0}, {0.0, 1.7829198030313556}}};
    for (const std::vector<geom::Pt>& ring : flag)
        draw({std::make_shared<geom::Poly>(ring, std::nullopt, true, "CUT")});
    const Interpreted run = test_support::interpret(export_job().text);
    ASSERT_EQ(run.cuts.size(), flag.size());
    std::vector<geos::Geometry> shapes;
    for (const std::vector<geom::Pt>& ring : flag) {
        std::vector<base::Pt> moved;
        for (const geom::Pt p : ring) moved.push_back({p.x + X0, p.y + X0});
        shapes.push_back(geos::polygon(moved));
    }
    const geos::Geometry steel = geos::union_of(geos::difference(shapes[0], shapes[1]), shapes[2]);
    for (const Cut& cut : run.cuts)
        EXPECT_FALSE(geos::contains(steel, geos::point(cut.pierce))) << cut.pierce.x << ", " << cut.pierce.y;
}

// A clockwise-swirl torch cuts square on its right: outlines and islands
// run clockwise, holes counter-clockwise, bridged pieces included.
TEST_F(TorchPathTest, TheSteelIsAlwaysOnTheTorchsRight) {
    const Window job;
    draw(job.drawing());
    draw(washer(10, 3));
    const Interpreted run = test_support::interpret(export_job().text);
    const geos::Geometry steel = geos::union_of(
        job.steel(), geos::union_of(joined(bridges()), geos::difference(disc({10, 3}, 1.0), disc({10, 3}, 0.4))));
    ASSERT_GE(run.cuts.size(), 6u);
    for (const Cut& cut : run.cuts) {
        const test_support::Hands hands = test_support::steel_hands(cut, steel, KERF);
        EXPECT_GT(hands.right, 0.0) << "cut from " << cut.pierce.x << ", " << cut.pierce.y;
        EXPECT_LT(hands.left, 0.05 * hands.right) << "cut from " << cut.pierce.x << ", " << cut.pierce.y;
    }
    // The whole cuts, by their enclosed area: the plate and the washer
    // clockwise, the bolt hole and the washer's hole counter-clockwise.
    std::vector<std::pair<geos::Geometry, bool>> whole;  // shape, cut clockwise
    whole.emplace_back(geos::box(X0, X0, X0 + 6, X0 + 6), true);
    whole.emplace_back(disc(CENTRE, 0.5), false);
    whole.emplace_back(disc({10, 3}, 1.0), true);
    whole.emplace_back(disc({10, 3}, 0.4), false);
    for (const auto& [shape, clockwise] : whole) {
        const std::vector<const Cut*> cuts = test_support::cuts_along(run, shape, KERF, 0.1);
        ASSERT_EQ(cuts.size(), 1u);
        EXPECT_EQ(test_support::signed_area(cuts.front()->polyline()) < 0, clockwise) << shape.wkt();
    }
}

}  // namespace
}  // namespace zorncad::cam::test
