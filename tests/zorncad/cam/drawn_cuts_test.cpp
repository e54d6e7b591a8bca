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
#include <functional>
#include <numbers>
#include <regex>

#include "base/numbers.h"
#include "cam_fixture.h"
#include "support/rs274.h"
#include "dxf/reader.h"
#include "geom/core/paths.h"
#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_line.h"
#include "geom/regions/loose_loops.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/leads/lead_settings.h"
#include "zorncad/cam/gcode_export.h"
#include "zorncad/files/dxf_export.h"
#include "zorncad/files/dxf_import.h"
#include "zorncad/files/units.h"
#include "zorncad/generators/parts/part_info.h"

namespace zorncad::cam::test {
namespace {

using base::Pt;
using test_support::Interpreted;

constexpr double KERF = 0.06;

// On which side of a drawn contour the torch cuts it: "outside", "inside",
// "on-line"; "mixed" or "" (not cut) otherwise.
std::string cut_side(const Interpreted& run, const geos::Geometry& drawn) {
    test_support::Along total;
    for (const test_support::Cut* cut : test_support::cuts_along(run, drawn, KERF, 0.1)) {
        const test_support::Along a = test_support::along(*cut, drawn, KERF);
        total.outside += a.outside;
        total.inside += a.inside;
        total.on_line += a.on_line;
    }
    return total.side();
}

// How the torch came on at each start, as the interpreter ran the program:
// after touching off the plate (a pierce), and at which feed it then moved.
struct TorchStart {
    Pt at;
    bool probed = false;
    double feed = 0.0;
};

std::vector<TorchStart> torch_starts(const std::string& gcode) {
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
    const std::regex move(R"((STRAIGHT_TRAVERSE|STRAIGHT_PROBE)\(([-0-9.]+), ([-0-9.]+),)");
    const std::regex feed_rate(R"(SET_FEED_RATE\(([-0-9.]+)\))");
    std::vector<TorchStart> starts;
    TorchStart next;
    bool on = false;
    std::ifstream out(dir.filePath(QStringLiteral("out.txt")).toStdString());
    for (std::string line; std::getline(out, line);) {
        std::smatch m;
        if (line.find("START_SPINDLE") != std::string::npos) {
            starts.push_back(next);
            on = true;
        } else if (line.find("STOP_SPINDLE") != std::string::npos) {
            next.probed = false;
            on = false;
        } else if (std::regex_search(line, m, feed_rate)) {
            if (on) starts.back().feed = base::parse_float(m[1].str());
        } else if (std::regex_search(line, m, move)) {
            next.at = {base::parse_float(m[2].str()), base::parse_float(m[3].str())};
            next.probed = next.probed || m[1] == "STRAIGHT_PROBE";
        }
    }
    return starts;
}

geos::Geometry square(double x0, double y0, double w, double h) { return geos::box(x0, y0, x0 + w, y0 + h); }

geos::Geometry disc(double x, double y, double r) { return geos::buffer(geos::point({x, y}), r); }

geom::EntityPtr loose_line(Pt a, Pt b, const std::string& cut = "auto") {
    return with(std::make_shared<geom::Line>(a, b, "CUT"), cut);
}

// Each outline drawn as loose lines, one a side, outline after outline.
std::vector<geom::EntityPtr> loose_outlines(const std::vector<std::vector<Pt>>& outlines) {
    std::vector<geom::EntityPtr> lines;
    for (const std::vector<Pt>& corners : outlines)
        for (std::size_t i = 0; i < corners.size(); ++i)
            lines.push_back(loose_line(corners[i], corners[(i + 1) % corners.size()]));
    return lines;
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
    // How many entities the DXF export with these sides writes on each layer.
    std::map<std::string, int> layers_written(const geom::SideMap& sides) const {
        QTemporaryDir dir;
        files::DxfExportOptions options;
        options.sides = sides;
        files::export_dxf(dir.filePath(QStringLiteral("job.dxf")), doc.export_entities(), doc.layers, options);
        std::map<std::string, int> layers;
        const dxf::Document file = dxf::read_file(dir.filePath(QStringLiteral("job.dxf")).toStdString());
        for (const dxf::Entity& e : file.modelspace()) ++layers[e.layer];
        return layers;
    }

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
    const geom::EntityPtr plate = with(rect_size(0, 0, 10, 8), "outside"), bolt = circle_radius({2, 2}, 0.25);
    const geom::EntityPtr slot = rect_size(4, 1, 3, 0.5), ring = circle_radius({5, 5}, 1.5),
                          middle = circle_radius({5, 5}, 0.75);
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
    const Interpreted run = test_support::interpret(exported().text);
    const std::vector<geom::Path> letter = o->paths();
    const auto ring_of = [](const geom::Path& path) { return geos::polygon(geom::flatten_segs(path.segs, 0.001)); };
    struct Contour {
        const char* name;
        geos::Geometry drawn;
        const char* side;
    };
    const Contour contours[] = {
        {"plate", square(0, 0, 10, 8), "outside"},
        {"bolt hole", disc(2, 2, 0.25), "inside"},
        {"slot", square(4, 1, 3, 0.5), "inside"},
        {"ring", disc(5, 5, 1.5), "inside"},
        {"ring's middle", disc(5, 5, 0.75), "outside"},
        {"letter", ring_of(letter[0]), "inside"},
        {"letter's counter", ring_of(letter[1]), "outside"},
    };
    for (const Contour& c : contours) EXPECT_EQ(cut_side(run, c.drawn), c.side) << c.name;
}

TEST_F(DrawnCutsTest, APartOfLooseLinesHasItsSidesInEveryOutput) {
    // A plate and its hole drawn line by line, as CAD programs write them.
    const std::vector<Pt> plate = {{0, 0}, {6, 0}, {6, 4}, {0, 4}}, hole = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
    const std::vector<geom::EntityPtr> lines = loose_outlines({plate, hole});
    draw(lines);

    const geom::SideMap sides = geom::classify_cuts(doc.export_entities());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(sides.at({lines[i]->id, 0}), i < 4 ? "outside" : "inside") << "line " << i;
    EXPECT_EQ(layers_written(sides), (std::map<std::string, int>{{"INSIDE", 4}, {"OUTSIDE", 4}}));

    const Interpreted run = test_support::interpret(exported().text);
    EXPECT_EQ(cut_side(run, square(0, 0, 6, 4)), "outside");
    EXPECT_EQ(cut_side(run, square(1, 1, 2, 2)), "inside");
}

// Three loose lines close the least loop there is: a triangular plate and
// its triangular hole are cut as drawn, not left out as specks.
TEST_F(DrawnCutsTest, ATriangleOfLooseLinesIsCutAsAContour) {
    const std::vector<Pt> plate = {{0, 0}, {4, 0}, {2, 3}}, hole = {{1.5, 0.8}, {2.5, 0.8}, {2, 1.6}};
    const std::vector<geom::EntityPtr> lines = loose_outlines({plate, hole});
    draw(lines);

    const geom::SideMap sides = geom::classify_cuts(doc.export_entities());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto side = sides.find({lines[i]->id, 0});
        EXPECT_EQ(side == sides.end() ? "not cut" : side->second, i < 3 ? "outside" : "inside") << "line " << i;
    }
    const auto drawn = [](std::vector<Pt> corners) {
        corners.push_back(corners.front());
        return geos::polygon(corners);
    };
    const Interpreted run = test_support::interpret(exported().text);
    EXPECT_EQ(cut_side(run, drawn(plate)), "outside");
    EXPECT_EQ(cut_side(run, drawn(hole)), "inside");
}

// A line of no length drawn at a corner of an outline of loose lines (a
// stray click) is a dot: the outline still closes, and is cut as the hole
// it is, not on its line with a lead-in through the steel.
TEST_F(DrawnCutsTest, ALineOfNoLengthAtACornerLeavesTheOutlineClosed) {
    const std::vector<Pt> plate = {{0, 0}, {6, 0}, {6, 4}, {0, 4}}, hole = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    std::vector<geom::EntityPtr> lines = loose_outlines({plate, hole});
    lines.push_back(loose_line({3, 1}, {3, 1}));
    draw(lines);

    const geom::SideMap sides = geom::classify_cuts(doc.export_entities());
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(sides.at({lines[i]->id, 0}), i < 4 ? "outside" : "inside") << "line " << i;
    const Interpreted run = test_support::interpret(exported().text);
    EXPECT_EQ(cut_side(run, square(0, 0, 6, 4)), "outside");
    EXPECT_EQ(cut_side(run, square(1, 1, 2, 2)), "inside");
}

// The four sides of a square window from (x0, y0), one loose line each,
// with the cut side and layer given.
std::vector<geom::EntityPtr> window(double x0, double y0, double side, const std::vector<std::string>& cuts,
                                    const std::string& layer = "CUT") {
    const std::vector<Pt> c = {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
    std::vector<geom::EntityPtr> lines;
    for (std::size_t i = 0; i < c.size(); ++i)
        lines.push_back(with(std::make_shared<geom::Line>(c[i], c[(i + 1) % c.size()], layer), cuts[i]));
    return lines;
}

TEST_F(DrawnCutsTest, TheScreenTheFilesAndTheCutGiveOneAnswer) {
    // Drawings as they arrive: copies stacked or nudged, a side set on a
    // plate, sides carried by the loose lines of a window. Each contour has
    // one side on screen, in the DXF export (and so in the hand-off file)
    // and in the cut file.
    struct Contour {
        std::function<geos::Geometry()> drawn;
        std::string side;  // as the cut file cuts it
    };
    struct Case {
        const char* name;
        std::vector<geom::EntityPtr> drawing;
        std::vector<std::string> sides;  // of each entity, on screen
        std::vector<Contour> contours;
        std::vector<std::string> notes;  // parts of notes
        bool outlines_meet = false;  // outlines cross, or one crossing itself is cut as pieces that meet
    };
    const std::vector<std::string> auto4(4, "auto"), online4(4, "online");
    const auto plus = [](std::vector<geom::EntityPtr> a, const std::vector<geom::EntityPtr>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::vector<Case> cases;
    cases.push_back({"a copy of the plate nudged by half a thou",
                     {rect_size(0, 0, 4, 3), rect_size(0.0005, 0.0005, 4, 3), circle_radius({2, 1.5}, 0.5)},
                     {"outside", "outside", "inside"},
                     {{[] { return square(0, 0, 4, 3); }, "outside"}, {[] { return disc(2, 1.5, 0.5); }, "inside"}},
                     {"1 duplicate (stacked) contours removed."}});
    cases.push_back(
        {"an outline drawn twice",
         {rect_size(0, 0, 4, 3), rect_size(0, 0, 4, 3), circle_radius({1, 1}, 0.3), circle_radius({3, 2}, 0.3)},
         {"outside", "outside", "inside", "inside"},
         {{[] { return square(0, 0, 4, 3); }, "outside"},
          {[] { return disc(1, 1, 0.3); }, "inside"},
          {[] { return disc(3, 2, 0.3); }, "inside"}},
         {"1 duplicate (stacked) contours removed."}});
    cases.push_back({"a plate set on the line",
                     {with(rect_size(0, 0, 4, 3), "online"), circle_radius({2, 1.5}, 0.5)},
                     {"online", "inside"},
                     {{[] { return square(0, 0, 4, 3); }, "on-line"}, {[] { return disc(2, 1.5, 0.5); }, "inside"}},
                     {}});
    cases.push_back({"a window of lines set on the line",
                     plus({rect_size(0, 0, 6, 4)}, window(1, 1, 2, online4)),
                     {"outside", "online", "online", "online", "online"},
                     {{[] { return square(0, 0, 6, 4); }, "outside"}, {[] { return square(1, 1, 2, 2); }, "on-line"}},
                     {}});
    cases.push_back({"a window of lines on an ONLINE layer",
                     plus({rect_size(0, 0, 6, 4)}, window(1, 1, 2, auto4, "ONLINE")),
                     {"outside", "online", "online", "online", "online"},
                     {{[] { return square(0, 0, 6, 4); }, "outside"}, {[] { return square(1, 1, 2, 2); }, "on-line"}},
                     {}});
    cases.push_back({"a window of lines on an OUTSIDE layer",
                     plus({rect_size(0, 0, 6, 4)}, window(1, 1, 2, auto4, "OUTSIDE")),
                     {"outside", "outside", "outside", "outside", "outside"},
                     {{[] { return square(0, 0, 6, 4); }, "outside"}, {[] { return square(1, 1, 2, 2); }, "outside"}},
                     {}});
    cases.push_back({"a window whose lines disagree",
                     plus({rect_size(0, 0, 6, 4)}, window(1, 1, 2, {"online", "online", "inside", "auto"})),
                     {"outside", "online", "online", "online", "online"},
                     {{[] { return square(1, 1, 2, 2); }, "on-line"}},
                     {"WARNING: the outline of 4 loose pieces at (1.00, 1.00) is given the sides online and inside; "
                      "it is cut online, the side of most of its length."}});
    // Artwork's fills: a needle drawn as two filled halves and the two open
    // strokes round them, and a plate's outline over a fill that strays from
    // it by 0.008 in, crossing it by 0.003. The screen shows the steel solid:
    // the fills are its colour, not holes.
    const auto open_line = [](std::vector<Pt> pts) { return line(std::move(pts), "CUT"); };
    const auto closed = [](std::vector<Pt> pts) {
        return std::make_shared<geom::Poly>(std::move(pts), std::nullopt, true, "CUT");
    };
    cases.push_back({"a needle of two filled halves and their strokes",
                     {closed({{1, 4}, {0.5, 2}, {1, 0}}), closed({{1, 4}, {1.5, 2}, {1, 0}}),
                      open_line({{1, 4}, {0.5, 2}, {1, 0}}), open_line({{1, 4}, {1.5, 2}, {1, 0}})},
                     {"outside", "outside", "outside", "outside"},
                     {{[] { return geos::polygon(std::vector<Pt>{{1, 4}, {0.5, 2}, {1, 0}, {1.5, 2}}); }, "outside"}},
                     {"2 duplicate (stacked) contours removed."}});
    cases.push_back({"a plate over a fill that strays from it",
                     {rect_size(0, 0, 4, 3), closed({{0.008, -0.003}, {4.003, -0.003}, {4.003, 3}, {0.008, 3}}),
                      circle_radius({2, 1.5}, 0.5)},
                     {"outside", "outside", "inside"},
                     {{[] { return square(0, 0, 4, 3); }, "outside"}, {[] { return disc(2, 1.5, 0.5); }, "inside"}},
                     {"1 duplicate (stacked) contours removed."}});
    // An L-shaped plate over a fill that strays from it, and a tab drawn
    // across the plate's inner edge, inside the plate's box: the tab stands
    // out of the plate, so it fills none of it, and the fill is still the
    // plate's colour, not a hole turning the plate's own hole into an island.
    const std::vector<Pt> ell{{0, 0}, {4, 0}, {4, 1.5}, {2, 1.5}, {2, 3}, {0, 3}};
    cases.push_back({"a plate over a fill that strays from it, a tab across both",
                     {closed(ell), closed({{0.008, -0.003}, {4.003, -0.003}, {4.003, 1.5}, {2.008, 1.5}, {2.008, 3},
                                           {0.008, 3}}),
                      rect_size(2.5, 0.9, 1, 0.8), circle_radius({1, 1}, 0.3)},
                     {"outside", "outside", "inside", "inside"},
                     {{[ell] { return geos::polygon(ell); }, "outside"}, {[] { return disc(1, 1, 0.3); }, "inside"}},
                     {"1 duplicate (stacked) contours removed.", "touch or cross"},
                     true});
    // A plate coloured in by two fills that overlap, the one's inner point in
    // the other, and a hole in both: the fills add up to more than the plate,
    // and still are its colour.
    cases.push_back({"a plate coloured in by fills that overlap",
                     {rect_size(0, 0, 4, 3), rect_size(0, 0, 3, 3), rect_size(1.5, 0, 2.5, 3),
                      circle_radius({2, 1.5}, 0.3)},
                     {"outside", "outside", "outside", "inside"},
                     {{[] { return square(0, 0, 4, 3); }, "outside"}, {[] { return disc(2, 1.5, 0.3); }, "inside"}},
                     {"2 duplicate (stacked) contours removed."}});
    // The same fills with a base drawn across the plate, as clipart draws a
    // box on its stand: the smaller fill's inner point lies in the base, which
    // it crosses, and still the fills are the plate's colour.
    cases.push_back({"a plate coloured in by fills that overlap, on a base across it",
                     {rect_size(0, 2, 4, 3), rect_size(0, 2, 3, 3), rect_size(1.5, 2, 2.5, 3),
                      circle_radius({2, 3.5}, 0.3), rect_size(2.5, 0, 2.4, 3.6)},
                     {"outside", "outside", "outside", "inside", "outside"},
                     {{[] { return disc(2, 3.5, 0.3); }, "inside"}},
                     {"2 duplicate (stacked) contours removed.", "touch or cross"},
                     true});
    // A plate coloured in by two fills that overlap, a window in the larger
    // one across the smaller one's edge, and a strip standing in the window
    // across that edge too, its inner point in the smaller fill: the strip
    // lies in the window, an island there, not the plate's colour.
    cases.push_back({"an island in a window across the fills of its plate",
                     {rect_size(0, 0, 6, 4), rect_size(0, 0, 5, 4), rect_size(4.8, 0, 1.2, 4),
                      rect_size(2, 0.5, 2.9, 3), rect_size(4.75, 1.5, 0.14, 1)},
                     {"outside", "outside", "outside", "inside", "outside"},
                     {{[] { return square(0, 0, 6, 4); }, "outside"},
                      {[] { return square(2, 0.5, 2.9, 3); }, "inside"},
                      {[] { return square(4.75, 1.5, 0.14, 1); }, "outside"}},
                     {"2 duplicate (stacked) contours removed."},
                     true});
    // A window coloured in by a fill whose edge twists across itself once,
    // leaving a speck of a hole no kerf could cut: the fill is still the
    // window's colour, not an island cut along the window's own edge.
    cases.push_back({"a window over a fill that crosses itself into a speck",
                     {rect_size(0, 0, 6, 6), rect_size(1, 1, 4, 4),
                      closed({{1, 1}, {2, 1}, {2.03, 1.016}, {2, 1.016}, {2.03, 1}, {5, 1}, {5, 5}, {1, 5}}),
                      circle_radius({3, 3}, 0.5)},
                     {"outside", "inside", "inside", "outside"},
                     {{[] { return square(0, 0, 6, 6); }, "outside"},
                      {[] { return square(1, 1, 4, 4); }, "inside"},
                      {[] { return disc(3, 3, 0.5); }, "outside"}},
                     {"1 duplicate (stacked) contours removed."}});
    // A bow tie in a plate, and one of its lobes traced again through other
    // points, before it or after it: the lobe is one outline drawn twice, cut
    // once, a hole as the bow tie's other lobe.
    const std::vector<Pt> bow_tie = {{1, 1}, {5, 5}, {5, 1}, {1, 5}};
    const std::vector<Pt> lobe = {{5, 1}, {5, 3}, {5, 5}, {4, 4}, {3, 3}, {4, 2}};
    const std::vector<Contour> bow_tie_holes = {
        {[] { return square(0, 0, 6, 6); }, "outside"},
        {[] { return geos::polygon(std::vector<Pt>{{1, 1}, {3, 3}, {1, 5}}); }, "inside"},
        {[] { return geos::polygon(std::vector<Pt>{{5, 1}, {5, 5}, {3, 3}}); }, "inside"}};
    for (const bool before : {false, true}) {
        std::vector<geom::EntityPtr> drawing = {rect_size(0, 0, 6, 6), closed(bow_tie), closed(lobe)};
        if (before) std::swap(drawing[1], drawing[2]);
        cases.push_back({before ? "a bow tie's lobe traced again before it" : "a bow tie's lobe traced again after it",
                         std::move(drawing),
                         {"outside", "inside", "inside"},
                         bow_tie_holes,
                         {"1 duplicate (stacked) contours removed."},
                         true});
    }
    // The bow tie drawn as four loose lines: its lobes' areas cancel, and
    // still its lines close them, none a copy of another.
    std::vector<geom::EntityPtr> loose_bow_tie = loose_outlines({bow_tie});
    loose_bow_tie.insert(loose_bow_tie.begin(), rect_size(0, 0, 6, 6));
    cases.push_back({"a bow tie of loose lines in a plate",
                     std::move(loose_bow_tie),
                     {"outside", "inside", "inside", "inside", "inside"},
                     bow_tie_holes,
                     {"4 loose segments were joined into closed contours."},
                     true});
    // The other lobe coloured in with a fill whose tip stops short of the
    // crossing, too far for a copy: a fill of that lobe, as the lobe's copy is.
    cases.push_back({"a bow tie's lobes, one traced again, one filled",
                     {rect_size(0, 0, 6, 6), closed(bow_tie), closed(lobe), closed({{1, 1}, {2.992, 3}, {1, 5}})},
                     {"outside", "inside", "inside", "inside"},
                     bow_tie_holes,
                     {"2 duplicate (stacked) contours removed."},
                     true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.clear();
        draw(c.drawing);
        const geom::SideMap sides = geom::classify_cuts(doc.export_entities());
        std::vector<std::string> shown, layers;
        for (const geom::EntityPtr& e : c.drawing) shown.push_back(sides.at({e->id, 0}));
        EXPECT_EQ(shown, c.sides);

        QTemporaryDir dir;
        files::DxfExportOptions options;
        options.sides = sides;
        files::export_dxf(dir.filePath(QStringLiteral("job.dxf")), doc.export_entities(), doc.layers, options);
        const dxf::Document file = dxf::read_file(dir.filePath(QStringLiteral("job.dxf")).toStdString());
        for (const dxf::Entity& e : file.modelspace()) layers.push_back(e.layer);
        std::vector<std::string> side_layers;
        for (const std::string& side : c.sides) side_layers.emplace_back(files::SIDE_LAYER.at(side));
        EXPECT_EQ(layers, side_layers);

        const GCodeText made = exported();
        const Interpreted run = test_support::interpret(made.text);
        for (const Contour& contour : c.contours) EXPECT_EQ(cut_side(run, contour.drawn()), contour.side);
        for (const std::string& note : c.notes)
            EXPECT_TRUE(has_note(made.notes, note)) << note << "\n" << all(made.notes);
        if (!c.outlines_meet) {
            EXPECT_FALSE(has_note(made.notes, "touch or cross")) << all(made.notes);
        }
        EXPECT_FALSE(has_note(made.notes, "matched no contour")) << all(made.notes);
    }
}

TEST_F(DrawnCutsTest, AnOutlineCrossingItselfIsCutOnTheSideSetOnIt) {
    // A bow tie set to inside is cut as its two lobes, neither of which lies
    // round the middle of the outline as drawn: both are cut inside, as the
    // screen shows it.
    const geom::EntityPtr bow_tie =
        with(std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {4, 4}, {4, 0}, {0, 4}}, std::nullopt, true, "CUT"),
             "inside");
    draw({bow_tie});
    EXPECT_EQ(geom::classify_cuts(doc.export_entities()).at({bow_tie->id, 0}), "inside");
    const GCodeText made = exported();
    const Interpreted run = test_support::interpret(made.text);
    EXPECT_EQ(cut_side(run, geos::polygon(std::vector<Pt>{{0, 0}, {2, 2}, {0, 4}})), "inside");
    EXPECT_EQ(cut_side(run, geos::polygon(std::vector<Pt>{{4, 0}, {4, 4}, {2, 2}})), "inside");
}

TEST_F(DrawnCutsTest, ASpikeRunOutAndBackAcrossItselfIsALineNotAPiece) {
    // An island in a plate's window, its outline run out from its top edge
    // and back, up through the window's edge into the plate: the two lines
    // cross 0.8 in up, and past the crossing they enclose a lobe 0.5 in long
    // and nowhere as wide as two ends must be to meet (0.004 in at most).
    // The lobe is a line drawn twice, no piece to cut round: the island is
    // cut outside and no cut runs in the plate's steel round the lobe.
    const std::vector<Pt> spiked = {{2, 1.5},   {3, 1.5},   {3, 2.5},      {2.5032, 2.5},
                                    {2.498, 3.8}, {2.502, 3.8}, {2.4968, 2.5}, {2, 2.5}};
    const geom::EntityPtr island = std::make_shared<geom::Poly>(spiked, std::nullopt, true, "CUT");
    draw({rect_size(0, 0, 6, 4.5), rect_size(1, 1, 4, 2), island});
    const Interpreted run = test_support::interpret(exported().text);
    EXPECT_EQ(cut_side(run, square(2, 1.5, 1, 1)), "outside");
    EXPECT_EQ(std::count_if(run.feeds.begin(), run.feeds.end(), [](const Pt& p) { return p.y > 3.4 && p.y < 4.4; }), 0);
}

TEST_F(DrawnCutsTest, ABayTheKerfClosesIsCutAsOnePocketWhereOnlyMitresPartIt) {
    // A plate with a bay whose mouth is narrower than the kerf: the kerf line
    // round the plate shuts it, and the bay is scrap cut out as a pocket. A
    // sharp tooth rises in it to 0.075 in under its ceiling, where the mitre
    // of the tooth's kerf line, not its rounded kerf, meets the ceiling's: the
    // bay is one pocket, led in where it is wide, not two with the narrow one
    // (0.1 in) pierced beside the steel.
    const std::vector<Pt> plate = {{0, 0},     {2, 0},     {2, 2},       {0.74, 2},  {0.74, 1.5}, {1.2, 1.5},
                                   {1.2, 0.5}, {1.1, 0.5}, {1.1, 1.425}, {0.9, 1.2}, {0.9, 0.5},  {0.6, 0.5},
                                   {0.6, 1.5}, {0.7, 1.5}, {0.7, 2},     {0, 2}};
    draw({std::make_shared<geom::Poly>(plate, std::nullopt, true, "CUT")});
    const geos::Geometry steel = geos::polygon(plate);
    for (const Pt& pierce : test_support::interpret(exported().text).pierces)
        EXPECT_GE(geos::distance(steel, geos::point(pierce)), KERF - 0.003) << pierce.x << ", " << pierce.y;
}

TEST_F(DrawnCutsTest, WhatAnOutlineCrossingItselfLeavesEmptyInsideIsCutAsAHole) {
    // A 6 x 4 plate drawn as one closed polyline that, from the middle of its
    // bottom edge, runs round a triangle inside it too: the other way round
    // (the triangle wound round no times) or the same way, crossing itself
    // (wound round twice). The screen fills it even-odd, so the triangle is
    // empty either way: it is cut inside as a hole, the plate outside, and a
    // disc in the triangle is a part of its own. Set to inside, the outline
    // is cut into its steel all round: the triangle outside.
    const std::vector<Pt> plate = {{3, 0}, {6, 0}, {6, 4}, {0, 4}, {0, 0}, {3, 0}};
    struct Case {
        const char* name;
        std::vector<Pt> triangle;
        const char* cut;  // set on the outline
        const char *plate_side, *triangle_side;
    };
    const Case cases[] = {
        {"the triangle wound round no times", {{1.5, 3}, {4.5, 3}}, "auto", "outside", "inside"},
        {"the triangle wound round twice", {{4.5, 3}, {1.5, 3}}, "auto", "outside", "inside"},
        {"the outline set to inside", {{4.5, 3}, {1.5, 3}}, "inside", "inside", "outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Pt> outline = plate;
        outline.insert(outline.end(), c.triangle.begin(), c.triangle.end());
        const geom::EntityPtr drawn = with(std::make_shared<geom::Poly>(outline, std::nullopt, true, "CUT"), c.cut);
        const geom::EntityPtr disc_in_it = circle_radius({3, 2.2}, 0.3);
        doc.clear();
        draw({drawn, disc_in_it});

        const geom::SideMap sides = geom::classify_cuts(doc.export_entities());
        EXPECT_EQ(sides.at({drawn->id, 0}), c.plate_side);
        EXPECT_EQ(sides.at({disc_in_it->id, 0}), "outside");

        const Interpreted run = test_support::interpret(exported().text);
        EXPECT_EQ(cut_side(run, square(0, 0, 6, 4)), c.plate_side);
        EXPECT_EQ(cut_side(run, geos::polygon(std::vector<Pt>{{3, 0}, {4.5, 3}, {1.5, 3}})), c.triangle_side);
        EXPECT_EQ(cut_side(run, disc(3, 2.2, 0.3)), "outside");
    }
}

// The engine cuts an outline crossing itself as its pieces, and nests each
// on its own; the drawing nests the area they fill as one outline. The
// check's steel is what the cuts leave, each contour bounding steel or a
// void as the drawing nests it: on the side the cut file cuts it.
TEST_F(DrawnCutsTest, TheChecksSteelIsWhatTheCutsOfAnOutlineCrossingItselfLeave) {
    struct Case {
        const char* name;
        std::vector<geom::EntityPtr> drawing;
        struct Cut {
            double x, y, w, h;  // a drawn square
            const char* side;   // the side the cut file cuts it on
        };
        std::vector<Cut> cut;
        std::vector<Pt> steel, scrap;  // points the check's steel holds, and not
    };
    // A 6 x 4 plate drawn as one outline: a loop of it, a 0.5 square, run
    // out to on a line from its right edge and back. A window crossing that
    // edge holds the loop, which is cut outside as a part.
    const geom::EntityPtr loop_run_out = std::make_shared<geom::Poly>(
        std::vector<Pt>{{0, 0}, {6, 0}, {6, 2}, {7, 2}, {7, 1.75}, {7.5, 1.75}, {7.5, 2.25}, {7, 2.25}, {7, 2},
                        {6, 2}, {6, 4}, {0, 4}},
        std::nullopt, true, "CUT");
    // The same plate running round a 2 x 2 hole inside it from its bottom
    // edge, and a part drawn round the hole: the hole is cut inside.
    const geom::EntityPtr hole_run_in = std::make_shared<geom::Poly>(
        std::vector<Pt>{{0, 0}, {3, 0}, {3, 1}, {2, 1}, {2, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 0}, {6, 0}, {6, 4}, {0, 4}},
        std::nullopt, true, "CUT");
    const std::vector<Case> cases = {
        {"a loop in a window crossing its outline",
         {loop_run_out, rect_size(4, 1, 3.8, 2)},
         {{0, 0, 6, 4, "outside"}, {7, 1.75, 0.5, 0.5, "outside"}},
         {{7.25, 2}, {1, 2}},
         {{5, 2}, {7.65, 2}}},
        {"a hole the outline leaves inside a part drawn round it",
         {hole_run_in, rect_size(1.9, 0.9, 2.2, 2.2)},
         {{2, 1, 2, 2, "inside"}, {1.9, 0.9, 2.2, 2.2, "outside"}},
         {{3.5, 0.95}, {1, 2}},
         {{3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.clear();
        draw(c.drawing);
        const GCodeText made = exported();
        EXPECT_FALSE(has_note(made.notes, "to be cut on its outside")) << all(made.notes);
        const Interpreted run = test_support::interpret(made.text);
        for (const Case::Cut& cut : c.cut) EXPECT_EQ(cut_side(run, square(cut.x, cut.y, cut.w, cut.h)), cut.side);

        std::vector<std::string> notes;
        const std::shared_ptr<torvex::check::Analysis> check =
            check_for_cutting(doc.export_entities(), doc.layers, export_request(), notes);
        for (const Pt& p : c.steel) EXPECT_TRUE(geos::intersects(check->material, geos::point(p))) << p.x << ", " << p.y;
        for (const Pt& p : c.scrap) EXPECT_FALSE(geos::intersects(check->material, geos::point(p))) << p.x << ", " << p.y;
    }
}

TEST_F(DrawnCutsTest, AnIslandCrossingItselfIsLeftUncutOnlyWhereTheDrawingLeavesItOut) {
    // A figure-eight island in a plate's window, one lobe 3 x 2, the other a
    // sliver narrower than the kerf: the drawing tests the outline whole, and
    // cuts it, as the cut file must; the sliver alone would be burnt away
    // beside the lobe and left uncut.
    const geom::EntityPtr eight = std::make_shared<geom::Poly>(
        std::vector<Pt>{{2, 2}, {5, 3.03}, {5, 2.97}, {2, 4}}, std::nullopt, true, "CUT");
    draw({rect_size(0, 0, 8, 6), rect_size(1, 1, 6, 4), eight});
    EXPECT_TRUE(geom::left_out_paths(doc.export_entities(),
                                     geom::classify_paths(doc.export_entities(), {}, KERF))
                    .empty());

    const GCodeText made = exported();
    EXPECT_FALSE(has_note(made.notes, "get no cut")) << all(made.notes);
    EXPECT_TRUE(has_note(made.notes, "RED: Island 0.09\" x 0.06\" at (4.96, 3.00) is narrower than the kerf"))
        << all(made.notes);
}

TEST_F(DrawnCutsTest, AHoleCrossingItselfLosesNothingWhereItsSliverLiesInAnotherHole) {
    // A figure-eight hole in a plate, one lobe 2.9 x 2, the other a sliver
    // narrower than the kerf lying in a window of the plate: the torch finds
    // no room in the sliver, but its scrap falls with the window's, so
    // nothing is lost and the notes must not say so.
    const geom::EntityPtr eight = std::make_shared<geom::Poly>(
        std::vector<Pt>{{6, 2}, {3, 3.03}, {3, 2.97}, {6, 4}}, std::nullopt, true, "CUT");
    draw({rect_size(0, 0, 8, 6), rect_size(1, 2, 2.2, 2), eight});
    EXPECT_TRUE(geom::left_out_paths(doc.export_entities(),
                                     geom::classify_paths(doc.export_entities(), {}, KERF))
                    .empty());

    const GCodeText made = exported();
    EXPECT_FALSE(has_note(made.notes, "get no cut")) << all(made.notes);
    EXPECT_FALSE(has_note(made.notes, "lost")) << all(made.notes);
}

TEST_F(DrawnCutsTest, AnOutlineOfLooseLinesOnTwoLayersIsCutAsOne) {
    // A hole of four lines, one forced inside (it goes to the file on the
    // INSIDE layer, the others on ONLINE), with an island in it.
    draw({rect_size(0, 0, 6, 6), loose_line({1.5, 1.5}, {4.5, 1.5}), loose_line({4.5, 1.5}, {4.5, 4.5}, "inside"),
          loose_line({4.5, 4.5}, {1.5, 4.5}), loose_line({1.5, 4.5}, {1.5, 1.5}), rect_size(2.5, 2.5, 1, 1)});
    const GCodeText made = exported(true);
    const Interpreted run = test_support::interpret(made.text);
    const geos::Geometry hole = square(1.5, 1.5, 3, 3);
    EXPECT_EQ(cut_side(run, hole), "inside");
    // All four sides, the forced one too: the kerf line inside is 4 x 2.94 in,
    // less the corners' turns; three sides would be under 9.
    double inside = 0.0;
    for (const test_support::Cut* cut : test_support::cuts_along(run, hole, KERF, 0.1))
        inside += test_support::along(*cut, hole, KERF).inside;
    EXPECT_GT(inside, 10.5);
    EXPECT_EQ(cut_side(run, square(2.5, 2.5, 1, 1)), "outside");
    EXPECT_TRUE(has_note(made.notes, "Auto-bridged 1 bridge(s)")) << all(made.notes);
    EXPECT_TRUE(std::any_of(made.plan.paths.begin(), made.plan.paths.end(),
                            [](const auto& p) { return p.bridged && p.closed && p.role == "INSIDE"; }));
}

// A plate of loose lines and arcs in a frame, a line of no length left at
// one of its joints (as block libraries leave them), a disc in the plate:
// the dot is a speck to every output, no end of a knot, so the plate is one
// closed outline on screen and in the cut file alike, a hole of the frame
// with the disc an island, not an open line cut through the frame's steel.
TEST_F(DrawnCutsTest, ALineOfNoLengthAtAJointLeavesTheLoopClosed) {
    constexpr double PI = std::numbers::pi;
    const std::vector<geom::EntityPtr> plate{
        loose_line({3, 2}, {15, 2}),
        with(std::make_shared<geom::Arc>(geom::Pt{15, 5}, 3.0, -PI / 2, 0.0), "auto"),
        with(std::make_shared<geom::Arc>(geom::Pt{15, 5}, 3.0, 0.0, PI / 2), "auto"),
        loose_line({15, 8}, {3, 8}),
        with(std::make_shared<geom::Arc>(geom::Pt{3, 7}, 1.0, PI / 2, PI), "auto"),
        loose_line({2, 7}, {2, 3}),
        with(std::make_shared<geom::Arc>(geom::Pt{3, 3}, 1.0, PI, 1.5 * PI), "auto")};
    const geom::EntityPtr dot = loose_line({18, 5}, {18, 5});
    std::vector<geom::EntityPtr> drawing{rect_size(0, 0, 20, 10), dot, circle_radius({3.5, 5}, 0.5)};
    drawing.insert(drawing.end(), plate.begin(), plate.end());
    draw(drawing);

    const geom::SideMap sides = geom::classify_cuts(doc.export_entities());
    for (const geom::EntityPtr& piece : plate) EXPECT_EQ(sides.at({piece->id, 0}), "inside");
    EXPECT_EQ(sides.count({dot->id, 0}), 0U) << "the dot is no line to cut";
    EXPECT_EQ(sides.at({drawing[2]->id, 0}), "outside");

    const GCodeText made = exported();
    const Interpreted run = test_support::interpret(made.text);
    std::vector<Pt> outline;  // the plate's arcs, joined by its lines
    const auto arc = [&outline](Pt c, double r, double from, double to) {
        for (int k = 0; k <= 64; ++k) {
            const double a = from + (to - from) * k / 64;
            outline.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        }
    };
    arc({15, 5}, 3, -PI / 2, PI / 2);
    arc({3, 7}, 1, PI / 2, PI);
    arc({3, 3}, 1, PI, 1.5 * PI);
    EXPECT_EQ(cut_side(run, geos::polygon(outline)), "inside");
    EXPECT_EQ(cut_side(run, disc(3.5, 5, 0.5)), "outside");
    EXPECT_TRUE(std::none_of(made.plan.paths.begin(), made.plan.paths.end(),
                             [](const auto& p) { return p.role == "ON_LINE"; }))
        << all(made.notes);
    EXPECT_TRUE(has_note(made.notes, "RED: Island will FALL OUT: 1.00\" x 1.00\" at (3.50, 5.00)")) << all(made.notes);
}

// A disc set to be cut inside, in a plate of loose lines on the ONLINE layer
// in a frame: the disc lies two outlines deep, where an island would, but
// the plan cuts it as a hole, its steel scrap. The check says what the plan
// does: no island that falls out, none to bridge.
TEST_F(DrawnCutsTest, AnIslandSetToBeCutInsideIsCutAsAHole) {
    std::vector<geom::EntityPtr> drawing{rect_size(0, 0, 20, 10), with(circle_radius({3.5, 5}, 0.5), "inside")};
    const std::vector<Pt> corners{{2, 2}, {15, 2}, {15, 8}, {2, 8}};
    for (std::size_t i = 0; i < corners.size(); ++i)
        drawing.push_back(std::make_shared<geom::Line>(corners[i], corners[(i + 1) % corners.size()], "ONLINE"));
    draw(drawing);
    const geom::SideMap sides = geom::classify_cuts(doc.export_entities());
    EXPECT_EQ(sides.at({drawing[1]->id, 0}), "inside");
    EXPECT_EQ(sides.at({drawing[2]->id, 0}), "online");

    for (const bool bridge : {false, true}) {
        SCOPED_TRACE(bridge ? "bridging on" : "bridging off");
        const GCodeText made = exported(bridge);
        const Interpreted run = test_support::interpret(made.text);
        EXPECT_EQ(cut_side(run, disc(3.5, 5, 0.5)), "inside");
        EXPECT_EQ(cut_side(run, square(2, 2, 13, 6)), "on-line");
        EXPECT_FALSE(has_note(made.notes, "Island")) << all(made.notes);
        EXPECT_FALSE(has_note(made.notes, "islands will still fall out")) << all(made.notes);
        EXPECT_FALSE(has_note(made.notes, "ridge")) << all(made.notes);
    }
}

TEST_F(DrawnCutsTest, AnOutlineThatDoesNotCloseIsToldOf) {
    // An open polyline rectangle whose ends stop `gap` short, a 0.5 in hole in it.
    const auto open_rectangle = [](double gap) { return line({{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, gap}}, "CUT"); };
    {
        SCOPED_TRACE("a gap a little wider than the join tolerance is closed, on screen too");
        const geom::EntityPtr outline = open_rectangle(0.01);
        draw({outline, circle_radius({2, 1.5}, 0.25)});
        EXPECT_EQ(geom::classify_cuts(doc.export_entities()).at({outline->id, 0}), "outside");
        const GCodeText made = exported();
        EXPECT_TRUE(has_note(made.notes,
                             "YELLOW: Open outline on layer OUTSIDE closed across a gap of 0.010\" at (0.00, 0.01)."))
            << all(made.notes);
        const Interpreted run = test_support::interpret(made.text);
        EXPECT_EQ(cut_side(run, square(0, 0, 4, 3)), "outside");
        EXPECT_EQ(cut_side(run, disc(2, 1.5, 0.25)), "inside");
    }
    {
        SCOPED_TRACE("a wider gap stays open");
        doc.clear();
        draw({open_rectangle(0.25), circle_radius({2, 1.5}, 0.25)});
        const GCodeText made = exported();
        EXPECT_TRUE(has_note(made.notes,
                             "YELLOW: Open outline on layer ONLINE: 13.75\" long, ends at (0.00, 0.00) "
                             "and (0.00, 0.25) with a gap of 0.250\""))
            << all(made.notes);
    }
}

TEST_F(DrawnCutsTest, AnOpenShapeOnACuttingLayerIsCutOnItsLine) {
    draw({rect_size(0, 0, 8, 3), loose_line({1, 1}, {6, 1}, "outside")});
    const GCodeText made = exported();
    const Interpreted run = test_support::interpret(made.text);
    EXPECT_TRUE(std::any_of(run.cuts.begin(), run.cuts.end(), [](const test_support::Cut& cut) {
        const std::vector<Pt> pts = cut.polyline();
        return pts.front() == Pt{1, 1} && pts.back() == Pt{6, 1};
    })) << "the line is not cut";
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
         {rect_size(0, 0, 4, 3), rect_size(1, 1, 0.04, 0.04), rect_size(2, 1, 0.04, 1)},
         false,
         {"YELLOW: Hole/slot in part 1 0.04\" x 0.04\" at (1.02, 1.02) is narrower than the kerf 0.060\" - cannot "
          "be cut, will be lost.",
          "YELLOW: Hole/slot in part 1 0.04\" x 1.00\" at (2.02, 1.50) is narrower than the kerf 0.060\" - cannot be "
          "cut, will be lost."}},
        {"closed shapes too small to cut",
         {rect_size(0, 0, 4, 3), circle_radius({1, 1}, 0.0005), rect_size(2, 1, 0.001, 0.5)},
         false,
         {"YELLOW: Closed shape in part 1 0.00\" x 0.00\" at (1.00, 1.00) is too small for the kerf 0.060\" - cannot "
          "be cut, will be lost.",
          "0.50\" at (2.00, 1.25) is "}},
        {"a shape too small to cut, told after bridging too",
         [] {
             std::vector<geom::EntityPtr> job = plate_with_island();
             job.push_back(circle_radius({8, 3}, 0.0005));
             return job;
         }(),
         true,
         {"Auto-bridged 1 bridge(s)", "YELLOW: Closed shape in part 1 0.00\" x 0.00\" at (8.00, 3.00) is too small"}},
        {"edge notches narrower than the kerf",
         {line({{0, 0},
                {1, 0},
                {1, 0.5},
                {1.04, 0.5},
                {1.04, 0},
                {2, 0},
                {2, 0.5},
                {2.05, 0.5},
                {2.05, 0},
                {4, 0},
                {4, 3},
                {0, 3},
                {0, 0}},
               "CUT")},
         false,
         {"YELLOW: Notch/slot in part 1 0.04\" x 0.50\" at (1.02, 0.25) is narrower than the kerf 0.060\" - cannot be "
          "cut, will be lost.",
          "YELLOW: Notch/slot in part 1 0.05\" x 0.50\" at (2.02, 0.25) is narrower than the kerf 0.060\" - cannot be "
          "cut, will be lost."}},
        {"steel the kerf burns away",
         // A tree whose crown is drawn again 0.02 inside itself, and a strip 0.04 wide.
         {line({{1.8, 0}, {2.2, 0}, {2.2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}, {1.8, 1}, {1.8, 0}}, "CUT"),
          rect_size(1.02, 1.02, 1.96, 1.96), rect_size(5, 0, 2, 0.04)},
         false,
         {"RED: Steel in part 1: 2.00\" x 2.01\" at (2.00, 2.00) is narrower than the kerf 0.060\" - the kerf burns it "
          "away, it will be lost.",
          "RED: Entire part 2 is narrower than the kerf 0.060\" (2.00\" x 0.04\" at (6.00, 0.02)) - the kerf burns it "
          "away, it will be lost."}},
        {"a hole set to be cut outside",
         {rect_size(0, 0, 4, 3), with(circle_radius({2, 1.5}, 0.25), "outside")},
         false,
         {"YELLOW: Hole 0.50\" x 0.50\" at (2.00, 1.50) is set to be cut on its outside - it comes out a kerf "
          "(0.060\") larger than drawn."}},
        {"a stacked copy",
         {rect_size(0, 0, 4, 3), circle_radius({2, 1.5}, 0.5), circle_radius({2, 1.5}, 0.5)},
         false,
         {"1 duplicate (stacked) contours removed."}},
        {"parts sharing an edge",
         {rect_size(0, 0, 2, 2), rect_size(2, 0, 2, 2)},
         false,
         {"YELLOW: Contours 0 and 1 touch"}},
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
        const QStringList listed = saved_report(false, QStringLiteral("job.nc"), "LinuxCNC", std::nullopt, made.notes).notes;
        for (const std::string& note : made.notes) EXPECT_TRUE(listed.contains(QString::fromStdString(note))) << note;
    }
}

TEST_F(DrawnCutsTest, LinesOnMarkingLayersAreMarkedNeverPierced) {
    // Marking lines and a closed etched frame with a hole inside it, on a plate.
    const std::vector<std::string> layers = {"ETCH", "Scribe", "ENGRAVE", "CENTER", "MARK"};
    std::vector<geom::EntityPtr> job = {rect_size(0, 0, 10, 8), rect_size(6, 4, 3, 3, "ETCH"),
                                        circle_radius({7.5, 5.5}, 0.5)};
    for (std::size_t k = 0; k < layers.size(); ++k) job.push_back(line({{1, 1.0 + k}, {5, 1.0 + k}}, layers[k]));
    draw(job);
    const GCodeText made = exported();
    const Interpreted run = test_support::interpret(made.text);
    const std::vector<TorchStart> starts = torch_starts(made.text);
    ASSERT_EQ(starts.size(), run.cuts.size());
    for (std::size_t k = 0; k < layers.size(); ++k) {
        SCOPED_TRACE(layers[k]);
        const double y = 1.0 + static_cast<double>(k);
        const auto mark = std::find_if(run.cuts.begin(), run.cuts.end(), [y](const test_support::Cut& cut) {
            const std::vector<Pt> pts = cut.polyline();
            return pts.size() == 2 && pts.front() == Pt{1, y} && pts.back() == Pt{5, y};
        });
        ASSERT_NE(mark, run.cuts.end()) << "not marked";
        const TorchStart& start = starts[static_cast<std::size_t>(mark - run.cuts.begin())];
        EXPECT_FALSE(start.probed) << "pierced";
        EXPECT_EQ(start.feed, 150.0);  // the marking feed
    }
    EXPECT_EQ(cut_side(run, square(6, 4, 3, 3)), "on-line");  // the frame is marked on its line
    EXPECT_EQ(cut_side(run, disc(7.5, 5.5, 0.5)), "inside");  // and is no hole around the hole
    const auto pierced = std::count_if(starts.begin(), starts.end(), [](const TorchStart& s) { return s.probed; });
    EXPECT_EQ(pierced, 2);  // the plate and the hole
}

// Shapes on the engine's markup layers (notes, dimensions, text) and on its
// bridge layers are never cut, as the engine reads those layers; the notes
// name the markup left out.
TEST_F(DrawnCutsTest, MarkupAndBridgeLayersAreNeverCut) {
    // A frame of notes drawn around the job counts in no nesting: the plate
    // stays a part on screen, in the files and in the cut.
    const geom::EntityPtr plate = rect_size(0, 0, 10, 8), frame = rect_size(-1, -1, 12, 10, "NOTES");
    const geom::EntityPtr tab = rect_size(1, 6, 0.5, 0.5, "TAB");
    draw({plate, circle_radius({3, 3}, 0.5, "NOTES"), rect_size(5, 5, 1, 1, "Dim-2"), tab, circle_radius({7, 3}, 0.5),
          frame});
    const geom::SideMap sides = geom::classify_cuts(doc.export_entities());
    EXPECT_EQ(sides.at({plate->id, 0}), "outside");
    EXPECT_FALSE(sides.contains({frame->id, 0}));
    EXPECT_FALSE(sides.contains({tab->id, 0}));
    const GCodeText made = exported();
    const Interpreted run = test_support::interpret(made.text);
    EXPECT_EQ(cut_side(run, disc(3, 3, 0.5)), "");
    EXPECT_EQ(cut_side(run, square(5, 5, 1, 1)), "");
    EXPECT_EQ(cut_side(run, square(1, 6, 0.5, 0.5)), "");
    EXPECT_EQ(cut_side(run, disc(7, 3, 0.5)), "inside");
    EXPECT_EQ(cut_side(run, square(0, 0, 10, 8)), "outside");
    EXPECT_TRUE(has_note(made.notes, "3 entities on annotation layers (Dim-2, NOTES) were ignored (markup, not cut)."))
        << all(made.notes);
}

// A class word of a layer name counts only as a whole word: plates whose
// layer names merely begin with one are cut like any other plate, and the
// notes name every shape that its layer keeps from being cut.
TEST_F(DrawnCutsTest, LayerNamesAreReadAsWholeWords) {
    const std::vector<std::string> plates = {"TABLE_LEG",    "TABS",         "CENTERPIECE", "MARKET_SIGN",
                                             "ETCHED_PANEL", "DIMPLE_PLATE", "TEXTURED",    "MARK2"};
    std::vector<geom::EntityPtr> job;
    for (std::size_t i = 0; i < plates.size(); ++i) {
        const double x = 3.0 * static_cast<double>(i);
        job.push_back(rect_size(x, 0, 2, 2, plates[i]));
        job.push_back(circle_radius({x + 1, 1}, 0.4, plates[i]));
    }
    const geom::EntityPtr frame = rect_size(0, 3, 4, 2, "Mark_1"), tab = rect_size(5, 3, 0.5, 0.5, "TAB-3");
    job.push_back(frame);
    job.push_back(tab);
    draw(job);
    const geom::SideMap sides = geom::classify_cuts(doc.export_entities());
    EXPECT_EQ(sides.at({frame->id, 0}), "online");
    EXPECT_FALSE(sides.contains({tab->id, 0}));
    const GCodeText made = exported();
    const Interpreted run = test_support::interpret(made.text);
    for (std::size_t i = 0; i < plates.size(); ++i) {
        SCOPED_TRACE(plates[i]);
        const double x = 3.0 * static_cast<double>(i);
        EXPECT_EQ(sides.at({job[2 * i]->id, 0}), "outside");
        EXPECT_EQ(sides.at({job[2 * i + 1]->id, 0}), "inside");
        EXPECT_EQ(cut_side(run, square(x, 0, 2, 2)), "outside");
        EXPECT_EQ(cut_side(run, disc(x + 1, 1, 0.4)), "inside");
    }
    EXPECT_EQ(cut_side(run, square(0, 3, 4, 2)), "on-line");
    EXPECT_EQ(cut_side(run, square(5, 3, 0.5, 0.5)), "");
    EXPECT_TRUE(
        has_note(made.notes, "1 closed shape(s) on marking layers (Mark_1) are only marked at low power, not cut."))
        << all(made.notes);
    EXPECT_TRUE(has_note(made.notes, "1 closed shape(s) on bridge layers (TAB-3) were kept as bridges (not cut)."))
        << all(made.notes);
}

// Definition points are no geometry to cut: the engine skips their layer,
// and so do the screen's cut sides, the DXF written with sides and the cut
// file made from the drawing.
TEST_F(DrawnCutsTest, NothingOnDefpointsIsCut) {
    const geom::EntityPtr plate = rect_size(0, 0, 6, 4), mark = line({{1, 2}, {5, 2}}, "DEFPOINTS");
    const geom::EntityPtr point = circle_radius({3, 3}, 0.25, "Defpoints");
    draw({plate, mark, point, circle_radius({3, 1}, 0.25)});
    const geom::SideMap sides = geom::classify_cuts(doc.export_entities());
    EXPECT_FALSE(sides.contains({mark->id, 0}));
    EXPECT_FALSE(sides.contains({point->id, 0}));

    EXPECT_EQ(layers_written(sides), (std::map<std::string, int>{{"DEFPOINTS", 2}, {"INSIDE", 1}, {"OUTSIDE", 1}}));

    const GCodeText made = exported();
    const Interpreted run = test_support::interpret(made.text);
    EXPECT_EQ(cut_side(run, disc(3, 3, 0.25)), "");
    EXPECT_EQ(cut_side(run, disc(3, 1, 0.25)), "inside");
    EXPECT_EQ(run.cuts.size(), 2U);  // the plate and its hole: no line across it
    EXPECT_TRUE(has_note(made.notes, "2 entities on ignored layers (DEFPOINTS) were left out (not cut)."))
        << all(made.notes);
}

// Whether a torch run passes within a kerf of `at`: the runs round a
// contour a little wider than the kerf are that close to its middle.
bool torch_near(const Interpreted& run, Pt at) {
    return std::any_of(run.cuts.begin(), run.cuts.end(), [at](const test_support::Cut& cut) {
        return geos::distance(geos::line_string(cut.polyline()), geos::point(at)) <= KERF;
    });
}

TEST_F(DrawnCutsTest, AHoleInTheScrapOfTheHoleAroundItIsNamedAndNotCut) {
    // Two holes crossing in a plate, as artwork draws a crown over a stripe,
    // and a band in the first whose inner point lies in the second: a hole
    // too (it counts the plate and both holes). A dot narrower than the kerf
    // in the band, clear of the second hole, is a hole in the band's scrap:
    // the torch finds no room in it and it falls out with the band. Every
    // output leaves it uncut, and the notes place it.
    const geom::EntityPtr crown = rect_size(1, 1, 8, 2), stripe = rect_size(6, 0.5, 2, 6.5);
    const geom::EntityPtr band = rect_size(5, 1.5, 2.8, 1), dot = rect_size(5.3, 1.9, 0.04, 0.04);
    draw({rect_size(0, 0, 10, 8), crown, stripe, band, dot});

    const geom::SideMap sides = geom::classify_cuts(doc.export_entities(), {}, KERF);
    EXPECT_EQ(sides.at({band->id, 0}), "inside");
    EXPECT_FALSE(sides.contains({dot->id, 0}));
    EXPECT_EQ(layers_written(sides), (std::map<std::string, int>{{"CUT", 1}, {"INSIDE", 3}, {"OUTSIDE", 1}}));

    const GCodeText made = exported();
    const Interpreted run = test_support::interpret(made.text);
    EXPECT_EQ(cut_side(run, square(5, 1.5, 2.8, 1)), "inside");
    EXPECT_FALSE(torch_near(run, {5.32, 1.92})) << "a cut in the dot";
    EXPECT_EQ(generators::parts::part_info(doc.export_entities(), KERF).pierces, static_cast<long long>(run.cuts.size()));
    EXPECT_TRUE(has_note(made.notes, "1 hole(s) left uncut in the scrap of the hole around them - they fall out with "
                                     "it: at (5.32, 1.92)."))
        << all(made.notes);
    EXPECT_FALSE(has_note(made.notes, "lost")) << all(made.notes);
}

// An opening narrower than the kerf is named lost exactly when the G-code
// leaves it uncut: the torch still frees one whose hole is cut on its line or
// outside, one that islands standing in a wide hole make narrow, and the
// notches of an outline cut on its line.
TEST_F(DrawnCutsTest, AnOpeningNamedLostIsTheOneTheCutLeaves) {
    const std::vector<Pt> notched = {{0, 0}, {1, 0}, {1, 0.5}, {1.04, 0.5}, {1.04, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}};
    struct Case {
        const char* name;
        std::vector<geom::EntityPtr> drawing;
        Pt opening;  // a point in it
        bool cut;
    };
    const std::vector<Case> cases = {
        {"a hole cut inside", {rect_size(0, 0, 4, 3), rect_size(1, 1, 0.04, 0.5)}, {1.02, 1.25}, false},
        {"a hole on layer ONLINE", {rect_size(0, 0, 4, 3), rect_size(1, 1, 0.04, 0.5, "ONLINE")}, {1.02, 1.25}, true},
        {"a hole set on its line", {rect_size(0, 0, 4, 3), with(rect_size(1, 1, 0.04, 0.5), "online")}, {1.02, 1.25},
         true},
        {"a hole set outside", {rect_size(0, 0, 4, 3), with(rect_size(1, 1, 0.04, 0.5), "outside")}, {1.02, 1.25},
         true},
        {"a hole in a plate set on its line",
         {with(rect_size(0, 0, 4, 3), "online"), rect_size(1, 1, 0.04, 0.5)},
         {1.02, 1.25},
         false},
        {"a ring round an island", {rect_size(0, 0, 4, 3), circle_radius({2, 1.5}, 0.5), circle_radius({2, 1.5}, 0.48)},
         {2.49, 1.5}, true},
        {"a notch of a plate cut outside", {line(notched, "CUT")}, {1.02, 0.25}, false},
        {"a notch of a plate cut on its line", {with(line(notched, "CUT"), "online")}, {1.02, 0.25}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.clear();
        draw(c.drawing);
        const GCodeText made = exported();
        EXPECT_EQ(torch_near(test_support::interpret(made.text), c.opening), c.cut);
        EXPECT_EQ(has_note(made.notes, "cannot be cut, will be lost."), !c.cut) << all(made.notes);
        EXPECT_EQ(has_note(made.notes, "narrower than the kerf 0.060\" - it is cut, but comes out wider than drawn."),
                  c.cut)
            << all(made.notes);
    }
}

// Notches narrower than the kerf are passed by: the torch line crosses their
// mouths, so Part Info (and the Quote from it) counts the cut the G-code
// makes along the outline, not the notches' walls.
TEST_F(DrawnCutsTest, PartInfoCountsTheCutOfAnOutlineWhoseNotchesTheKerfCloses) {
    const std::vector<Pt> notched = {{0, 0},    {1, 0},    {1, 0.5},  {1.04, 0.5}, {1.04, 0}, {2, 0}, {2, 0.5},
                                     {2.05, 0.5}, {2.05, 0}, {4, 0}, {4, 3},       {0, 3},    {0, 0}};
    draw({line(notched, "CUT")});
    const Interpreted run = test_support::interpret(exported().text);
    EXPECT_FALSE(torch_near(run, {1.02, 0.4}));
    EXPECT_FALSE(torch_near(run, {2.025, 0.4}));
    const geos::Geometry drawn = geos::polygon(notched);
    double along_outline = 0.0;
    for (const test_support::Cut* cut : test_support::cuts_along(run, drawn, KERF, 0.1))
        along_outline += test_support::along(*cut, drawn, KERF).total();
    const double cut_length = generators::parts::part_info(doc.export_entities(), KERF).cut_length;
    EXPECT_NEAR(cut_length, 14.0, 1e-3);
    EXPECT_NEAR(cut_length, along_outline, 0.2);
    EXPECT_NEAR(generators::parts::part_info(doc.export_entities()).cut_length, 16.0, 1e-9)
        << "without a kerf every notch is cut";
}

// An island narrower than the kerf is burnt away, and the notes say so
// rather than ask for a bridge or warn that it falls out. Standing closer to its hole's wall than the
// kerf, it is not cut at all: the kerf round it would gouge the wall, and it
// goes out with the hole's scrap, named as not cut, and the screen shows it
// left out. Further in, it is cut.
TEST_F(DrawnCutsTest, AnIslandTheKerfBurnsAwaySparesTheSteelBesideIt) {
    struct Case {
        const char* name;
        double y;  // of the island's lower edge; the hole's wall is at 1
        std::size_t cuts;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"beside the wall", 1.01, 2, "Island 0.03\" x 0.02\" at (1.62, 1.02) is narrower than the kerf 0.060\""},
        {"in the middle", 1.49, 3, "Island 0.03\" x 0.02\" at (1.62, 1.50) is narrower than the kerf 0.060\""},
    };
    const geos::Geometry steel = geos::difference(square(0, 0, 4, 3), square(1, 1, 2, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.clear();
        const geom::EntityPtr island = rect_size(1.6, c.y, 0.03, 0.02);
        draw({rect_size(0, 0, 4, 3), rect_size(1, 1, 2, 1), island});
        EXPECT_EQ(geom::classify_cuts(doc.export_entities(), {}, KERF).count({island->id, 0}), c.cuts == 3 ? 1u : 0u);
        const GCodeText made = exported();
        const Interpreted run = test_support::interpret(made.text);
        EXPECT_EQ(run.cuts.size(), c.cuts);
        for (const test_support::Cut& cut : run.cuts) {
            const geos::Geometry kerf = geos::buffer(geos::line_string(cut.polyline()), KERF / 2);
            EXPECT_LT(geos::intersection(kerf, steel).area(), 1e-6) << "a kerf eats the plate";
        }
        EXPECT_TRUE(has_note(made.notes, c.named)) << all(made.notes);
        EXPECT_FALSE(has_note(made.notes, "Needs a bridge")) << all(made.notes);
        EXPECT_FALSE(has_note(made.notes, "islands will still fall out")) << all(made.notes);
        EXPECT_EQ(has_note(made.notes, "1 contour(s) get no cut, narrower than the kerf - lost: at (1.61, 1.02)"),
                  c.cuts == 2)
            << all(made.notes);
    }
}

// The steel of an island is its outline less the holes cut in it: a frame
// round a hole narrower than the kerf is burnt away however wide its outline,
// and standing closer than the kerf to its window's wall it is not cut
// either, as the notes name it lost; its hole is still cut.
TEST_F(DrawnCutsTest, AFrameTheKerfBurnsAwayBesideItsWindowIsNotCut) {
    const geom::EntityPtr frame = rect_size(1.3, 1.01, 1.0, 0.8);
    draw({rect_size(0, 0, 4, 3), rect_size(1, 1, 2, 1), frame, rect_size(1.32, 1.03, 0.96, 0.76)});
    EXPECT_EQ(geom::classify_cuts(doc.export_entities(), {}, KERF).count({frame->id, 0}), 0u);
    const GCodeText made = exported();
    const Interpreted run = test_support::interpret(made.text);
    EXPECT_EQ(run.cuts.size(), 3u) << "the plate, the window and the frame's hole";
    const geos::Geometry plate = geos::difference(square(0, 0, 4, 3), square(1, 1, 2, 1));
    for (const test_support::Cut& cut : run.cuts) {
        const geos::Geometry kerf = geos::buffer(geos::line_string(cut.polyline()), KERF / 2);
        EXPECT_LT(geos::intersection(kerf, plate).area(), 1e-6) << "a kerf eats the plate";
    }
    EXPECT_TRUE(has_note(made.notes, "Island 1.00\" x 0.80\" at (1.80, 1.41) is narrower than the kerf 0.060\""))
        << all(made.notes);
}

// A hole too narrow for the kerf in an island is not cut and stays steel: the
// island is cut whole, wider than the kerf, though the frame round that hole
// would be burnt away. So it is when the hole crosses the island's end by a
// hair (artwork's inner line drawn a little long), which the union of the
// steel opens into the window's scrap as a notch. The notes say what the cut
// file does: the island falls out, and its kerf eats into the wall closer
// than the kerf to it.
TEST_F(DrawnCutsTest, AnIslandRoundAHoleTooNarrowToCutIsCutWholeAndNamedSo) {
    struct Case {
        const char* name;
        double slit_width;  // the island ends at 2.98
    };
    const Case cases[] = {
        {"the hole inside the island", 1.9},
        {"the hole crossing the island's end", 1.933},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.clear();
        const geom::EntityPtr island = rect_size(1.02, 1.02, 1.96, 0.12);
        draw({rect_size(0, 0, 4, 3), rect_size(1, 1, 2, 0.16), island, rect_size(1.05, 1.06, c.slit_width, 0.04)});
        const GCodeText made = exported();
        const Interpreted run = test_support::interpret(made.text);
        EXPECT_EQ(run.cuts.size(), 3u) << "the plate, the hole and the island";
        EXPECT_EQ(cut_side(run, square(1.02, 1.02, 1.96, 0.12)), "outside");
        EXPECT_EQ(geom::classify_cuts(doc.export_entities(), {}, KERF).at({island->id, 0}), "outside");
        EXPECT_TRUE(has_note(made.notes, "RED: Island will FALL OUT: 1.96\" x 0.12\" at (2.00, 1.08)"))
            << all(made.notes);
        EXPECT_TRUE(has_note(made.notes, "Island 1.96\" x 0.12\" at (2.00, 1.08) and part 1 are 0.020\" apart"))
            << all(made.notes);
        EXPECT_FALSE(has_note(made.notes, "burns it away")) << all(made.notes);
    }
}

// A hole with an island the drawing joins to it (crossing it by a hair, or
// touching it) closer than the kerf all round. Artwork drawing a hole twice,
// the second a hair inside the first: the hole's ring would run through the
// island and the island's through the plate, each pierced in the other's
// steel, so neither is cut and the scrap is named lost. An island the kerf
// burns away gets no cut of its own: the hole's one pass cuts the slot round
// it and burns it, gouging no steel that is kept.
TEST_F(DrawnCutsTest, AHoleWithAnIslandJoinedToItCloserThanTheKerfAllRoundIsCutOnlyInOneCleanPass) {
    struct Case {
        const char* name;
        double hole_height;    // of the hole from (1, 1), 2 wide
        std::vector<Pt> island;
        std::size_t cuts;      // the plate's, and the hole's when cut
        std::vector<std::string> notes;
    };
    const std::vector<Case> cases = {
        {"a copy crossing it",
         0.4,
         {{1.01, 1.01}, {2.99, 1.01}, {2.99, 1.39}, {2.1, 1.39}, {2.0, 1.402}, {1.9, 1.39}, {1.01, 1.39}},
         1,
         {"Hole/slot in part 1 2.00\" x 0.40\" at (2.00, 1.20) is narrower than the kerf 0.060\" - cannot be cut, "
          "will be lost.",
          "stays joined to the steel (lost) at 2.00\" x 0.40\" at (2.00, 1.20)"}},
        {"a sliver the kerf burns away touching it",
         0.1,
         {{1.02, 1.03}, {2.98, 1.03}, {2.98, 1.07}, {1.02, 1.07}, {1.02, 1.05}, {1.0, 1.05}},
         2,
         {"Island 1.98\" x 0.04\" at (1.99, 1.05) is narrower than the kerf",
          "Hole/slot in part 1 2.00\" x 0.10\" at (2.00, 1.05) is narrower than the kerf 0.060\" - it is cut, but "
          "comes out wider than drawn."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.clear();
        const geom::EntityPtr hole = rect_size(1, 1, 2, c.hole_height);
        const geom::EntityPtr island = std::make_shared<geom::Poly>(c.island, std::nullopt, true, "CUT");
        draw({rect_size(0, 0, 4, 3), hole, island});
        const geom::SideMap sides = geom::classify_cuts(doc.export_entities(), {}, KERF);
        const GCodeText made = exported();
        const Interpreted run = test_support::interpret(made.text);
        ASSERT_EQ(run.cuts.size(), c.cuts) << all(made.notes);
        EXPECT_EQ(cut_side(run, square(0, 0, 4, 3)), "outside");
        if (c.cuts == 2) {
            EXPECT_EQ(cut_side(run, square(1, 1, 2, c.hole_height)), "inside");
        }
        const geos::Geometry plate = geos::difference(square(0, 0, 4, 3), square(1, 1, 2, c.hole_height));
        for (const auto& cut : run.cuts) {
            const geos::Geometry kerf = geos::buffer(geos::line_string(cut.polyline()), KERF / 2);
            EXPECT_LT(geos::intersection(kerf, plate).area(), 1e-6) << "a kerf eats the plate";
        }
        for (const std::string& note : c.notes) EXPECT_TRUE(has_note(made.notes, note)) << all(made.notes);
        EXPECT_EQ(sides.count({hole->id, 0}), c.cuts - 1) << "the screen and the cut file differ on the hole";
        EXPECT_EQ(sides.count({island->id, 0}), 0u) << "the screen cuts the island the cut file leaves";
    }
}

// So is a part narrower than the kerf standing closer than the kerf to
// another part: its cut would pierce and run within a kerf of that steel.
// On its own, it is cut.
TEST_F(DrawnCutsTest, APartTheKerfBurnsAwaySparesTheSteelBesideIt) {
    struct Case {
        const char* name;
        double y;  // of the strip's lower edge; the plate's top edge is at 3
        std::size_t cuts;
    };
    const std::vector<Case> cases = {{"beside the plate", 3.03, 1}, {"on its own", 3.5, 2}};
    const geos::Geometry plate = square(0, 0, 4, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.clear();
        const geom::EntityPtr strip = rect_size(1.6, c.y, 0.2, 0.014);
        draw({rect_size(0, 0, 4, 3), strip});
        EXPECT_EQ(geom::classify_cuts(doc.export_entities(), {}, KERF).count({strip->id, 0}), c.cuts - 1);
        const GCodeText made = exported();
        const Interpreted run = test_support::interpret(made.text);
        EXPECT_EQ(run.cuts.size(), c.cuts);
        for (const test_support::Cut& cut : run.cuts) {
            const geos::Geometry kerf = geos::buffer(geos::line_string(cut.polyline()), KERF / 2);
            EXPECT_LT(geos::intersection(kerf, plate).area(), 1e-6) << "a kerf eats the plate";
            EXPECT_GE(geos::distance(plate, geos::point(cut.pierce)), KERF - 1e-3) << "a pierce by the plate";
        }
        EXPECT_TRUE(has_note(made.notes, "is narrower than the kerf 0.060\" (0.20\" x 0.01\"")) << all(made.notes);
    }
}

// A hole too narrow for the kerf is not cut, so its steel stays: a part
// burnt away beside it is beside steel, and the cut file leaves it out as
// the screen does, though the plate's outline runs round the hole at the
// plate's edge, farther than the kerf from the part.
TEST_F(DrawnCutsTest, APartBesideAnUncutHoleIsBesideSteel) {
    const geom::EntityPtr notch = rect_size(1.5, 2.95, 0.5, 0.05), strip = rect_size(1.6, 3.03, 0.2, 0.014);
    draw({rect_size(0, 0, 4, 3), notch, strip});
    const geom::SideMap sides = geom::classify_cuts(doc.export_entities(), {}, KERF);
    EXPECT_EQ(sides.count({notch->id, 0}), 0u);
    EXPECT_EQ(sides.count({strip->id, 0}), 0u);
    const GCodeText made = exported();
    const Interpreted run = test_support::interpret(made.text);
    ASSERT_EQ(run.cuts.size(), 1u) << "only the plate is cut";
    EXPECT_EQ(cut_side(run, square(0, 0, 4, 3)), "outside");
}

// Artwork often draws a filled circle twice, once closed through its centre:
// out to the middle and back where it closes. The spur bounds nothing, so the
// two are one contour, and a washer drawn so is cut as one: its rim outside,
// its bore inside, no copy cut as a hole inside its twin.
TEST_F(DrawnCutsTest, ACopyRunToItsCentreAndBackIsTheSameOutline) {
    const Pt centre{2, 2};
    std::vector<geom::EntityPtr> drawing;
    for (const double r : {1.0, 0.6}) {
        std::vector<Pt> ring = test_support::circle_ring(centre, r, 64);
        // The arc's end lands a hair off its start, as artwork's curves do.
        std::vector<Pt> through_centre = ring;
        through_centre.push_back({ring.front().x, ring.front().y + 1e-6});
        through_centre.push_back(centre);
        drawing.push_back(std::make_shared<geom::Poly>(through_centre, std::nullopt, true, "CUT"));
        drawing.push_back(std::make_shared<geom::Poly>(ring, std::nullopt, true, "CUT"));
    }
    draw(drawing);
    const Interpreted run = test_support::interpret(exported().text);
    EXPECT_EQ(run.cuts.size(), 2U);
    EXPECT_EQ(cut_side(run, disc(2, 2, 1.0)), "outside");
    EXPECT_EQ(cut_side(run, disc(2, 2, 0.6)), "inside");
    const geos::Geometry steel = geos::difference(disc(2, 2, 0.99), disc(2, 2, 0.61));
    for (const test_support::Cut& cut : run.cuts)
        EXPECT_LT(geos::intersection(geos::buffer(geos::line_string(cut.polyline()), KERF / 2), steel).area(), 1e-6)
            << "a kerf eats the washer";
}

// A speck, a closed shape smaller than the engine cuts, is left out by every
// output alike: no side in the drawing's sides (which the screen paints) or
// in the DXF, no part or hole in Part Info (and so in the Quote), no cut in
// the G-code, and the notes name it.
TEST_F(DrawnCutsTest, SpecksAreLeftOutOfEveryOutputAndNamed) {
    const geom::EntityPtr plate = rect_size(0, 0, 4, 3), hole = circle_radius({3, 1.5}, 0.25);
    const geom::EntityPtr speck_hole = rect_size(1, 1, 0.008, 0.008), speck_part = circle_radius({6, 1}, 0.004);
    const geom::EntityPtr speck_set = with(rect_size(1, 2, 0.008, 0.008), "outside");
    const std::vector<geom::EntityPtr> specks{speck_hole, speck_part, speck_set};
    draw({plate, hole, speck_hole, speck_part, speck_set});

    const geom::SideMap sides = geom::classify_cuts(doc.export_entities());
    for (const geom::EntityPtr& e : doc.export_entities()) {
        const bool speck =
            std::any_of(specks.begin(), specks.end(), [&e](const geom::EntityPtr& s) { return s->id == e->id; });
        EXPECT_EQ(sides.contains({e->id, 0}), !speck) << e->id;
    }
    EXPECT_EQ(layers_written(sides), (std::map<std::string, int>{{"CUT", 3}, {"INSIDE", 1}, {"OUTSIDE", 1}}));

    const generators::parts::PartInfo info = generators::parts::part_info(doc.export_entities());
    EXPECT_EQ(info.parts, 1);
    EXPECT_EQ(info.holes, 1);
    EXPECT_EQ(info.pierces, 2);

    const GCodeText made = exported();
    const Interpreted run = test_support::interpret(made.text);
    EXPECT_EQ(run.cuts.size(), 2U) << "only the plate and its hole are cut";
    EXPECT_EQ(cut_side(run, disc(3, 1.5, 0.25)), "inside");
    for (const char* named : {"Closed shape in part 1 0.01\" x 0.01\" at (1.00, 1.00) is too small",
                              "Closed shape 0.01\" x 0.01\" at (6.00, 1.00) is too small",
                              "Closed shape in part 1 0.01\" x 0.01\" at (1.00, 2.00) is too small"})
        EXPECT_TRUE(has_note(made.notes, named)) << named << "\n" << all(made.notes);
    // The notes name no more than the specks: nothing the drawing cuts.
    const auto speck_note = [](const std::string& n) {
        return n.find("is too small for the kerf") != std::string::npos;
    };
    EXPECT_EQ(std::count_if(made.notes.begin(), made.notes.end(), speck_note), 3) << all(made.notes);
}

// A stroke drawn twice, on top of itself, meets its copy at both ends but
// closes nothing: it is cut once on its line, its copy left out as a copy,
// whichever way each was drawn, on screen, in the DXF, in Part Info and in
// the cut. A circle drawn as two half circles meets itself the same way,
// and is a hole.
TEST_F(DrawnCutsTest, AStrokeDrawnTwiceIsCutOnceOnItsLine) {
    constexpr double PI = std::numbers::pi;
    const geom::EntityPtr stroke = loose_line({1, 1}, {3, 1}), copy = loose_line({1, 1}, {3, 1});
    const geom::EntityPtr there = loose_line({1, 2}, {3, 2}), back = loose_line({3, 2}, {1, 2});
    const geom::EntityPtr upper = with(std::make_shared<geom::Arc>(geom::Pt{6, 1.5}, 0.5, 0.0, PI), "auto");
    const geom::EntityPtr lower = with(std::make_shared<geom::Arc>(geom::Pt{6, 1.5}, 0.5, PI, 2 * PI), "auto");
    draw({rect_size(0, 0, 8, 3), stroke, copy, there, back, upper, lower});

    const geom::SideMap sides = geom::classify_cuts(doc.export_entities());
    for (const geom::EntityPtr& line : {stroke, copy, there, back}) EXPECT_EQ(sides.at({line->id, 0}), "online");
    EXPECT_EQ(sides.at({upper->id, 0}), "inside");
    EXPECT_EQ(layers_written(sides), (std::map<std::string, int>{{"INSIDE", 2}, {"ONLINE", 4}, {"OUTSIDE", 1}}));
    const generators::parts::PartInfo info = generators::parts::part_info(doc.export_entities());
    EXPECT_EQ(info.holes, 1);
    EXPECT_EQ(info.pierces, 4) << "the plate, the hole and each stroke once";

    const GCodeText made = exported();
    const Interpreted run = test_support::interpret(made.text);
    for (const double y : {1.0, 2.0}) {
        std::vector<std::vector<Pt>> cuts;
        for (const test_support::Cut& cut : run.cuts) {
            const std::vector<Pt> pts = cut.polyline();
            if (std::all_of(pts.begin(), pts.end(), [y](Pt p) { return std::fabs(p.y - y) < 1e-6; }))
                cuts.push_back(pts);
        }
        ASSERT_EQ(cuts.size(), 1U) << "the stroke at y " << y << "\n" << all(made.notes);
        EXPECT_EQ(cuts.front().size(), 2U) << "run along once, not there and back, at y " << y;
        EXPECT_NEAR(std::fabs(cuts.front().back().x - cuts.front().front().x), 2.0, 1e-6);
    }
    EXPECT_EQ(cut_side(run, disc(6, 1.5, 0.5)), "inside");
    EXPECT_TRUE(has_note(made.notes, "2 duplicate (stacked) contours removed.")) << all(made.notes);
    EXPECT_FALSE(has_note(made.notes, "too small for the kerf")) << all(made.notes);
}

// A circle at the speck limit is a speck to every output or to none: its
// side on screen, Part Info and the G-code (where a hole that small is too
// narrow for the kerf, and so no hole to Part Info with the kerf, and a part
// that small burns away) give one answer, as a hole in a plate and as a part
// on its own.
TEST_F(DrawnCutsTest, CirclesAtTheSpeckLimitGetOneAnswer) {
    struct Case {
        double share;  // of least_cut_area, the circle's area
        bool speck;
    };
    const std::vector<Case> cases = {{0.95, true}, {1.05, false}, {1.2, false}, {1.45, false}, {1.7, false}};
    for (const Case& c : cases)
        for (const bool hole : {true, false}) {
            SCOPED_TRACE(std::to_string(c.share) + (hole ? " hole" : " part"));
            const double r = std::sqrt(c.share * geom::least_cut_area() / std::numbers::pi);
            const geom::EntityPtr circle = circle_radius({hole ? 2.0 : 6.0, 1.5}, r);
            doc.clear();
            draw({rect_size(0, 0, 4, 3), circle});

            const geom::SideMap sides = geom::classify_cuts(doc.export_entities());
            EXPECT_EQ(sides.contains({circle->id, 0}), !c.speck);
            const generators::parts::PartInfo info = generators::parts::part_info(doc.export_entities());
            EXPECT_EQ(info.parts, !c.speck && !hole ? 2 : 1);
            EXPECT_EQ(info.holes, !c.speck && hole ? 1 : 0);
            EXPECT_EQ(generators::parts::part_info(doc.export_entities(), KERF).holes, 0)
                << "with the kerf, a hole this small is too narrow to cut, as the G-code leaves it";

            const GCodeText made = exported();
            EXPECT_EQ(test_support::interpret(made.text).cuts.size(), !c.speck && !hole ? 2U : 1U);
            const std::string told = c.speck ? "is too small for the kerf"
                                     : hole  ? "Hole/slot in part 1 0.01\" x 0.01\" at (2.00, 1.50) is narrower"
                                             : "Entire part 2 is narrower than the kerf";
            EXPECT_TRUE(has_note(made.notes, told)) << all(made.notes);
        }
}

// The engine takes the drawing's answer on what is a speck, however it
// would measure the shape itself: a square just over the limit whose corner
// is clipped by less than the engine's point spacing is a part to the
// screen, to Part Info and to the G-code alike, and the same square just
// under the limit is a speck to all of them.
TEST_F(DrawnCutsTest, TheEngineTakesTheDrawingsSpecks) {
    for (const double side : {0.01015, 0.0099}) {
        SCOPED_TRACE(side);
        const geom::EntityPtr square =
            line({{6, 1.0007}, {6.0007, 1}, {6 + side, 1}, {6 + side, 1 + side}, {6, 1 + side}, {6, 1.0007}}, "CUT");
        const bool speck = side < 0.01;
        doc.clear();
        draw({rect_size(0, 0, 4, 3), square});
        EXPECT_EQ(geom::classify_cuts(doc.export_entities()).contains({square->id, 0}), !speck);
        EXPECT_EQ(generators::parts::part_info(doc.export_entities()).parts, speck ? 1 : 2);
        const GCodeText made = exported();
        EXPECT_EQ(test_support::interpret(made.text).cuts.size(), speck ? 1U : 2U);
        EXPECT_TRUE(has_note(made.notes, speck ? "Closed shape 0.01\" x 0.01\" at (6.00, 1.00) is too small"
                                               : "Entire part 2 is narrower than the kerf"))
            << all(made.notes);
    }
}

// A 2 x 2 plate and a rim drawn as one outline, as artwork draws a
// highlight: run round the plate's edge, then back 0.02 in inside it, the two
// runs joined where they cross. The outline crosses itself, so it is cut
// whole or not at all: its band is narrower than the kerf, and it is left
// out of every output (the screen's sides, the DXF with sides, Part Info, the
// cut file and the Cut Check), named once as lost, and the plate is cut
// whole, whichever of the two was drawn first.
TEST_F(DrawnCutsTest, ARimNarrowerThanTheKerfCrossingItselfIsLeftOutWhole) {
    const std::vector<Pt> rim = {{0, 0.99},    {0, 0},       {2, 0},       {2, 2},       {0, 2},       {0, 1.01},
                                 {0.02, 0.99}, {0.02, 0.02}, {1.98, 0.02}, {1.98, 1.98}, {0.02, 1.98}, {0.02, 1.01}};
    for (const bool rim_first : {false, true}) {
        SCOPED_TRACE(rim_first ? "the rim drawn first" : "the plate drawn first");
        const geom::EntityPtr plate = rect_size(0, 0, 2, 2);
        const geom::EntityPtr band = std::make_shared<geom::Poly>(rim, std::nullopt, true, "CUT");
        doc.clear();
        draw(rim_first ? std::vector<geom::EntityPtr>{band, plate} : std::vector<geom::EntityPtr>{plate, band});

        const geom::SideMap sides = geom::classify_cuts(doc.export_entities(), {}, KERF);
        EXPECT_EQ(sides.at({plate->id, 0}), "outside");
        EXPECT_FALSE(sides.contains({band->id, 0}));
        EXPECT_EQ(layers_written(sides), (std::map<std::string, int>{{"CUT", 1}, {"OUTSIDE", 1}}));
        const generators::parts::PartInfo info = generators::parts::part_info(doc.export_entities(), KERF);
        EXPECT_EQ(info.parts, 1);
        EXPECT_EQ(info.holes, 0);

        const GCodeText made = exported();
        const Interpreted run = test_support::interpret(made.text);
        EXPECT_EQ(run.cuts.size(), 1U) << all(made.notes);
        EXPECT_EQ(cut_side(run, square(0, 0, 2, 2)), "outside");
        EXPECT_FALSE(torch_near(run, {0.1, 1.5})) << "a cut round the rim's inner square";
        const std::string named =
            "YELLOW: Hole/slot in part 1 2.00\" x 2.00\" at (1.00, 1.00) is narrower than the kerf 0.060\" - cannot "
            "be cut, will be lost.";
        EXPECT_TRUE(has_note(made.notes, named)) << all(made.notes);
        EXPECT_FALSE(has_note(made.notes, "RED")) << all(made.notes);
        EXPECT_FALSE(has_note(made.notes, "duplicate")) << all(made.notes);

        std::vector<std::string> notes;
        const std::shared_ptr<torvex::check::Analysis> check =
            check_for_cutting(doc.export_entities(), doc.layers, export_request(), notes);
        EXPECT_NEAR(check->material.area(), 4.0, 1e-9) << "the Cut Check's plate is whole";
        EXPECT_EQ(check->verdict(), "YELLOW");
    }
}

// Bolt holes drawn on layer 0 in a block inserted on layer OUTSIDE take the
// side of that layer: they are cut outside as asked, and the notes say that
// they come out a kerf larger.
TEST_F(DrawnCutsTest, HolesCutOutsideByTheirBlocksLayerAreToldOf) {
    // A 6 x 4 plate and the block reference, as a CAD program writes them.
    const std::string file =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nBOLTS\n70\n0\n10\n0\n20\n0\n"
        "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n0.25\n0\nCIRCLE\n8\n0\n10\n2\n20\n0\n40\n0.25\n"
        "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nLWPOLYLINE\n8\nCUT\n90\n4\n70\n1\n10\n0\n20\n0\n10\n6\n20\n0\n10\n6\n20\n4\n10\n0\n20\n4\n"
        "0\nINSERT\n8\nOUTSIDE\n2\nBOLTS\n10\n2\n20\n2\n0\nENDSEC\n0\nEOF\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bolts.dxf"));
    std::ofstream(path.toStdString()) << file;
    draw(files::import_dxf(path).entities);

    const GCodeText made = exported();
    EXPECT_EQ(cut_side(test_support::interpret(made.text), disc(2, 2, 0.25)), "outside");
    for (const char* at : {"(2.00, 2.00)", "(4.00, 2.00)"})
        EXPECT_TRUE(has_note(made.notes, std::string("YELLOW: Hole 0.50\" x 0.50\" at ") + at +
                                             " is set to be cut on its outside - it comes out a kerf (0.060\") larger "
                                             "than drawn."))
            << all(made.notes);
}

TEST_F(DrawnCutsTest, AJobBiggerThanTheSheetIsToldOf) {
    // The sheet of Settings: 48 x 96.
    draw({rect_size(0, 0, 92, 64)});
    GCodeChoices choices;
    PlanRequest request;
    request.sides = geom::classify_cuts(doc.export_entities());
    const GCodeText big = make_text(doc, choices, request);
    EXPECT_TRUE(has_note(big.notes,
                         "WARNING: the job does not fit the sheet: it spans X 0.50 to 92.50, Y 0.50 to "
                         "64.50 in (92.00 x 64.00 in), the sheet set in Settings is 48 x 96 in."))
        << all(big.notes);

    doc.clear();
    draw({rect_size(0, 0, 40, 90)});
    request.sides = geom::classify_cuts(doc.export_entities());
    EXPECT_FALSE(has_note(make_text(doc, choices, request).notes, "does not fit")) << "it fits";
}

}  // namespace
}  // namespace zorncad::cam::test
