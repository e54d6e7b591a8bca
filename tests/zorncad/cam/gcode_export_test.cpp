// The export end to end: a drawing through the plan builder and the engine's
// writer, read back by LinuxCNC's interpreter; the report and the cut file.
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include "base/errors.h"
#include "cam_fixture.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "support/rs274.h"
#include "torvex/leads/lead_settings.h"
#include "zorncad/cam/gcode_export.h"

namespace zorncad::cam::test {
namespace {

using torvex::toolpaths::CutPath;
using torvex::toolpaths::Points;

using GCodeExportTest = CamTest;

// The ring of a closed path as one polygon, its pieces joined.
geos::Geometry ring_of(const CutPath& p) {
    // The segments are joined end to end in their stored order, so a point that ends one run and
    // starts the next appears twice in the ring. Leads are kept apart from the segments and take
    // no part in the polygon.
    Points ring;
    for (const Points& run : p.segments) ring.insert(ring.end(), run.begin(), run.end());
    return geos::polygon(ring);
}

// Paths with any other role count neither as hole nor as part, so the cutting order check below
// passes over them.
bool is_hole(const CutPath& p) { return p.role == "INSIDE" || p.role == "HOLE_IN_ISLAND"; }
bool is_part(const CutPath& p) { return p.role == "OUTSIDE" || p.role == "ISLAND"; }

TEST_F(GCodeExportTest, EndToEndThroughTheInterpreter) {
    draw(full_job());
    // The steel as drawn; the job's lower-left is (0, 0), so the plate
    // corner moves the plan by (0.5, 0.5).
    PlanRequest steel_request = export_request();
    // This build supplies only the steel to measure against, left at the drawing's own
    // coordinates. The text under test comes from a fresh request below.
    steel_request.corner = false;
    const PlanBuild drawn = build_plan(doc, steel_request);
    const geos::GeomRef steel = drawn.analysis->material;
    // Takes a point of the written job back to the drawing before it is compared with the steel:
    // (0.5, 0.5) becomes (0, 0).
    const auto drawing_point = [](base::Pt p) { return geos::point({p.x - 0.5, p.y - 0.5}); };

    // One interpreter reads the text of all three controllers, so each has to give moves and torch
    // commands that it understands.
    for (const char* controller : {"grblHAL", "LinuxCNC", "Generic"}) {
        SCOPED_TRACE(controller);
        GCodeChoices choices;
        choices.controller = controller;
        const GCodeText made = make_text(doc, choices, export_request());
        const test_support::Interpreted run = test_support::interpret(made.text);
        EXPECT_EQ(run.starts, run.stops);
        // A lower bound only: each path needs at least one start, and one made of several segments
        // may take more.
        EXPECT_GE(run.starts, static_cast<int>(made.plan.paths.size()));

        // The longest single lead in the plan, in or out, widens the allowed area for every cut
        // move below.
        double lead_max = 0.0;
        for (const CutPath& p : made.plan.paths)
            lead_max = std::max({lead_max, torvex::toolpaths::polyline_length(p.lead_in),
                                 torvex::toolpaths::polyline_length(p.lead_out)});
        // With a kerf of 0.06 and a longest lead of 0.25, a feed point may lie 0.03 + 0.25 + 0.001
        // = 0.281 from the steel. The last term is slack for rounding, and covers, unlike
        // contains, also accepts a point right on the boundary.
        const geos::Geometry reach = geos::buffer(steel, choices.kerf / 2 + lead_max + 1e-3);
        for (const base::Pt& p : run.feeds)
            EXPECT_TRUE(geos::covers(reach, drawing_point(p))) << "cut move off the part: " << p.x << ", " << p.y;

        // Every cut pierces in scrap; marks and drill spots start on the steel.
        const geos::Geometry inner = geos::buffer(steel, -1e-3);
        // Planned starts and interpreted pierces share the moved coordinates of the job, so they
        // are compared directly, without drawing_point. A path may have no start, which is why it
        // is tested before it is read.
        std::vector<base::Pt> on_steel;
        for (const CutPath& p : made.plan.paths)
            if ((p.mark || p.spot) && p.start()) on_steel.push_back(*p.start());
        for (const base::Pt& p : run.pierces) {
            // The pierces have been through text, so they are matched by distance and not by
            // equality.
            const bool planned_on_steel = std::any_of(on_steel.begin(), on_steel.end(), [&p](const base::Pt& q) {
                return std::hypot(p.x - q.x, p.y - q.y) < 1e-3;
            });
            if (!planned_on_steel) {
                // The steel was shrunk by 0.001 first, so a pierce on the edge, or inside it by
                // less than that, still passes.
                EXPECT_FALSE(geos::contains(inner, drawing_point(p))) << "pierce on the part: " << p.x << ", " << p.y;
            }
        }

        // Every hole is cut before the part around it.
        for (std::size_t h = 0; h < made.plan.paths.size(); ++h) {
            // The index in the plan is the cutting order. The inner loop runs over the whole plan
            // and not just what follows the hole, so a part placed too early is found as well. A
            // hole in an island lies inside the outer part's ring too and has to come before both.
            const CutPath& hole = made.plan.paths[h];
            if (!is_hole(hole) || !hole.start()) continue;
            for (std::size_t o = 0; o < made.plan.paths.size(); ++o) {
                const CutPath& part = made.plan.paths[o];
                if (is_part(part) && geos::contains(ring_of(part), geos::point(*hole.start()))) {
                    EXPECT_LT(h, o) << "hole " << hole.seq << " after its part " << part.seq;
                }
            }
        }
    }
}

// The text hands on the bridges its plan was made with, the ones a build of
// the same plan gives, so that nothing needs to build it again to learn them.
TEST_F(GCodeExportTest, TheTextCarriesTheBridgesOfItsPlan) {
    draw(plate_with_island());
    GCodeChoices choices;
    PlanRequest request = export_request();
    const GCodeText bridged = make_text(doc, choices, request);
    // The text took its thickness and kerf from the choices. The separate build reads them from
    // the request, so they are copied over to make it the same plan.
    request.thickness = choices.thickness;
    request.kerf = choices.kerf;
    const PlanBuild build = build_plan(doc, request);
    // An assertion that ends the test, since the editor is dereferenced next.
    ASSERT_TRUE(build.editor);
    std::vector<std::string> want, got;
    for (const geos::Geometry& b : build.editor->geometries()) want.push_back(b.wkt());
    for (const geos::Geometry& b : bridged.bridges) got.push_back(b.wkt());
    // Without this, two empty lists would compare equal and the test would pass with no bridge
    // made.
    EXPECT_FALSE(got.empty());
    EXPECT_EQ(got, want);

    choices.bridge = false;
    EXPECT_TRUE(make_text(doc, choices, export_request()).bridges.empty());
}

TEST_F(GCodeExportTest, TheTraceNeverStartsTheTorch) {
    draw(full_job());
    for (const bool box : {true, false}) {
        GCodeChoices choices;
        choices.trace = true;
        choices.box = box;
        choices.controller = "grblHAL";
        const test_support::Interpreted run = test_support::interpret(make_text(doc, choices, export_request()).text);
        // No starts alone would also hold for an empty program, so the next check asks that the
        // trace moves at all.
        EXPECT_EQ(run.starts, 0);
        EXPECT_FALSE(run.traverse.empty());
    }
}

TEST_F(GCodeExportTest, APlanWithoutPathsIsRefused) {
    // The drawing is not empty: it holds a line on a reference layer and a cut line of zero
    // length. Neither yields a path, so the refusal comes from the plan.
    draw({std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {1, 0}}, std::nullopt, false, "REFERENCE"),
          line({{0, 0}, {0, 0}}, "CUT")});
    try {
        make_text(doc, GCodeChoices(), export_request());
        FAIL() << "no error";
    } catch (const base::ValueError& e) {
        // The wording matters beyond the message: cut_file_job tells this case from other value
        // errors by its opening words, "Nothing to cut", and exits with 3.
        EXPECT_STREQ(e.what(), "Nothing to cut - the plan has no paths.");
    }
}

// A part on the plate and one two billion inches off: the text would hold
// coordinates no table reaches, with as many digits as the number takes.
TEST_F(GCodeExportTest, ADrawingBeyondTheWorkingRangeIsRefused) {
    // One value is just past the limit. At the other, adding the part's width of 2 changes nothing
    // in a double.
    for (const double far : {2e9, 1e300}) {
        // Drawing adds to the document, so without clearing it the second pass would hold two far
        // parts and the count of 1 in the message would no longer fit.
        doc.clear();
        draw({rect_size(0, 0, 2, 2), rect_size(far, 0, 2, 2)});
        for (const bool trace : {false, true}) {
            GCodeChoices choices;
            choices.trace = trace;
            try {
                make_text(doc, choices, export_request());
                // Records the failure and goes on, so the remaining distances and the trace are
                // still tried.
                ADD_FAILURE() << "a part at " << far << " was written";
            } catch (const base::ValueError& e) {
                EXPECT_STREQ(e.what(), "Cannot write G-code: 1 object lies beyond the working range of 1000000000 inches.");
            }
        }
    }
    // Within the range the same drawing writes.
    doc.clear();
    draw({rect_size(0, 0, 2, 2), rect_size(5e8, 0, 2, 2)});
    EXPECT_FALSE(make_text(doc, GCodeChoices(), export_request()).text.empty());
}

CutPath closed(std::string source) {
    // Only the closed flag and the lead source vary between the cases below; the other values are
    // filler that makes a complete path.
    CutPath p{1, 0, "OUTSIDE", 0, "outside", {{{0, 0}, {1, 0}}}, true, 1.0};
    p.lead_source = std::move(source);
    return p;
}

TEST(LeadLine, CountsClosedPathsBySource) {
    struct Case {
        std::vector<CutPath> paths;
        std::optional<std::string> want;
    };
    CutPath open = closed("ai");
    open.closed = false;
    // No closed path means no line at all, not a line of zeros. In the last case the open path has
    // the source "ai" too, yet the count stays 3 and not 4. The third count is left out of the
    // line when it is zero.
    const std::vector<Case> cases = {
        {{}, std::nullopt},
        {{open}, std::nullopt},
        {{closed("ai"), closed("")}, "Leads: 1 picked by AI, 0 set by you."},
        {{closed("ai"), closed("ai"), closed("ai"), closed("manual"), closed("arvix"), closed("arvix"), open},
         "Leads: 3 picked by AI, 1 set by you, 2 by Arvix AI."},
    };
    for (const Case& c : cases) {
        torvex::toolpaths::ToolpathPlan plan{c.paths, 0.06};
        EXPECT_EQ(lead_line(plan), c.want);
    }
}

TEST(SavedReport, CutFileAndTrace) {
    // The size is worked out from the box: 12.25 - 0.5 = 11.750 wide and 8.0 - 0.5 = 7.500 high.
    const SavedReport cut =
        saved_report(false, "/tmp/a.nc", "Centroid CNC12 Plasma (M61/M62)", base::Box{0.5, 0.5, 12.25, 8.0},
                     {"Auto-bridged 1 bridge(s) so islands don't fall out.", "Leads: 3 picked by AI, 1 set by you."});
    EXPECT_EQ(cut.text, "G-code saved.\n/tmp/a.nc\n\nController: Centroid CNC12 Plasma (M61/M62)\n"
                        "Cut area: X 0.500 to 12.250   Y 0.500 to 8.000 in  (11.750 x 7.500 in)\n\n"
                        "Dry run it torch-off first (Trace Perimeter) before the real cut.");
    EXPECT_EQ(cut.notes, (QStringList{"Auto-bridged 1 bridge(s) so islands don't fall out.",
                                      "Leads: 3 picked by AI, 1 set by you."}));
    // A box reaching below zero keeps its sign in the range, while the width is still 1 - (-1) =
    // 2.000.
    const SavedReport trace = saved_report(true, "t.nc", "grblHAL", base::Box{-1.0, 0.0, 1.0, 2.0}, {});
    EXPECT_EQ(trace.text, "Perimeter trace saved - the torch will NOT fire.\nt.nc\n\nController: grblHAL\n"
                          "Cut area: X -1.000 to 1.000   Y 0.000 to 2.000 in  (2.000 x 2.000 in)\n\n"
                          "Run it with the same X0 Y0 you'll use for the cut. Keep a hand on E-stop.");
    EXPECT_TRUE(trace.notes.isEmpty());
}

// What spoils the job comes first, the sheet warning before RED lines that
// may come by the hundred, the long tail of YELLOW findings last, each
// "... and N more" with the findings it counts.
TEST(SavedReport, NotesThatSpoilTheJobComeFirst) {
    const std::vector<std::string> notes{
        "Auto-bridged 2 bridge(s) so islands don't fall out.",
        "Job moved to the plate corner (lower-left at X0.5 Y0.5).",
        "YELLOW: Hole/slot A",
        "YELLOW: Hole/slot B",
        "... and 90 more NARROW_HOLE finding(s) like those above.",
        "RED: Island will FALL OUT",
        "WARNING: 3 closed cut(s) pierce less than a kerf from the steel: no room for a lead-in in the scrap.",
        "WARNING: the job does not fit the sheet: it spans X 0.50 to 99.00",
        "WARNING: some islands will still fall out - open it in Torvane to add bridges.",
        "Leads: 3 picked by AI, 0 set by you.",
    };
    // The sheet warning moves from eighth place to first, and the three notes of the YELLOW group
    // from the middle to the end. Notes of one group keep the order they came in, which holds "...
    // and 90 more" right behind the findings it continues.
    EXPECT_EQ(report_order(notes),
              (std::vector<std::string>{
                  "WARNING: the job does not fit the sheet: it spans X 0.50 to 99.00",
                  "RED: Island will FALL OUT",
                  "WARNING: 3 closed cut(s) pierce less than a kerf from the steel: no room for a lead-in in the scrap.",
                  "WARNING: some islands will still fall out - open it in Torvane to add bridges.",
                  "Auto-bridged 2 bridge(s) so islands don't fall out.",
                  "Job moved to the plate corner (lower-left at X0.5 Y0.5).",
                  "Leads: 3 picked by AI, 0 set by you.",
                  "YELLOW: Hole/slot A",
                  "YELLOW: Hole/slot B",
                  "... and 90 more NARROW_HOLE finding(s) like those above.",
              }));
}

TEST(CutFile, WrittenAsAsciiOrNotAtAll) {
    QTemporaryDir dir;
    const QString path = dir.filePath("job.nc");
    // The accented letter takes two bytes in UTF-8 and the dash three, yet each becomes a single
    // question mark: the replacement goes by character, not by byte.
    write_cut_file(path, "(Plate \xc3\xa9t\xc3\xa9 \xe2\x80\x94 1)\nG0 X1\n");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("(Plate ?t? ? 1)\nG0 X1\n"));
    f.close();

    // A folder where the file should be: the write fails and says where.
    const QString blocked = dir.filePath("blocked.nc");
    // Making a folder inside it leaves the blocked path a folder with content, which can neither
    // be opened for writing nor be replaced by a file renamed onto it.
    ASSERT_TRUE(QDir().mkpath(blocked + "/x"));
    EXPECT_THROW(write_cut_file(blocked, "G0\n"), std::runtime_error);
}

}  // namespace
}  // namespace zorncad::cam::test
