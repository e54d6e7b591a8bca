// DXF export: units, layers and cut sides, polylines, texts and dimensions.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <set>
#include <nlohmann/json.hpp>

#include "../../dxf/python_oracle.h"
#include "base/errors.h"
#include "dxf/reader.h"
#include "geom/entities/entity_text.h"
#include "zorncad/annotate/dim.h"
#include "zorncad/files/dxf_contour_writer.h"
#include "zorncad/files/dxf_export.h"
#include "geom/core/paths.h"
#include "geom/entities/drill.h"
#include "geom/entities/entity_kinds.h"

namespace {

using namespace zorncad;
using files::DxfExportOptions;
using geom::Pt;

// The number that export_dxf returned, next to the file as read back.
struct Exported {
    int count = 0;
    dxf::Document doc;
};

// Exports to a temporary file and reads it again, so the tests check what is in the file rather
// than what the writer holds in memory. The file is gone once this returns; the parsed document
// stays.
Exported run(const std::vector<geom::EntityPtr>& entities, const DxfExportOptions& options = {},
             const document::LayerTable& layers = document::default_layer_table()) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.dxf");
    Exported out;
    out.count = files::export_dxf(path, entities, layers, options);
    out.doc = dxf::read_file(path.toStdString());
    return out;
}

// Expects an LWPOLYLINE, as the pointer is used unchecked. The vertices are returned as a copy, so
// the result outlives a document that is itself a temporary, as in
// vertices(run(...).doc.modelspace()[0]).
std::vector<dxf::LwVertex> vertices(const dxf::Entity& e) { return e.get<dxf::LwPolylineData>()->vertices; }

TEST(DxfExport, UnitsScaleCoordinatesExactly) {
    const auto line = std::make_shared<geom::Line>(Pt{1, 2}, Pt{3.5, 0.1}, "CUT");
    // The end of 7.0 radians is about 401.07 degrees, more than a full turn, so reducing the angle
    // would show in the file.
    const auto arc = std::make_shared<geom::Arc>(Pt{1, 1}, 2, -M_PI / 2, 7.0, "CUT");
    const auto dim = std::make_shared<annotate::Dim>("horizontal", Pt{0, 0}, Pt{2, 0}, Pt{1, 1});

    const Exported inches = run({line, arc, dim});
    EXPECT_EQ(inches.count, 3);
    // In DXF, $INSUNITS is 1 for inches and 4 for millimetres, and $MEASUREMENT is 0 for imperial
    // and 1 for metric.
    EXPECT_EQ(inches.doc.header_int("$INSUNITS"), 1);
    EXPECT_EQ(inches.doc.header_int("$MEASUREMENT"), 0);
    EXPECT_EQ(inches.doc.modelspace()[0].get<dxf::LineData>()->end, (dxf::Vec3{3.5, 0.1, 0}));
    const auto* a = inches.doc.modelspace()[1].get<dxf::ArcData>();
    EXPECT_EQ(a->start_angle, -90.0);
    EXPECT_EQ(a->end_angle, 7.0 * (180.0 / 3.141592653589793));  // not reduced into 0..360
    // The label is the last thing written for the dimension, and the dimension is the last entity,
    // so back() finds it.
    const dxf::Entity& label = inches.doc.modelspace().back();
    EXPECT_EQ(label.get<dxf::TextData>()->text, "2.000");
    EXPECT_EQ(label.get<dxf::TextData>()->height, 0.15);
    EXPECT_EQ(label.layer, "DIMS");

    DxfExportOptions mm;
    mm.units = "mm";
    const Exported millimetres = run({line, arc, dim}, mm);
    EXPECT_EQ(millimetres.count, 3);  // the dimension's lines are not counted
    EXPECT_EQ(millimetres.doc.header_int("$INSUNITS"), 4);
    EXPECT_EQ(millimetres.doc.header_int("$MEASUREMENT"), 1);
    // The start (1, 2) times 25.4 is (25.4, 50.8). The comparison is exact, so rounding of the
    // coordinates on the way to the file would fail it.
    EXPECT_EQ(millimetres.doc.modelspace()[0].get<dxf::LineData>()->start, (dxf::Vec3{25.4, 50.8, 0}));
    EXPECT_EQ(millimetres.doc.modelspace()[1].get<dxf::ArcData>()->radius, 50.8);
    EXPECT_EQ(millimetres.doc.modelspace()[1].get<dxf::ArcData>()->start_angle, -90.0);
    const auto* mm_label = millimetres.doc.modelspace().back().get<dxf::TextData>();
    // The measured 2 inches become 50.8 mm, shown with two decimals where inches have three.
    EXPECT_EQ(mm_label->text, "50.80");
    // 0.15 times 25.4 is 3.81 up to rounding in floating point, hence the tolerance.
    EXPECT_NEAR(mm_label->height, 3.81, 1e-12);
    // For a DXF TEXT these mean centred horizontally and aligned to the bottom vertically.
    EXPECT_EQ(mm_label->halign, 1);
    EXPECT_EQ(mm_label->valign, 1);
    // Line, arc and label make three entities, so more than four means that the dimension added at
    // least two others.
    EXPECT_GT(millimetres.doc.modelspace().size(), 4u);  // LINEs of the dimension

    QTemporaryDir dir;
    DxfExportOptions cm;
    cm.units = "cm";
    // An unknown unit is refused before a file is created, as the next check shows.
    EXPECT_THROW(files::export_dxf(dir.filePath("x.dxf"), {line}, document::default_layer_table(), cm), base::KeyError);
    EXPECT_FALSE(QFile::exists(dir.filePath("x.dxf")));
}

TEST(DxfExport, LayersAndCutSides) {
    document::LayerTable layers = document::default_layer_table();
    // The drawing has a layer with the name of a side already. Its colour must survive, although
    // side_colors gives "inside" another one.
    layers.set("INSIDE", {"#123456", true, false, true});
    layers.set("Odd", {"red", true, false, true});
    auto outer = std::make_shared<geom::Circle>(Pt{0, 0}, 2, "CUT");
    auto hole = std::make_shared<geom::Circle>(Pt{0, 0}, 1, "CUT");
    auto mark = std::make_shared<geom::Line>(Pt{0, 0}, Pt{1, 0}, "mark_text");
    auto drill = std::make_shared<geom::Circle>(Pt{0, 0}, 0.1, "Drill");
    auto plain = std::make_shared<geom::Line>(Pt{0, 0}, Pt{1, 1}, "CUT");
    const std::vector<geom::EntityPtr> ents{outer, hole, mark, drill, plain};

    // Without sides the paths stay on the layers of the drawing, no side layer is added, and
    // colours are left to the layer.
    const Exported no_sides = run(ents, {}, layers);
    EXPECT_FALSE(no_sides.doc.has_layer("OUTSIDE"));
    EXPECT_EQ(no_sides.doc.modelspace()[0].layer, "CUT");
    EXPECT_EQ(no_sides.doc.modelspace()[0].color, dxf::COLOR_BY_LAYER);
    EXPECT_EQ(no_sides.doc.find_layer("CUT")->color, 30);      // nearest to #ffb23f
    EXPECT_FALSE(no_sides.doc.find_layer("CUT")->true_color);  // R2000 has no true colour
    EXPECT_EQ(no_sides.doc.find_layer("Odd")->color, 7);       // malformed colour: the writer's default

    DxfExportOptions with_sides;
    with_sides.version = "R2018";
    // A side is addressed by entity id and path index. The entity plain has no entry and therefore
    // stays on CUT.
    with_sides.sides = geom::SideMap{
        {{outer->id, 0}, "outside"}, {{hole->id, 0}, "inside"}, {{mark->id, 0}, "online"}, {{drill->id, 0}, "inside"}};
    with_sides.side_colors = std::map<std::string, std::string>{{"inside", "#ff0000"}, {"outside", "#0000ff"}};
    const Exported sided = run(ents, with_sides, layers);
    const auto& ms = sided.doc.modelspace();
    EXPECT_EQ(ms[0].layer, "OUTSIDE");
    // Entities on a side layer carry a colour index of their own: 5 is the blue given for
    // "outside", 1 the red given for "inside".
    EXPECT_EQ(ms[0].color, 5);
    EXPECT_EQ(ms[1].layer, "INSIDE");
    EXPECT_EQ(ms[1].color, 1);
    EXPECT_EQ(ms[2].layer, "mark_text");  // marking and drill layers keep theirs
    EXPECT_EQ(ms[2].color, dxf::COLOR_BY_LAYER);
    EXPECT_EQ(ms[3].layer, "Drill (2)");  // not the drawing's layer DRILL, which DXF would take it for
    EXPECT_EQ(ms[4].layer, "CUT");
    EXPECT_EQ(sided.doc.find_layer("CUT")->true_color, (dxf::Rgb{0xff, 0xb2, 0x3f}));
    EXPECT_EQ(sided.doc.find_layer("INSIDE")->true_color, (dxf::Rgb{0x12, 0x34, 0x56}));  // the drawing's own layer
    EXPECT_EQ(sided.doc.find_layer("OUTSIDE")->color, 5);
    EXPECT_EQ(sided.doc.find_layer("OUTSIDE")->true_color, (dxf::Rgb{0, 0, 255}));
    // The layer exists although no path lands on it: the one path with the side "online" is on a
    // marking layer and stays there.
    EXPECT_EQ(sided.doc.find_layer("ONLINE")->color, 3);
    EXPECT_EQ(sided.doc.find_layer("ONLINE")->true_color, (dxf::Rgb{255, 255, 255}));  // not in side_colors

    DxfExportOptions unknown_side;
    // "auto" is a cut setting and not a side with a layer, so the export throws instead of picking
    // one.
    unknown_side.sides = geom::SideMap{{{plain->id, 0}, "auto"}};
    QTemporaryDir dir;
    EXPECT_THROW(files::export_dxf(dir.filePath("x.dxf"), ents, layers, unknown_side), base::KeyError);
}

TEST(DxfExport, PolylinesAreRefittedOnlyWhenStraightAndLong) {
    std::vector<Pt> arc_points;
    // Neighbouring points are 0.05 radians apart on a circle of radius 1, which puts the middle of
    // a chord 1 - cos(0.025), about 0.0003, off the circle.
    for (int i = 0; i < 7; ++i)
        arc_points.push_back({std::cos(i * 0.05), std::sin(i * 0.05)});  // chords within 0.0005 of the circle
    const auto seven = std::make_shared<geom::Poly>(arc_points, std::nullopt, false, "CUT");
    // The same curve with one point less falls below the length at which refitting starts, so its
    // six vertices must be written as they are.
    const auto six = std::make_shared<geom::Poly>(std::vector<Pt>(arc_points.begin(), arc_points.begin() + 6),
                                                  std::nullopt, false, "CUT");
    std::vector<double> one_bulge(7, 0.0);
    // One bulge is enough to mark the polyline as holding arcs already, and then it is kept vertex
    // for vertex.
    one_bulge[2] = 0.2;
    const auto bulged = std::make_shared<geom::Poly>(arc_points, one_bulge, false, "CUT");

    const Exported fitted = run({seven, six, bulged});
    EXPECT_EQ(fitted.count, 3);
    const auto refit = vertices(fitted.doc.modelspace()[0]);
    EXPECT_LT(refit.size(), 7u);
    // A single arc over all six chords turns 0.3 radians and has a bulge of tan(0.075), about
    // 0.075, well above this bound.
    EXPECT_GT(std::fabs(refit[0].bulge), 0.01);
    EXPECT_EQ(vertices(fitted.doc.modelspace()[1]).size(), 6u);
    const auto kept = vertices(fitted.doc.modelspace()[2]);
    ASSERT_EQ(kept.size(), 7u);
    EXPECT_EQ(kept[2].bulge, 0.2);

    DxfExportOptions chords;
    chords.flatten = 0.001;
    const auto chord_poly = vertices(run({bulged}, chords).doc.modelspace()[0]);
    // The segment with bulge 0.2 is replaced by several chords, which adds vertices to the
    // original seven.
    EXPECT_GT(chord_poly.size(), 7u);
    for (const auto& v : chord_poly) EXPECT_EQ(v.bulge, 0.0);
}

// Flattened, circles and arcs are the chords the drawing measures them by; a
// drill mark stays the circle it is drilled by.
TEST(DxfExport, FlattenedCurvesAreTheDrawingsChords) {
    DxfExportOptions chords;
    chords.flatten = 0.001;
    const auto circle = std::make_shared<geom::Circle>(Pt{0, 0}, 0.01, "CUT");
    const auto arc = std::make_shared<geom::Arc>(Pt{0, 0}, 1, 0, 1, "CUT");
    // The drill mark is exported under the same flatten setting as the other two, so its CIRCLE
    // shows that the exception depends on the entity and not on the options.
    const Exported flat = run({circle, arc, geom::drill_mark({3, 3}, 0.25)}, chords);
    std::string types;
    for (const auto& e : flat.doc.modelspace()) types += e.type + " ";
    EXPECT_EQ(types, "LWPOLYLINE LWPOLYLINE CIRCLE ");
    const auto ring = vertices(flat.doc.modelspace()[0]);
    const std::vector<Pt> measured = geom::flatten_segs(circle->paths()[0].segs, 0.001);
    // The measured points repeat the start at the end, the written ring does not, so it has one
    // vertex less.
    ASSERT_EQ(ring.size() + 1, measured.size());  // the closed flag draws the closing chord
    for (std::size_t i = 0; i < ring.size(); ++i) EXPECT_EQ((Pt{ring[i].x, ring[i].y}), measured[i]);
}

TEST(DxfExport, ExplodedEntitiesAndCounts) {
    DxfExportOptions exploded;
    exploded.explode = true;
    const auto line = std::make_shared<geom::Line>(Pt{0, 0}, Pt{1, 0}, "CUT");
    const auto circle = std::make_shared<geom::Circle>(Pt{0, 0}, 1, "CUT");
    const auto arc = std::make_shared<geom::Arc>(Pt{0, 0}, 1, 0, 1, "CUT");
    // Three lines and one arc, closed.
    const auto poly = std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {2, 0}, {2, 2}, {0, 2}},
                                                   std::vector<double>{0, 0, 0, 0.5}, true, "CUT");
    const Exported out = run({line, circle, arc, poly}, exploded);
    // Exploded, the polyline counts with its four pieces: 1 + 1 + 1 + 4 = 7.
    EXPECT_EQ(out.count, 7);
    std::string types;
    for (const auto& e : out.doc.modelspace()) types += e.type + " ";
    EXPECT_EQ(types, "LINE CIRCLE ARC LINE LINE LINE ARC ");
    // An empty drawing is no error: the file is written, can be read again and counts nothing.
    EXPECT_EQ(run({}).count, 0);
}

// Replaces the global text builder for as long as the object lives, so tests with texts need no
// font. Declare it before the first use of a text's outlines; the destructor takes the builder out
// again, so later tests do not see it.
struct FakeTextBuilder {
    FakeTextBuilder() {
        geom::set_text_builder([](const geom::Record&) {
            // A square, a two-point ring that encloses nothing and a triangle, at the indices 0, 1
            // and 2.
            return geom::Rings{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{5, 5}, {6, 5}}, {{2, 0}, {3, 0}, {2.5, 1}}};
        });
    }
    ~FakeTextBuilder() { geom::set_text_builder({}); }
};

TEST(DxfExport, TextRingsAreContoursAddressedByTheirIndex) {
    FakeTextBuilder builder;
    const auto text = std::make_shared<geom::Text>(nullptr, std::nullopt, "CUT");
    DxfExportOptions options;
    // Index 2 means the triangle by its place in the builder's list. Skipping the two-point ring
    // must not shift it to 1, although the triangle is the second contour in the file.
    options.sides = geom::SideMap{{{text->id, 0}, "outside"}, {{text->id, 2}, "inside"}};
    const Exported out = run({text}, options);
    ASSERT_EQ(out.count, 2);  // the two-point ring is skipped
    EXPECT_EQ(out.doc.modelspace()[0].layer, "OUTSIDE");
    EXPECT_EQ(out.doc.modelspace()[1].layer, "INSIDE");
    EXPECT_TRUE(out.doc.modelspace()[1].get<dxf::LwPolylineData>()->closed);
}

// The sides of a drawing by position put each path on the layer its side map
// would: texts by their ring, entities sharing an id as the map shares them.
TEST(DxfExport, SidesByPositionAreWrittenAsTheSideMapWritesThem) {
    FakeTextBuilder builder;
    auto plate = std::make_shared<geom::Circle>(Pt{50, 50}, 20, "CUT");
    auto twin = std::make_shared<geom::Line>(Pt{0, 0}, Pt{1, 0}, "CUT");
    // Two entities now answer to the same key of id and path index 0, so the side map can hold
    // just one side for both.
    twin->id = plate->id;
    // Besides the shared id, the list has a circle nested in the plate, a line on a marking layer,
    // a text with a ring that is skipped, and a closed triangle whose legs are about 0.0001 long.
    const std::vector<geom::EntityPtr> ents{
        twin,
        plate,
        std::make_shared<geom::Circle>(Pt{50, 50}, 1, "CUT"),
        std::make_shared<geom::Line>(Pt{0, 0}, Pt{1, 0}, "MARK"),
        std::make_shared<geom::Text>(nullptr, std::nullopt, "CUT"),
        std::make_shared<geom::Poly>(std::vector<Pt>{{8, 8}, {8.0001, 8}, {8.0001, 8.0001}}, std::nullopt, true, "CUT")};
    const geom::PathClasses classes = geom::classify_paths(ents);
    DxfExportOptions by_key, by_position;
    // Both options come from the same classification, so a difference in the result can only come
    // from how the sides are looked up.
    by_key.sides = geom::side_map(ents, classes);
    by_position.path_sides.emplace(ents, classes);
    const dxf::Document keyed = files::dxf_document(ents, document::default_layer_table(), by_key);
    const dxf::Document placed = files::dxf_document(ents, document::default_layer_table(), by_position);
    // The loop indexes both lists by the same position, so their sizes have to match first.
    ASSERT_EQ(placed.modelspace().size(), keyed.modelspace().size());
    for (std::size_t i = 0; i < keyed.modelspace().size(); ++i) {
        EXPECT_EQ(placed.modelspace()[i].layer, keyed.modelspace()[i].layer) << i;
        EXPECT_EQ(placed.modelspace()[i].color, keyed.modelspace()[i].color) << i;
    }
    EXPECT_EQ(keyed.modelspace()[0].layer, "OUTSIDE");  // the plate's entry: the line shares its id
    // Entries 0 to 3 are the four entities before the text, each written as one, which makes the
    // text's first ring number 4.
    EXPECT_EQ(keyed.modelspace()[4].layer, "OUTSIDE");  // the text's first ring, inside no other
    EXPECT_EQ(keyed.modelspace()[2].layer, "INSIDE");
}

// Every version the export offers opens cleanly in an independent reader.
TEST(DxfExport, EveryVersionPassesEzdxfAudit) {
    FakeTextBuilder builder;
    const auto text = std::make_shared<geom::Text>(nullptr, std::nullopt, "CUT");
    const auto poly = std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {2, 0}, {2, 2}},
                                                   std::vector<double>{0, 0.5, 0}, true, "CUT");
    const std::vector<geom::EntityPtr> ents{std::make_shared<geom::Line>(Pt{0, 0}, Pt{1, 0}, "Other layer"),
                                            std::make_shared<geom::Circle>(Pt{0, 0}, 1, "DRILL"),
                                            std::make_shared<geom::Arc>(Pt{0, 0}, 1, 0, 1, "MARK"),
                                            poly,
                                            text,
                                            std::make_shared<annotate::Dim>("diameter", Pt{0, 0}, Pt{1, 0}, Pt{2, 2})};
    QTemporaryDir dir;
    // The script gathers one audit for each file, and Python is started once at the end for all of
    // them.
    std::string script = "import ezdxf\n";
    for (const char* version : {"R12", "R2000", "R2010", "R2018"}) {
        for (bool explode : {false, true}) {
            DxfExportOptions options;
            options.version = version;
            options.units = "mm";
            options.explode = explode;
            // Sides on the polyline and on the third ring of the text bring the added side layers
            // into every audited file.
            options.sides = geom::SideMap{{{poly->id, 0}, "outside"}, {{text->id, 2}, "inside"}};
            const QString path = dir.filePath(QString("%1_%2.dxf").arg(version).arg(explode));
            files::export_dxf(path, ents, document::default_layer_table(), options);
            // The path goes into a raw Python string. An audit without errors prints a count of 0
            // and an empty list.
            script += "a = ezdxf.readfile(r'" + path.toStdString() +
                      "').audit()\n"
                      "print(len(a.errors), [e.message for e in a.errors])\n";
        }
    }
    const QString script_path = dir.filePath("audit.py");
    QFile f(script_path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script.data(), static_cast<qint64>(script.size()));
    // Closing flushes the script to disk before another process reads it.
    f.close();
    // Error output is merged into the pipe, so a Python traceback ends up in the text that a
    // failure prints.
    FILE* pipe = popen(("/usr/bin/python3 '" + script_path.toStdString() + "' 2>&1").c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // A status other than 0 means that the script stopped early, for instance because a file could
    // not be read.
    EXPECT_EQ(pclose(pipe), 0) << output;
    std::string clean;
    // Four versions, with and without exploding, make eight lines.
    for (int i = 0; i < 8; ++i) clean += "0 []\n";
    EXPECT_EQ(output, clean);
}

// Layers that are distinct in the drawing stay distinct in the file: names DXF
// would take for one another (in any letter case, or after replacing the characters
// it forbids) are told apart by a suffix, characters the code page lacks are
// escaped, names too long for a DXF reader are cut, and every renaming is reported.
TEST(DxfExport, DistinctLayersKeepDistinctNames) {
    const std::string LONG(300, 'L');
    // A name of 300 letters is cut to 255.
    const files::LayerRename long_cut{LONG, std::string(255, 'L')};
    // The suffix counts towards the limit: 251 letters and the 4 characters of " (2)" make 255
    // again. Cutting after adding the suffix would lose it and leave two equal names.
    const files::LayerRename long_cut_second{LONG + "x", std::string(251, 'L') + " (2)"};
    // The names collide in different ways: a slash and a colon both become an underscore, which
    // one name has already, two names differ in letter case, and two are equal in their first 255
    // characters.
    const std::vector<std::string> layers{"MARK 1_2", "MARK 1/2",   "MARK 1:2",    "Parts",
                                          "PARTS",    "\u03A9mega", "\u03A9:mega", "\U0001F600 smile",
                                          LONG,       LONG + "x"};
    std::vector<geom::EntityPtr> lines;
    for (std::size_t i = 0; i < layers.size(); ++i)
        lines.push_back(std::make_shared<geom::Line>(Pt{0, double(i)}, Pt{1, double(i)}, layers[i]));
    struct Case {
        const char* version;
        std::vector<files::LayerRename> renamed;
    };
    // The versions differ in the emoji: R2000 has to replace it, which counts as a renaming, while
    // R2018 can hold it. The omega is kept by both, so it is not reported by itself.
    const std::vector<Case> cases = {
        {"R2000",
         {{"MARK 1/2", "MARK 1_2 (2)"},
          {"MARK 1:2", "MARK 1_2 (3)"},
          {"PARTS", "PARTS (2)"},
          {"\u03A9:mega", "\u03A9_mega"},
          {"\U0001F600 smile", "_ smile"},
          long_cut,
          long_cut_second}},
        {"R2018",
         {{"MARK 1/2", "MARK 1_2 (2)"},
          {"MARK 1:2", "MARK 1_2 (3)"},
          {"PARTS", "PARTS (2)"},
          {"\u03A9:mega", "\u03A9_mega"},
          long_cut,
          long_cut_second}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        DxfExportOptions options;
        options.version = c.version;
        const QString path = dir.filePath(QString("%1.dxf").arg(c.version));
        std::vector<files::LayerRename> renamed;
        files::export_dxf(path, lines, document::default_layer_table(), options, &renamed);
        // The comparison includes the order, which follows the order of the layers in the drawing.
        EXPECT_EQ(renamed, c.renamed);
        const dxf::Document doc = dxf::read_file(path.toStdString());
        std::set<std::string> seen;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const std::string& written = doc.modelspace()[i].layer;
            // Names are folded to upper case before they go into the set, so two that differ in
            // letter case alone count as a clash.
            EXPECT_TRUE(seen.insert(dxf::ascii_upper(written)).second) << written;
            EXPECT_TRUE(doc.has_layer(written)) << written;
            // A layer missing from the expected list must be written under its own name, so a
            // renaming that goes unreported fails as well.
            const auto r =
                std::find_if(c.renamed.begin(), c.renamed.end(), [&](const auto& x) { return x.from == layers[i]; });
            EXPECT_EQ(written, r == c.renamed.end() ? layers[i] : r->to);
        }
        // An independent reader sees as many distinct layers, and a sound file. (Its
        // audit does not decode the "\U+" escapes of names before R2007, which it
        // writes itself, and calls them invalid characters.)
        const std::string out =
            dxf_test::run_python("import ezdxf\ndoc = ezdxf.readfile(r'" + path.toStdString() +
                                 "')\n"
                                 "errors = [e for e in doc.audit().errors if '\\\\U+' not in e.message]\n"
                                 "names = {e.dxf.layer.upper() for e in doc.modelspace()}\n"
                                 "print(len(names), max(len(n) for n in names), len(errors))\n");
        // Ten layers, the longest name at 255 characters and no remaining errors give "10 255 0".
        EXPECT_EQ(out, std::to_string(layers.size()) + " 255 0\n");
    }
    EXPECT_EQ(
        files::renamed_layers_summary({{"MARK 1/2", "MARK 1_2 (2)"}, {"A:B", "A_B"}}).toStdString(),
        "Layers renamed in the DXF file, which cannot hold their names as they are: 'MARK 1/2' as 'MARK 1_2 (2)', "
        "'A:B' as 'A_B'");
    // Without renamings there is nothing to tell, and the empty text lets a caller see that.
    EXPECT_TRUE(files::renamed_layers_summary({}).isEmpty());
}

// The contour writer's three modes.
TEST(DxfContourWriter, Modes) {
    // An ArcSeg takes centre, radius, start angle and sweep. So halves is a full circle in two
    // half turns, corner runs along x and then turns from (1, 0) up to (2, 1), and reversed goes
    // back over that quarter clockwise.
    const std::vector<geom::Seg> square{geom::LineSeg{{0, 0}, {1, 0}}, geom::LineSeg{{1, 0}, {1, 1}},
                                        geom::LineSeg{{1, 1}, {0, 1}}, geom::LineSeg{{0, 1}, {0, 0}}};
    const std::vector<geom::Seg> halves{geom::ArcSeg{{1, 0}, 1, M_PI, M_PI}, geom::ArcSeg{{1, 0}, 1, 0, M_PI}};
    const std::vector<geom::Seg> corner{geom::LineSeg{{0, 0}, {1, 0}}, geom::ArcSeg{{1, 1}, 1, -M_PI / 2, M_PI / 2}};
    const std::vector<geom::Seg> reversed{geom::ArcSeg{{1, 1}, 1, 0, -M_PI / 2}};

    dxf::Document doc = dxf::Document::new_document();
    // The last two arguments choose the mode: polylines with bulges here, single entities when the
    // flag is true, and chords when the tolerance is above zero.
    files::DxfContourWriter bulge(doc, 1.0, false, 0.0);
    bulge.write_segs(square, true, "CUT");
    // Without its last side the square is open and still has four vertices, since the end of the
    // third side is written too. The attributes passed along take the place of the layer "CUT".
    bulge.write_segs({square.begin(), square.end() - 1}, false, "CUT", dxf::Attribs{"OUTSIDE", 5});
    bulge.write_segs(halves, true, "CUT");
    bulge.write_segs(corner, false, "CUT");
    bulge.write_segs(reversed, false, "CUT");
    EXPECT_EQ(bulge.count, 5);
    const auto& ms = doc.modelspace();
    EXPECT_EQ(vertices(ms[0]).size(), 4u);
    EXPECT_TRUE(ms[0].get<dxf::LwPolylineData>()->closed);
    EXPECT_EQ(vertices(ms[1]).size(), 4u);
    EXPECT_EQ(ms[1].layer, "OUTSIDE");
    EXPECT_EQ(ms[1].color, 5);
    EXPECT_EQ(vertices(ms[2]).size(), 2u);
    // A bulge is the tangent of a quarter of the sweep, so a half turn gives tan(pi / 4) = 1.
    EXPECT_NEAR(vertices(ms[2])[0].bulge, 1.0, 1e-15);
    EXPECT_NEAR(vertices(ms[2])[1].bulge, 1.0, 1e-15);
    const auto c = vertices(ms[3]);
    ASSERT_EQ(c.size(), 3u);
    // A quarter turn gives tan(pi / 8), about 0.4142. The value sits on the vertex where the arc
    // starts, which is the second one, after the straight segment.
    EXPECT_NEAR(c[1].bulge, 0.41421356237309503, 1e-15);
    EXPECT_NEAR(c[2].x, 2.0, 1e-15);
    // The clockwise sweep turns the sign of the bulge.
    EXPECT_NEAR(vertices(ms[4])[0].bulge, -0.41421356237309503, 1e-15);

    dxf::Document exploded_doc = dxf::Document::new_document();
    files::DxfContourWriter exploded(exploded_doc, 1.0, true, 0.0);
    exploded.write_segs(corner, false, "CUT");
    exploded.write_segs(reversed, false, "CUT");
    // The corner gives a line and an arc, the reversed piece one more arc.
    EXPECT_EQ(exploded.count, 3);
    // DXF draws an ARC counter-clockwise from start to end, so the clockwise piece has its ends
    // swapped, and both arcs run from -90 to 0 degrees.
    for (int i : {1, 2}) {
        const auto* arc = exploded_doc.modelspace()[i].get<dxf::ArcData>();
        EXPECT_NEAR(arc->start_angle, -90.0, 1e-12);
        EXPECT_NEAR(arc->end_angle, 0.0, 1e-12);
    }

    dxf::Document chord_doc = dxf::Document::new_document();
    files::DxfContourWriter chords(chord_doc, 1.0, false, 0.001);
    chords.write_segs(square, true, "CUT");  // ends exactly on its start: the repeat is dropped
    // This contour ends 1e-6 away from its start. That is not an exact repeat, so the last point
    // is kept as the fourth vertex and the closed flag bridges the gap.
    const std::vector<geom::Seg> almost{geom::LineSeg{{0, 0}, {1, 0}}, geom::LineSeg{{1, 0}, {1, 1}},
                                        geom::LineSeg{{1, 1}, {0, 1e-6}}};
    chords.write_segs(almost, true, "CUT");
    chords.write_segs({square[0]}, false, "CUT");
    EXPECT_EQ(vertices(chord_doc.modelspace()[0]).size(), 4u);
    EXPECT_EQ(vertices(chord_doc.modelspace()[1]).size(), 4u);
    EXPECT_TRUE(chord_doc.modelspace()[1].get<dxf::LwPolylineData>()->closed);
    // An open contour keeps both ends: one segment gives two vertices and no closed flag.
    EXPECT_EQ(vertices(chord_doc.modelspace()[2]).size(), 2u);
    EXPECT_FALSE(chord_doc.modelspace()[2].get<dxf::LwPolylineData>()->closed);
}

}  // namespace
