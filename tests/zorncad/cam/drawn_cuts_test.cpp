// The cut file cuts what was drawn, or says why not: drawings made the way
// other CAD programs make them, exported and read back by LinuxCNC's
// interpreter, each contour found again in the torch's moves and measured
// for the side it is cut on (inches, kerf 0.06, 10 GA).
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "base/numbers.h"
#include "cam_fixture.h"
#include "dxf/reader.h"
#include "geom/core/paths.h"
#include "geom/entities/entity_line.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/leads/lead_settings.h"
#include "zorncad/cam/gcode_export.h"
#include "zorncad/files/dxf_export.h"

namespace zorncad::cam::test {
namespace {

using base::Pt;

constexpr double HALF_KERF = 0.03;

// One stretch of the torch burning, as the interpreter moved it.
struct TorchRun {
    std::vector<Pt> pts;  // where the torch came on, then each feed move's end
    bool probed = false;  // the plate was touched off first: a pierce, not a mark
    double feed = 0.0;    // the feed rate of its last move
};

// The canonical machine calls rs274 makes of a program, one per line.
std::vector<std::string> canonical_calls(const std::string& gcode) {
    const QString rs274 = QStandardPaths::findExecutable(QStringLiteral("rs274"));
    EXPECT_FALSE(rs274.isEmpty()) << "rs274 not found: scripts/install-deps installs linuxcnc-uspace";
    QTemporaryDir dir;
    std::ofstream(dir.filePath(QStringLiteral("tool.tbl")).toStdString()) << "T1 P1 D0.06 ;\n";
    std::ofstream(dir.filePath(QStringLiteral("in.ngc")).toStdString()) << gcode;
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(rs274, {"-t", "tool.tbl", "-g", "in.ngc", "out.txt"});
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    std::ifstream out(dir.filePath(QStringLiteral("out.txt")).toStdString());
    std::vector<std::string> calls;
    for (std::string line; std::getline(out, line);) calls.push_back(line);
    return calls;
}

std::vector<TorchRun> torch_runs(const std::string& gcode) {
    const std::regex move(R"((STRAIGHT_FEED|STRAIGHT_TRAVERSE|STRAIGHT_PROBE)\(([-0-9.]+), ([-0-9.]+),)");
    const std::regex feed_rate(R"(SET_FEED_RATE\(([-0-9.]+)\))");
    std::vector<TorchRun> runs;
    Pt at{0, 0};
    bool on = false, probed = false;
    double feed = 0.0;
    for (const std::string& line : canonical_calls(gcode)) {
        std::smatch m;
        if (line.find("START_SPINDLE") != std::string::npos) {
            on = true;
            runs.push_back({{at}, probed, feed});
        } else if (line.find("STOP_SPINDLE") != std::string::npos) {
            on = false;
            probed = false;
        } else if (std::regex_search(line, m, feed_rate)) {
            feed = base::parse_float(m[1].str());
        } else if (std::regex_search(line, m, move)) {
            at = {base::parse_float(m[2].str()), base::parse_float(m[3].str())};
            probed = probed || m[1] == "STRAIGHT_PROBE";
            if (on && m[1] == "STRAIGHT_FEED") {
                if (!(runs.back().pts.back() == at)) runs.back().pts.push_back(at);
                runs.back().feed = feed;
            }
        }
    }
    EXPECT_FALSE(on) << "the torch is still on at the end";
    return runs;
}

// The points of a run every 0.02 in along it, so that long straight moves
// weigh as much as the short ones of a curve.
std::vector<Pt> along(const TorchRun& run) {
    std::vector<Pt> pts{run.pts.front()};
    for (std::size_t i = 1; i < run.pts.size(); ++i) {
        const Pt a = run.pts[i - 1], b = run.pts[i];
        const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / 0.02)));
        for (int k = 1; k <= steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            pts.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    return pts;
}

// Where the torch runs beside a drawn contour: the median signed distance
// (outside positive) from the contour's line of the points along the run
// that follows it most closely; nothing when no run follows it.
std::optional<double> cut_offset(const std::vector<TorchRun>& runs, const geos::Geometry& contour) {
    const geos::Geometry line = contour.exterior().clone();
    std::vector<double> best;
    for (const TorchRun& run : runs) {
        std::vector<double> near;
        for (const Pt& p : along(run)) {
            const geos::Geometry pt = geos::point(p);
            const double d = geos::distance(line, pt);
            if (d < 0.05) near.push_back(geos::contains(contour, pt) ? -d : d);
        }
        if (near.size() > best.size()) best = std::move(near);
    }
    if (best.size() < 3) return std::nullopt;
    std::nth_element(best.begin(), best.begin() + static_cast<std::ptrdiff_t>(best.size() / 2), best.end());
    return best[best.size() / 2];
}

geos::Geometry square(double x0, double y0, double w, double h) { return geos::box(x0, y0, x0 + w, y0 + h); }

geos::Geometry disc(double x, double y, double r) { return geos::buffer(geos::point({x, y}), r); }

geom::EntityPtr loose_line(Pt a, Pt b, const std::string& cut = "auto") {
    return with(std::make_shared<geom::Line>(a, b, "CUT"), cut);
}

bool has_note(const std::vector<std::string>& notes, const std::string& part) {
    return std::any_of(notes.begin(), notes.end(),
                       [&](const std::string& n) { return n.find(part) != std::string::npos; });
}

std::string all(const std::vector<std::string>& notes) {
    std::string text;
    for (const std::string& n : notes) text += n + "\n";
    return text;
}

class DrawnCutsTest : public CamTest {
protected:
    // The cut file as the export writes it, in drawing coordinates.
    GCodeText exported(bool bridge = false) const {
        GCodeChoices choices;
        choices.controller = "LinuxCNC";
        choices.corner = false;
        choices.bridge = bridge;
        PlanRequest request;
        request.sides = geom::classify_cuts(doc.export_entities());
        request.leads = torvex::leads::LeadSettings();
        return make_text(doc, choices, request);
    }
};

TEST_F(DrawnCutsTest, HolesOfAPartSetToOutsideStayHolesInEveryOutput) {
    // A plate set to outside with a bolt hole, a slot and a ring cut out of
    // it (the ring's middle a part of its own), and the letter O set to
    // inside: its counter stays an island.
    const geom::EntityPtr plate = with(rect(0, 0, 10, 8), "outside"), bolt = circle(2, 2, 0.25);
    const geom::EntityPtr slot = rect(4, 1, 3, 0.5), ring = circle(5, 5, 1.5), middle = circle(5, 5, 0.75);
    const geom::EntityPtr o = with(text("O", 7, 3), "inside");
    draw({plate, bolt, slot, ring, middle, o});

    // The screen and every file written from the drawing.
    const geom::SideMap sides = geom::classify_cuts(doc.export_entities());
    const auto side = [&sides](const geom::EntityPtr& e, int path = 0) { return sides.at({e->id, path}); };
    EXPECT_EQ(side(plate), "outside");
    EXPECT_EQ(side(bolt), "inside");
    EXPECT_EQ(side(slot), "inside");
    EXPECT_EQ(side(ring), "inside");
    EXPECT_EQ(side(middle), "outside");
    EXPECT_EQ(side(o, 0), "inside");
    EXPECT_EQ(side(o, 1), "outside");

    QTemporaryDir dir;
    files::DxfExportOptions options;
    options.sides = sides;
    files::export_dxf(dir.filePath(QStringLiteral("job.dxf")), doc.export_entities(), doc.layers, options);
    std::map<double, std::string> circle_layers;  // by radius
    const dxf::Document file = dxf::read_file(dir.filePath(QStringLiteral("job.dxf")).toStdString());
    for (const dxf::Entity& e : file.modelspace())
        if (const auto* c = e.get<dxf::CircleData>()) circle_layers[c->radius] = e.layer;
    EXPECT_EQ(circle_layers, (std::map<double, std::string>{{0.25, "INSIDE"}, {0.75, "OUTSIDE"}, {1.5, "INSIDE"}}));

    // The cut file: every hole's kerf line inside it, every part's outside.
    const std::vector<TorchRun> runs = torch_runs(exported().text);
    const std::vector<geom::Path> letter = o->paths();
    const auto ring_of = [](const geom::Path& path) { return geos::polygon(geom::flatten_segs(path.segs, 0.001)); };
    struct Contour {
        const char* name;
        geos::Geometry drawn;
        double offset;
    };
    const Contour contours[] = {
        {"plate", square(0, 0, 10, 8), HALF_KERF},           {"bolt hole", disc(2, 2, 0.25), -HALF_KERF},
        {"slot", square(4, 1, 3, 0.5), -HALF_KERF},          {"ring", disc(5, 5, 1.5), -HALF_KERF},
        {"ring's middle", disc(5, 5, 0.75), HALF_KERF},      {"letter", ring_of(letter[0]), -HALF_KERF},
        {"letter's counter", ring_of(letter[1]), HALF_KERF},
    };
    for (const Contour& c : contours) {
        const std::optional<double> offset = cut_offset(runs, c.drawn);
        ASSERT_TRUE(offset) << c.name << " is not cut";
        EXPECT_NEAR(*offset, c.offset, 0.003) << c.name;
    }
}

TEST_F(DrawnCutsTest, AnOutlineOfLooseLinesOnTwoLayersIsCutAsOne) {
    // A hole of four lines, one forced inside (it goes to the file on the
    // INSIDE layer, the others on ONLINE), with an island in it.
    draw({rect(0, 0, 6, 6), loose_line({1.5, 1.5}, {4.5, 1.5}), loose_line({4.5, 1.5}, {4.5, 4.5}, "inside"),
          loose_line({4.5, 4.5}, {1.5, 4.5}), loose_line({1.5, 4.5}, {1.5, 1.5}), rect(2.5, 2.5, 1, 1)});
    const GCodeText made = exported(true);
    const std::vector<TorchRun> runs = torch_runs(made.text);
    const std::optional<double> hole = cut_offset(runs, square(1.5, 1.5, 3, 3));
    ASSERT_TRUE(hole);
    EXPECT_NEAR(*hole, -HALF_KERF, 0.003);
    // The forced side is cut with the rest of the hole, inside it.
    EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [](const TorchRun& run) {
        const std::vector<Pt> pts = along(run);
        return std::any_of(pts.begin(), pts.end(),
                           [](Pt p) { return std::abs(p.x - (4.5 - HALF_KERF)) < 1e-3 && p.y > 2 && p.y < 4; });
    }));
    const std::optional<double> island = cut_offset(runs, square(2.5, 2.5, 1, 1));
    ASSERT_TRUE(island);
    EXPECT_NEAR(*island, HALF_KERF, 0.003);
    EXPECT_TRUE(has_note(made.notes, "Auto-bridged 1 bridge(s)")) << all(made.notes);
    EXPECT_TRUE(std::any_of(made.plan.paths.begin(), made.plan.paths.end(),
                            [](const auto& p) { return p.bridged && p.role == "ISLAND"; }));
}

TEST_F(DrawnCutsTest, AnOutlineThatDoesNotCloseIsToldOf) {
    // An open polyline rectangle whose ends stop `gap` short, a 0.5 in hole in it.
    const auto open_rectangle = [](double gap) { return line({{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, gap}}, "CUT"); };
    {
        SCOPED_TRACE("a gap a little wider than the join tolerance is closed");
        draw({open_rectangle(0.01), circle(2, 1.5, 0.25)});
        const GCodeText made = exported();
        EXPECT_TRUE(has_note(made.notes,
                             "YELLOW: Open outline on layer ONLINE closed across a gap of 0.010\" at (0.00, 0.01)."))
            << all(made.notes);
        const std::vector<TorchRun> runs = torch_runs(made.text);
        EXPECT_NEAR(cut_offset(runs, square(0, 0, 4, 3)).value_or(1), HALF_KERF, 0.003);
        EXPECT_NEAR(cut_offset(runs, disc(2, 1.5, 0.25)).value_or(1), -HALF_KERF, 0.003);
    }
    {
        SCOPED_TRACE("a wider gap stays open");
        doc.clear();
        draw({open_rectangle(0.25), circle(2, 1.5, 0.25)});
        const GCodeText made = exported();
        EXPECT_TRUE(has_note(made.notes,
                             "YELLOW: Open outline on layer ONLINE: 13.75\" long, ends at (0.00, 0.00) "
                             "and (0.00, 0.25) with a gap of 0.250\""))
            << all(made.notes);
    }
}

TEST_F(DrawnCutsTest, AnOpenShapeOnACuttingLayerIsCutOnItsLine) {
    draw({rect(0, 0, 8, 3), loose_line({1, 1}, {6, 1}, "outside")});
    const GCodeText made = exported();
    const std::vector<TorchRun> runs = torch_runs(made.text);
    const auto along = std::find_if(runs.begin(), runs.end(), [](const TorchRun& run) {
        return run.probed && run.pts.front() == Pt{1, 1} && run.pts.back() == Pt{6, 1};
    });
    EXPECT_NE(along, runs.end()) << "the line is not cut";
    EXPECT_TRUE(has_note(made.notes, "YELLOW: Open path on layer OUTSIDE: 5.00\" long")) << all(made.notes);
    EXPECT_TRUE(has_note(made.notes, "it is cut on the line.")) << all(made.notes);
}

TEST_F(DrawnCutsTest, EveryFindingThatChangesTheCutIsInTheNotes) {
    struct Case {
        const char* name;
        std::vector<geom::EntityPtr> drawing;
        bool bridge;
        std::vector<std::string> notes;  // parts of notes
    };
    const std::vector<Case> cases = {
        {"holes narrower than the kerf",
         {rect(0, 0, 4, 3), rect(1, 1, 0.04, 0.04), rect(2, 1, 0.04, 1)},
         false,
         {"YELLOW: Hole/slot in part 1 0.04\" x 0.04\" at (1.02, 1.02) is narrower than the kerf 0.060\" - cannot "
          "be cut, will be lost.",
          "YELLOW: Hole/slot in part 1 0.04\" x 1.00\" at (2.02, 1.50) is narrower than the kerf 0.060\" - cannot be "
          "cut, will be lost."}},
        {"a stacked copy",
         {rect(0, 0, 4, 3), circle(2, 1.5, 0.5), circle(2, 1.5, 0.5)},
         false,
         {"1 duplicate (stacked) contours removed."}},
        {"parts sharing an edge", {rect(0, 0, 2, 2), rect(2, 0, 2, 2)}, false, {"YELLOW: Contours 0 and 1 touch"}},
        {"an island bridged", plate_with_island(), true, {"Auto-bridged 1 bridge(s) so islands don't fall out."}},
        {"an island left to fall",
         plate_with_island(),
         false,
         {"RED: Island will FALL OUT", "WARNING: some islands will still fall out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.clear();
        draw(c.drawing);
        const GCodeText made = exported(c.bridge);
        for (const std::string& note : c.notes)
            EXPECT_TRUE(has_note(made.notes, note)) << note << "\n" << all(made.notes);
        // The report shows them all.
        const std::string report =
            report_text(false, QStringLiteral("job.nc"), "LinuxCNC", std::nullopt, made.notes).toStdString();
        for (const std::string& note : made.notes) EXPECT_NE(report.find(note), std::string::npos) << note;
    }
}

TEST_F(DrawnCutsTest, LinesOnMarkingLayersAreMarkedNeverPierced) {
    // Marking lines and a closed etched frame with a hole inside it, on a plate.
    const std::vector<std::string> layers = {"ETCH", "Scribe", "ENGRAVE", "CENTER", "MARK"};
    std::vector<geom::EntityPtr> job = {rect(0, 0, 10, 8), rect(6, 4, 3, 3, "ETCH"), circle(7.5, 5.5, 0.5)};
    for (std::size_t k = 0; k < layers.size(); ++k) job.push_back(line({{1, 1.0 + k}, {5, 1.0 + k}}, layers[k]));
    draw(job);
    const GCodeText made = exported();
    const std::vector<TorchRun> runs = torch_runs(made.text);
    for (std::size_t k = 0; k < layers.size(); ++k) {
        SCOPED_TRACE(layers[k]);
        const double y = 1.0 + static_cast<double>(k);
        const auto mark = std::find_if(runs.begin(), runs.end(), [y](const TorchRun& run) {
            return run.pts.size() == 2 && run.pts.front() == Pt{1, y} && run.pts.back() == Pt{5, y};
        });
        ASSERT_NE(mark, runs.end()) << "not marked";
        EXPECT_FALSE(mark->probed) << "pierced";
        EXPECT_EQ(mark->feed, 150.0);  // the marking feed
    }
    const std::optional<double> frame = cut_offset(runs, square(6, 4, 3, 3));
    ASSERT_TRUE(frame);
    EXPECT_NEAR(*frame, 0.0, 1e-6);  // marked on its line
    EXPECT_NEAR(cut_offset(runs, disc(7.5, 5.5, 0.5)).value_or(1), -HALF_KERF, 0.003);
    const auto pierced = std::count_if(runs.begin(), runs.end(), [](const TorchRun& run) { return run.probed; });
    EXPECT_EQ(pierced, 2);  // the plate and the hole
}

TEST_F(DrawnCutsTest, AJobBiggerThanTheSheetIsToldOf) {
    // The sheet of Settings: 48 x 96.
    draw({rect(0, 0, 92, 64)});
    GCodeChoices choices;
    PlanRequest request;
    request.sides = geom::classify_cuts(doc.export_entities());
    const GCodeText big = make_text(doc, choices, request);
    EXPECT_TRUE(has_note(big.notes,
                         "WARNING: the job does not fit the sheet: it spans X 0.50 to 92.50, Y 0.50 to "
                         "64.50 in (92.00 x 64.00 in), the sheet set in Settings is 48 x 96 in."))
        << all(big.notes);

    doc.clear();
    draw({rect(0, 0, 40, 90)});
    request.sides = geom::classify_cuts(doc.export_entities());
    EXPECT_FALSE(has_note(make_text(doc, choices, request).notes, "does not fit")) << "it fits";
}

}  // namespace
}  // namespace zorncad::cam::test
