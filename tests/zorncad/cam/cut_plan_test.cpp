// The cut plan of a drawing: what is exported, the notes the user reads, the
// forced cut sides and per-object leads as the planner receives them, and the
// move to the plate corner.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <set>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "cam_fixture.h"
#include "geom/entities/entity.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "support/cancel_at.h"
#include "torvex/check/narrow_checks.h"
#include "torvex/gcode/trace.h"
#include "zorncad/cam/cut_findings.h"
#include "zorncad/cam/cut_plan.h"
#include "zorncad/cam/engine.h"
#include "zorncad/cam/plan_notes.h"
#include "zorncad/generators/common/clipart/clipart_table.h"

namespace zorncad::cam::test {
namespace {

using torvex::toolpaths::CutPath;

const std::string CORNER_NOTE = "Job moved to the plate corner (lower-left at X0.5 Y0.5).";
const std::string ISLANDS_NOTE = "WARNING: some islands will still fall out - open it in Torvane to add bridges.";

class CutPlanTest : public CamTest {
protected:
    PlanBuild build(PlanRequest request = {}) {
        request.sides = geom::classify_cuts(doc.export_entities());
        return build_plan(doc, request);
    }
    static PlanRequest flat(bool corner = false) {
        PlanRequest r;
        r.autobridge = false;
        r.corner = corner;
        r.leads = torvex::leads::LeadSettings();
        return r;
    }
};

// The engine taken away for one test.
struct NoEngine {
    NoEngine() { set_engine_loader([]() -> const Engine* { return nullptr; }); }
    ~NoEngine() { set_engine_loader(nullptr); }
};

TEST_F(CutPlanTest, NothingExportedIsRefusedAndAMissingEngineComesFirst) {
    draw({rect_size(0, 0, 2, 2, "REFERENCE")});
    try {
        build();
        FAIL() << "no error";
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "Nothing to cut - no visible layers are set to Export.");
    }
    const NoEngine none;
    try {
        build();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), ENGINE_MISSING);
    }
}

TEST_F(CutPlanTest, IslandsAreBridgedOrWarnedAbout) {
    draw(plate_with_island());
    PlanRequest bridged;
    const PlanBuild with = build(bridged);
    ASSERT_GE(with.notes.size(), 2u);
    EXPECT_TRUE(with.notes[0].starts_with("Auto-bridged ")) << with.notes[0];
    EXPECT_NE(with.notes[0], "Auto-bridged 0 bridge(s) so islands don't fall out.");
    EXPECT_EQ(with.notes[1], CORNER_NOTE);
    EXPECT_TRUE(std::any_of(with.plan.paths.begin(), with.plan.paths.end(), [](const CutPath& p) { return p.bridged; }));

    const PlanBuild without = build(flat(true));
    EXPECT_EQ(without.notes, (std::vector<std::string>{CORNER_NOTE,
                                                       "RED: Island will FALL OUT: 1.00\" x 1.00\" at (5.00, 3.00) - "
                                                       "not connected to part 1. Needs a bridge.",
                                                       ISLANDS_NOTE}));
    EXPECT_FALSE(
        std::any_of(without.plan.paths.begin(), without.plan.paths.end(), [](const CutPath& p) { return p.bridged; }));
}

TEST_F(CutPlanTest, PlateCornerMovesEveryPathAndWarnsBelowTheOrigin) {
    std::vector<geom::EntityPtr> job = {rect_size(-3, -2, 4, 3), circle_radius({-1, -0.5}, 0.4),
                                        line({{-3.5, -1}, {-3.2, -1}}, "MARK"), geom::drill_mark({0, 0}, 0.2)};
    draw(job);
    const PlanBuild still = build(flat(false));
    const PlanBuild moved = build(flat(true));
    // Left where it was drawn, the job reaches off the sheet below X0 and Y0.
    ASSERT_EQ(still.notes.size(), 1u);
    EXPECT_TRUE(still.notes[0].starts_with("WARNING: the job does not fit the sheet: it spans X -3.50 to 1.00"))
        << still.notes[0];
    EXPECT_EQ(moved.notes, std::vector<std::string>{CORNER_NOTE});
    ASSERT_EQ(still.plan.paths.size(), moved.plan.paths.size());
    // The marking line reaches furthest left: it sets the corner.
    const double dx = 0.5 - -3.5, dy = 0.5 - -2.0;
    for (std::size_t i = 0; i < still.plan.paths.size(); ++i) {
        const CutPath& a = still.plan.paths[i];
        const CutPath& b = moved.plan.paths[i];
        ASSERT_EQ(a.segments.size(), b.segments.size());
        for (std::size_t s = 0; s < a.segments.size(); ++s)
            for (std::size_t k = 0; k < a.segments[s].size(); ++k) {
                EXPECT_NEAR(b.segments[s][k].x, a.segments[s][k].x + dx, 1e-9);
                EXPECT_NEAR(b.segments[s][k].y, a.segments[s][k].y + dy, 1e-9);
            }
        ASSERT_EQ(a.lead_in.size(), b.lead_in.size());
        if (!a.lead_in.empty()) {
            EXPECT_NEAR(b.lead_in.front().x, a.lead_in.front().x + dx, 1e-9);
        }
    }

    PlanRequest tight = flat(true);
    tight.margin = 0.0;
    const PlanBuild at_zero = build(tight);
    ASSERT_EQ(at_zero.notes.size(), 2u);
    EXPECT_EQ(at_zero.notes[0], "Job moved to the plate corner (lower-left at X0 Y0).");
    EXPECT_TRUE(at_zero.notes[1].starts_with("WARNING: some torch moves")) << at_zero.notes[1];
    const std::optional<base::Box> box = torvex::gcode::trace_box(at_zero.plan);
    ASSERT_TRUE(box);
    EXPECT_LT(std::min(box->x0, box->y0), 0.0);
}

TEST_F(CutPlanTest, ForcedSidesMatchTheirOwnContourByArea) {
    // A square frame: outline and hole share their centroid exactly, so only
    // the area tells them apart.
    for (const bool outer : {true, false}) {
        SCOPED_TRACE(outer ? "outline forced" : "hole forced");
        doc.clear();
        const geom::EntityPtr outline = rect_size(0, 0, 4, 4), hole = rect_size(1.5, 1.5, 1, 1);
        draw({outer ? with(outline, "online") : outline, outer ? hole : with(hole, "online")});
        const PlanBuild b = build(flat());
        EXPECT_TRUE(b.notes.empty()) << b.notes.front();
        int on_line = 0;
        for (const CutPath& p : b.plan.paths) {
            if (p.kerf_side != "on-line" || !p.closed) continue;
            ++on_line;
            EXPECT_NEAR(p.length, outer ? 16.0 : 4.0, 1e-6);
        }
        EXPECT_EQ(on_line, 1);
    }
}

TEST_F(CutPlanTest, ObjectLeadReachesThePlannerAndBadOnesAreToldAbout) {
    const geom::Record straight{{"mode", "straight"}, {"lin", 0.3}, {"lout", 0.1}, {"angle", 0}, {"source", "manual"}};
    draw({rect_size(0, 0, 6, 4), with(circle_radius({2, 2}, 0.6), "auto", straight),
          with(circle_radius({4, 2}, 0.6), "auto", geom::Record{{"mode", "spiral"}})});
    const PlanBuild b = build(flat());
    int manual = 0;
    for (const CutPath& p : b.plan.paths)
        if (p.lead_source == "manual") {
            ++manual;
            EXPECT_EQ(p.lead_type, "straight");
            EXPECT_NEAR(torvex::toolpaths::polyline_length(p.lead_in), 0.3, 1e-6);
        }
    EXPECT_EQ(manual, 1);
    ASSERT_EQ(b.notes.size(), 1u);
    EXPECT_TRUE(b.notes[0].starts_with("WARNING: 1 object(s) hold a lead setting")) << b.notes[0];

    // Without lead settings no object's own lead is used.
    PlanRequest plain = flat();
    plain.leads.reset();
    const PlanBuild p = build(plain);
    EXPECT_TRUE(std::none_of(p.plan.paths.begin(), p.plan.paths.end(),
                             [](const CutPath& c) { return c.lead_source == "manual"; }));
}

TEST_F(CutPlanTest, LeadOverridesCarryEachClosedPathsCentroidAndArea) {
    const geom::EntityPtr bowtie = with(
        std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, std::nullopt, true),
        "auto", geom::Record::object());
    const std::vector<geom::EntityPtr> ents = {
        with(rect_size(1, 1, 2, 4), "outside", geom::Record{{"cx", 99}, {"mode", "arc"}, {"lin", 0.2}}),
        with(line({{0, 0}, {5, 5}}, "CUT"), "auto", geom::Record{{"mode", "arc"}}),
        bowtie,
        with(text("OB", 0, 0), "auto", geom::Record{{"mode", "none"}}),
        with(circle_radius({0, 0}, 1), "auto", geom::Record{{"mode", "arc"}, {"lin", 7}}),
        circle_radius({5, 5}, 1),
    };
    const LeadOverrides got = lead_overrides_from(ents);
    EXPECT_EQ(got.dropped, 1);  // lin 7 is out of range
    ASSERT_GE(got.records.size(), 2u + 5u);  // rect, bowtie, and O (2) and B (3)
    EXPECT_EQ(got.records.size(), 7u);
    const auto& r = got.records[0];
    EXPECT_EQ(r["mode"], "arc");
    EXPECT_EQ(r["source"], "manual");
    EXPECT_DOUBLE_EQ(r["cx"].get<double>(), 2.0);
    EXPECT_DOUBLE_EQ(r["cy"].get<double>(), 3.0);
    EXPECT_DOUBLE_EQ(r["area"].get<double>(), 8.0);
    // The self-crossing outline is repaired before it is measured.
    const auto& tie = got.records[1];
    EXPECT_EQ(tie["mode"], "auto");
    EXPECT_GT(tie["area"].get<double>(), 0.9);
    for (std::size_t i = 2; i < got.records.size(); ++i) EXPECT_EQ(got.records[i]["mode"], "none");
}

// Past a dozen findings of a kind the notes count the rest, and say how
// many of those are holes the torch cannot cut at all, and where.
TEST_F(CutPlanTest, LostHolesPastTheListedOnesAreCounted) {
    std::vector<geom::EntityPtr> job{rect_size(0, 0, 20, 4)};
    for (int i = 0; i < 12; ++i) job.push_back(rect_size(0.5 + i, 1, 0.1, 0.1));    // rough, still cut
    for (int i = 0; i < 3; ++i) job.push_back(rect_size(14.5 + i, 1, 0.04, 0.04));  // narrower than the kerf
    draw(job);
    const PlanBuild build = build_plan(doc, export_request());
    std::size_t lost_listed = 0;
    std::string summary;
    for (const std::string& note : check_notes(*build.analysis)) {
        lost_listed += note.ends_with("cannot be cut, will be lost.");
        if (note.starts_with("... and")) summary = note;
    }
    EXPECT_EQ(lost_listed, 0u);
    EXPECT_EQ(summary, "... and 3 more NARROW_HOLE finding(s) like those above, 3 of them too narrow to cut at all "
                       "(lost) at (14.52, 1.02), (15.52, 1.02), (16.52, 1.02).");
}

// A window drawn as a polyline that stops short of its start is cut closed,
// not on its line: past the dozen closings listed, the notes still say how
// wide a gap was closed, or a reader of the cut file cannot tell it from an
// open line cut as a hole.
TEST_F(CutPlanTest, GapsClosedPastTheListedOnesAreMeasured) {
    std::vector<geom::EntityPtr> job{rect_size(0, 0, 20, 4)};
    for (int i = 0; i < 13; ++i) {
        const double x = 0.5 + 1.5 * i, gap = i < 12 ? 0.008 : 0.015;
        job.push_back(line({{x, 1}, {x + 1, 1}, {x + 1, 2}, {x, 2}, {x, 1 + gap}}, "0"));
    }
    draw(job);
    std::size_t closings_listed = 0;
    std::string summary;
    for (const std::string& note : build(flat()).notes) {
        closings_listed += note.find(" closed across a gap of 0.008\"") != std::string::npos;
        if (note.starts_with("... and")) summary = note;
    }
    EXPECT_EQ(closings_listed, 12u);
    EXPECT_EQ(summary, "... and 1 more OPEN_OUTLINE finding(s) like those above, 1 of them outlines closed across "
                       "gaps of up to 0.015\".");
}

// Past a dozen islands each closer than the kerf to its window's edge, the
// notes place every one of the rest where the kerf eats into steel: a count
// would not say which steel it spoils.
TEST_F(CutPlanTest, KerfEatingIntoSteelPastTheListedFindingsIsPlaced) {
    constexpr int WINDOWS = 27;
    std::vector<geom::EntityPtr> job{rect_size(0, 0, 1.5 * WINDOWS + 1, 4)};
    for (int i = 0; i < WINDOWS; ++i) {
        job.push_back(rect_size(0.5 + 1.5 * i, 1, 1, 1));         // a window
        job.push_back(rect_size(0.52 + 1.5 * i, 1.25, 0.5, 0.5));  // its island, 0.02 off its left edge
    }
    draw(job);
    std::string summary;
    for (const std::string& note : build(flat()).notes)
        if (note.starts_with("... and 15 more ISLAND_GAP")) summary = note;
    const std::string head = "... and 15 more ISLAND_GAP finding(s) like those above, the kerf eating into steel at (";
    ASSERT_TRUE(summary.starts_with(head)) << summary;
    EXPECT_TRUE(summary.ends_with(").")) << "no place left out: " << summary;
    std::vector<base::Pt> places;
    for (std::size_t at = head.size() - 1; at != std::string::npos; at = summary.find('(', at + 1)) {
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(summary.c_str() + at, "(%lf, %lf)", &x, &y), 2) << summary;
        places.push_back({x, y});
    }
    ASSERT_EQ(places.size(), 15u) << summary;
    // The strip between the last island and its window's left edge.
    EXPECT_NEAR(places.back().x, 0.51 + 1.5 * (WINDOWS - 1), 0.04) << summary;
    EXPECT_GT(places.back().y, 1.2) << summary;
    EXPECT_LT(places.back().y, 1.8) << summary;
}

// Bridged windows whose islands leave slivers of scrap narrower than the
// kerf beside them: the kerf lines through a sliver are not cut, so the
// notes place every sliver, however many.
TEST_F(CutPlanTest, EveryUncutSliverOfBridgedScrapIsPlaced) {
    std::vector<geom::EntityPtr> job{rect_size(0, 0, 22, 3)};
    for (int i = 0; i < 14; ++i) {
        job.push_back(rect_size(0.5 + 1.5 * i, 0.5, 1, 2));          // a window
        job.push_back(rect_size(0.55 + 1.5 * i, 0.75, 0.9, 1.5));  // its island, 0.05 off both sides
    }
    draw(job);
    std::string warning;
    for (const std::string& note : build().notes)
        if (note.starts_with("WARNING: Scrap of bridged windows")) warning = note;
    ASSERT_FALSE(warning.empty());
    EXPECT_EQ(warning.find(" more"), std::string::npos) << warning;
    // The slivers beside every island, each by its own place.
    std::set<double> windows;
    for (std::size_t at = warning.find("\" at ("); at != std::string::npos; at = warning.find("\" at (", at + 1))
        windows.insert(std::floor((std::stod(warning.substr(at + 6)) - 0.5) / 1.5));
    EXPECT_EQ(windows.size(), 14u) << warning;
}

// Clipart cut out of a card, with a smaller copy standing in it: islands in
// holes in islands. No bridge swallows a contour, every contour is cut or
// named (steel only when the kerf burns it away), and the bridges the notes
// count are those the cuts stop at.
TEST_F(CutPlanTest, BridgesSpareEveryContourAndTheNotesCountThePlan) {
    for (const char* motif : {"Horseshoe", "BBQ tools", "Kettle grill", "Flag", "Pig"}) {
        SCOPED_TRACE(motif);
        doc.clear();
        std::vector<geom::EntityPtr> job{rect_size(0, 0, 8, 9)};
        for (const auto& e : generators::common::clipart::clipart_entities(motif, 3.0))
            job.push_back(e->transformed(geom::Affine::translate(1, 1)));
        for (const auto& e : generators::common::clipart::clipart_entities(motif, 0.9))
            job.push_back(e->transformed(geom::Affine::translate(1.9, 2.05)));
        draw(job);
        PlanRequest request = export_request();
        request.corner = false;  // the plan in the bridges' coordinates
        const PlanBuild b = build_plan(doc, request);
        ASSERT_TRUE(b.editor);
        std::set<std::size_t> cut, named;
        for (const CutPath& p : b.plan.paths) cut.insert(static_cast<std::size_t>(p.contour_id));
        // An island standing in a bridged window is cut by the rings that
        // free the window's scrap.
        for (const CutPath& p : b.plan.paths)
            if (p.bridged && p.closed)
                for (const std::size_t island : (*b.analysis->contours)[static_cast<std::size_t>(p.contour_id)].children)
                    cut.insert(island);
        for (const auto& u : b.plan.uncut) named.insert(u.contour_id);
        for (const torvex::intake::Finding& f : b.analysis->findings)
            if (f.message.ends_with(torvex::check::LOST_HOLE_OUTCOME)) named.insert(f.contour_ids.begin(), f.contour_ids.end());
        for (const auto& c : *b.analysis->contours) {
            EXPECT_TRUE(cut.contains(c.id) || named.contains(c.id)) << "contour " << c.id;
            // Steel goes uncut only where the kerf burns it away (named above).
            const bool burnt = geos::buffer(c.polygon(), -b.analysis->rules.kerf / 2).is_empty();
            EXPECT_TRUE(cut.contains(c.id) || c.depth % 2 != 0 || burnt) << "steel outline " << c.id << " lost";
            EXPECT_FALSE(std::any_of(b.plan.uncut.begin(), b.plan.uncut.end(),
                                     [&](const auto& u) { return u.contour_id == c.id && u.under_bridges; }))
                << "contour " << c.id << " under bridges";
        }
        const std::size_t bridged = bridges_in_plan(b.plan, b.editor->geometries());
        const std::string counted = "Auto-bridged " + std::to_string(bridged) + " bridge(s) so islands don't fall out.";
        const bool told = std::find(b.notes.begin(), b.notes.end(), counted) != b.notes.end();
        EXPECT_EQ(told, bridged > 0);
        EXPECT_EQ(std::count_if(b.notes.begin(), b.notes.end(), [](const std::string& n) { return n.starts_with("Auto-bridged"); }),
                  bridged > 0 ? 1 : 0);
        EXPECT_EQ(bridged > 0, std::any_of(b.plan.paths.begin(), b.plan.paths.end(), [](const CutPath& p) { return p.bridged; }));
    }
}

// A plate whose frame, 0.015 in at mid-side, holds a disc 0.065 in inside
// it, with plates 0.026 in off its sides: each neighbour's kerf eats 0.034 in
// into the frame, through it where a tie across the narrow scrap would end.
// The disc stays tied to steel that survives the cuts, through a side with no
// neighbour; with neighbours all round, no tie holds it: no bridge is claimed,
// and the notes and the Cut Check name it as falling out.
TEST_F(CutPlanTest, AnIslandIsTiedOnlyWhereItsAnchorSurvivesTheNeighboursKerf) {
    const std::vector<geom::Pt> opening = {{0.015, 0.4}, {0.4, 0.015}, {1.6, 0.015}, {1.985, 0.4},
                                           {1.985, 1.6}, {1.6, 1.985}, {0.4, 1.985}, {0.015, 1.6}};
    const std::vector<geom::EntityPtr> framed = {rect_size(0, 0, 2, 2),
                                                 std::make_shared<geom::Poly>(opening, std::nullopt, true, "0"),
                                                 circle_radius({1, 1}, 0.92)};
    const geom::EntityPtr left = rect_size(-2.026, 0, 2, 2), right = rect_size(2.026, 0, 2, 2),
                          below = rect_size(0, -2.026, 2, 2), above = rect_size(0, 2.026, 2, 2);
    struct Case {
        const char* name;
        std::vector<geom::EntityPtr> neighbours;
        bool held;
    };
    const Case cases[] = {{"above and below", {below, above}, true}, {"all round", {left, right, below, above}, false}};
    const std::vector<torvex::intake::Points> opening_ring = {{opening.begin(), opening.end()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.clear();
        draw(framed);
        draw(c.neighbours);
        PlanRequest request = export_request();
        request.corner = false;
        const PlanBuild b = build_plan(doc, request);
        // What the cuts leave of the plate, its disc and the bridges.
        ASSERT_TRUE(b.editor);
        std::vector<geos::Geometry> steel = b.editor->geometries();
        steel.push_back(geos::polygon(test_support::rect_corners_ring(0, 0, 2, 2), opening_ring));
        steel.push_back(geos::polygon(test_support::circle_ring({1, 1}, 0.92, 64)));
        std::vector<geos::Geometry> kerfs;
        for (const CutPath& p : b.plan.paths) {
            std::vector<torvex::toolpaths::Points> runs = p.segments;
            runs.insert(runs.end(), p.piece_leads.begin(), p.piece_leads.end());
            runs.push_back(p.lead_in);
            runs.push_back(p.lead_out);
            for (const torvex::toolpaths::Points& run : runs)
                if (run.size() >= 2) kerfs.push_back(geos::buffer(geos::line_string(run), 0.03));
        }
        const geos::Geometry left_over =
            geos::difference(geos::unary_union(std::move(steel)), geos::unary_union(std::move(kerfs)));
        bool disc_held = false;
        for (const geos::GeomRef& piece : geos::polygons_in(left_over))
            if (geos::contains(piece, geos::point({1, 1})))
                disc_held = geos::contains(piece, geos::point({0.1, 0.1}));  // a corner of the frame
        EXPECT_EQ(disc_held, c.held);
        const auto falls = [](const std::string& t) {
            return t.starts_with("RED: Island will FALL OUT: 1.84\" x 1.84\" at (1.00, 1.00)");
        };
        const auto note = std::find_if(b.notes.begin(), b.notes.end(), falls);
        EXPECT_EQ(note != b.notes.end(), !c.held);
        EXPECT_EQ(b.notes.front().starts_with("Auto-bridged 1 bridge(s)"), c.held) << b.notes.front();
        if (note == b.notes.end()) continue;
        // The Cut Check names the same island at the same place.
        const CutFindings checked = cut_findings(doc.export_entities(), doc.layers, DEFAULT_THICKNESS_LABEL, 0.06);
        EXPECT_TRUE(std::any_of(checked.findings.begin(), checked.findings.end(),
                                [&](const CutFinding& f) { return falls(f.text); }));
    }
}

// A contour the plan cannot cut is named in the notes by where it is,
// unless a finding already tells it is lost.
TEST_F(CutPlanTest, UncutContoursAreNamed) {
    torvex::toolpaths::ToolpathPlan plan{{}, 0.06};
    torvex::check::Analysis analysis;
    auto contours = std::make_shared<std::vector<torvex::intake::Contour>>();
    for (std::size_t i = 0; i < 3; ++i) {
        torvex::intake::Contour c;
        c.id = i;
        const double x = static_cast<double>(i);
        c.set_polygon(geos::box(x, 1, x + 0.02, 1.02));
        contours->push_back(std::move(c));
    }
    analysis.contours = contours;
    plan.uncut = {{0, false}, {1, false}, {2, true}};
    torvex::intake::Finding lost;
    lost.message = std::string("Hole") + std::string(torvex::check::LOST_HOLE_OUTCOME);
    lost.contour_ids = {1};
    analysis.findings.push_back(std::move(lost));
    EXPECT_EQ(uncut_notes(plan, analysis),
              (std::vector<std::string>{
                  "WARNING: 1 contour(s) get no cut, narrower than the kerf - lost: at (0.01, 1.01).",
                  "WARNING: 1 contour(s) get no cut, wholly under bridges - lost: at (2.01, 1.01)."}));
}

// The bridges the notes count are the strips a bridged cut of the plan
// stops at or runs along, half a kerf off; a strip no such cut comes near,
// or that only an ordinary cut passes, holds nothing.
TEST_F(CutPlanTest, TheBridgeCountIsOfTheStripsABridgedCutStopsAtOrRunsAlong) {
    using torvex::toolpaths::Points;
    const auto cut = [](Points run, bool closed, bool bridged) {
        return CutPath{1, 0, "INSIDE", 1, "inside", {std::move(run)}, closed, 0.0, bridged};
    };
    torvex::toolpaths::ToolpathPlan plan{{}, 0.06};
    plan.paths.push_back(cut({{0, 1}, {0, 0.23}, {1, 0.23}, {1, 1}, {0, 1}}, true, true));  // runs along the first
    plan.paths.push_back(cut({{5.23, 0.5}, {6, 0.5}}, false, true));                        // stops at the second
    plan.paths.push_back(cut({{10, 11.1}, {11, 11.1}, {11, 12}, {10, 12}, {10, 11.1}}, true, true));  // 0.1 off the third
    plan.paths.push_back(cut({{20, 1.03}, {21, 1.03}, {21, 2}, {20, 2}, {20, 1.03}}, true, false));  // by the fourth
    std::vector<geos::Geometry> strips;
    strips.push_back(geos::box(0, 0, 1, 0.2));
    strips.push_back(geos::box(5, 0, 5.2, 1));
    strips.push_back(geos::box(10, 10, 11, 11));
    strips.push_back(geos::box(20, 0, 21, 1));
    EXPECT_EQ(bridges_in_plan(plan, strips), 2u);
}

TEST_F(CutPlanTest, TheJobFileLeavesNothingBehind) {
    draw(washer(2, 2));
    // A temporary folder of this test's own: other tests plan cuts at the same time.
    QTemporaryDir own_tmp;
    ASSERT_TRUE(own_tmp.isValid());
    const QByteArray old_tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(own_tmp.path()));
    build(flat());
    const QStringList left = QDir(own_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (old_tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", old_tmp);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

TEST_F(CutPlanTest, ACancelStopsThePlanAnywhereAndLeavesNoJobFile) {
    // Enough washers that the job file and every stage of the check take many
    // steps, and an island that the plan bridges and checks again.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) draw(washer(20.0 + 3.0 * i, 3.0 * j));
    draw(plate_with_island());
    QTemporaryDir own_tmp;
    ASSERT_TRUE(own_tmp.isValid());
    const QByteArray old_tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(own_tmp.path()));
    PlanRequest request = flat();
    request.autobridge = true;
    request.sides = geom::classify_cuts(doc.export_entities());
    test_support::CancelAt counted(std::numeric_limits<std::uint64_t>::max());
    build_plan(doc, request, &counted);
    const std::uint64_t all = counted.steps;
    for (const std::uint64_t at : {std::uint64_t{0}, std::uint64_t{1}, all / 3, 2 * all / 3, all - 1, all}) {
        test_support::CancelAt progress(at);
        EXPECT_THROW(build_plan(doc, request, &progress), base::Cancelled) << "at step " << at << " of " << all;
        EXPECT_TRUE(QDir(own_tmp.path()).isEmpty()) << "at step " << at;
    }
    if (old_tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", old_tmp);
}


// A drawing without sides of its own is planned beside the check; the same
// drawing with the side the engine picks set on one object is planned once
// the check is done, and both cut alike, in the same order.
TEST_F(CutPlanTest, APlanMadeBesideTheCheckIsTheOneMadeAfterIt) {
    std::vector<geom::EntityPtr> washers;
    for (int i = 0; i < 4; ++i)
        for (const geom::EntityPtr& e : washer(3.0 * i, 3.0 * (i % 2))) washers.push_back(e);
    draw(washers);
    const std::vector<geom::EntityPtr> others{text("OB", 0, 5), line({{2, 3}, {3, 3}}, "MARK"),
                                               line({{4, 5}, {6, 5}}, "CUT"), geom::drill_mark({0, 0}, 0.25)};
    draw(others);
    washers.insert(washers.end(), others.begin(), others.end());
    const PlanBuild beside = build(flat(true));

    washers.front() = with(washers.front(), "outside");
    document::Document sided;
    sided.add(washers);
    PlanRequest request = flat(true);
    request.sides = geom::classify_cuts(sided.export_entities());
    const PlanBuild after = build_plan(sided, request);

    EXPECT_EQ(beside.notes, after.notes);
    ASSERT_EQ(beside.plan.paths.size(), after.plan.paths.size());
    for (std::size_t i = 0; i < beside.plan.paths.size(); ++i) {
        const CutPath& a = beside.plan.paths[i];
        const CutPath& b = after.plan.paths[i];
        EXPECT_EQ(a.segments, b.segments) << "path " << i;
        EXPECT_EQ(a.lead_in, b.lead_in) << "path " << i;
        EXPECT_EQ(a.lead_out, b.lead_out) << "path " << i;
        EXPECT_EQ(a.role, b.role) << "path " << i;
    }
}

TEST_F(CutPlanTest, ACancelStopsAPlanMadeBesideTheCheck) {
    // No island and no side of the drawing's own: the plan runs beside the
    // check, and a cancel in either, or after both, ends the build.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) draw(washer(3.0 * i, 3.0 * j));
    PlanRequest request = flat();
    request.sides = geom::classify_cuts(doc.export_entities());
    test_support::CancelAt counted(std::numeric_limits<std::uint64_t>::max());
    build_plan(doc, request, &counted);
    const std::uint64_t all = counted.steps;
    for (const std::uint64_t at : {std::uint64_t{1}, all / 2, all - 2, all - 1, all}) {
        test_support::CancelAt progress(at);
        EXPECT_THROW(build_plan(doc, request, &progress), base::Cancelled) << "at step " << at << " of " << all;
    }
}

}  // namespace
}  // namespace zorncad::cam::test
