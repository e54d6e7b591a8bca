// Reading a DXF document or file into a load: units, layer rules, closed
// shapes, counts and warnings, damaged files and the limits on hostile ones.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "dxf/error.h"
#include "dxf/flatten.h"
#include "torvex/intake/dxf_intake.h"

namespace torvex::intake {
namespace {

using dxf::Document;
using dxf::Entity;

std::string fixture(const std::string& name) { return std::string(MENDREL_FIXTURES) + "/torvex/" + name; }

Entity& add(Document& doc, std::string type, dxf::EntityData data, std::string layer = "CUT") {
    Entity& e = doc.modelspace().emplace_back();
    e.type = std::move(type);
    e.layer = std::move(layer);
    e.data = std::move(data);
    return e;
}

Document drawing(std::optional<std::int64_t> insunits = std::nullopt) {
    Document doc = Document::new_document();
    if (insunits) doc.set_units(static_cast<int>(*insunits));
    return doc;
}

dxf::Attribs on(std::string layer) {
    dxf::Attribs a;
    a.layer = std::move(layer);
    return a;
}

std::vector<dxf::LwVertex> corners(std::vector<Pt> pts) {
    std::vector<dxf::LwVertex> out;
    for (Pt p : pts) out.push_back({p.x, p.y});
    return out;
}

TEST(LoadDoc, UnitsScaleEveryCoordinateAndTheFlatteningTolerance) {
    struct Case {
        std::optional<std::int64_t> insunits;
        double scale;
        std::string units;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 1.0, "unitless (assumed inches)", {}},
        {0, 1.0, "unitless (assumed inches)", {}},
        {1, 1.0, "inches", {}},
        {2, 12.0, "feet", {}},
        {3, 1.0, "code 3 (assumed inches)", {"Unsupported DXF units code 3; treating drawing as inches."}},
        {4, 1 / 25.4, "mm", {}},
        {5, 1 / 2.54, "cm", {}},
        {6, 1000 / 25.4, "meters", {}},
        {7, 1.0, "code 7 (assumed inches)", {"Unsupported DXF units code 7; treating drawing as inches."}},
    };
    for (const Case& c : cases) {
        Document doc = drawing(c.insunits);
        doc.add_circle({10, 20, 0}, 5);
        const LoadResult load = load_doc(doc);
        EXPECT_EQ(load.scale, c.scale) << load.units;
        EXPECT_EQ(load.units, c.units);
        EXPECT_EQ(load.warnings, c.warnings) << load.units;
        ASSERT_EQ(load.polylines.size(), 1u);
        // Every point on the circle in inches, its chords within flatten_tol of it.
        const Polyline& ring = load.polylines[0];
        const Pt centre{10 * c.scale, 20 * c.scale};
        const double r = 5 * c.scale;
        for (std::size_t k = 0; k < ring.pts.size(); ++k) {
            const Pt a = ring.pts[k], b = ring.pts[(k + 1) % ring.pts.size()];
            EXPECT_NEAR(std::hypot(a.x - centre.x, a.y - centre.y), r, 1e-9 * r);
            const Pt mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
            EXPECT_LE(r - std::hypot(mid.x - centre.x, mid.y - centre.y), 0.002 + 1e-12);
        }
        EXPECT_TRUE(ring.closed);
        EXPECT_NE(ring.pts.front(), ring.pts.back());
    }
    Document bad = drawing();
    bad.set_header("$INSUNITS", std::string("mm"));
    EXPECT_THROW(load_doc(bad), dxf::DxfError);
    Document empty_text = drawing();
    empty_text.set_header("$INSUNITS", std::string());
    EXPECT_EQ(load_doc(empty_text).units, "unitless (assumed inches)");
}

// A parts library's file in millimetres whose header was closed before its
// unit keeps its unit; the same file with a unit that cannot be read is not
// cut at a guessed scale.
TEST(LoadDxf, ADamagedHeaderKeepsItsUnitOrStopsTheLoad) {
    const LoadResult load = load_dxf(std::string(MENDREL_FIXTURES) + "/dxf/early_header_endsec.dxf");
    EXPECT_EQ(load.units, "mm");
    ASSERT_EQ(load.polylines.size(), 1u);
    EXPECT_NEAR(load.polylines[0].pts.back().x, 1.0, 1e-12);
    ASSERT_FALSE(load.warnings.empty());
    EXPECT_TRUE(load.warnings[0].starts_with("The DXF file is damaged")) << load.warnings[0];
    try {
        load_dxf(std::string(MENDREL_FIXTURES) + "/dxf/unreadable_units.dxf");
        ADD_FAILURE() << "loaded at a guessed scale";
    } catch (const dxf::DxfError& e) {
        EXPECT_STREQ(e.what(), "The DXF header variable $INSUNITS could not be read.");
    }
}

TEST(LoadDoc, LayerNamesDecideWhatIsCutCountedOrKept) {
    Document doc = drawing(1);
    doc.add_line({0, 0, 0}, {1, 0, 0}, on("defpoints"));
    doc.add_line({0, 0, 0}, {1, 0, 0}, on("Notes"));
    doc.add_circle({0, 0, 0}, 1, on("Dim-2"));
    doc.add_text("x", {0, 0, 0}, {}, on("Textured"));  // no markup layer: a word of its own
    doc.add_text("x", {0, 0, 0}, {}, on("Notes"));
    doc.add_text("a", {0, 0, 0}, {}, on("CUT"));
    add(doc, "MTEXT", dxf::TextData{}, "CUT");
    add(doc, "HATCH", dxf::OtherData{}, "CUT");
    add(doc, "XLINE", dxf::OtherData{}, "CUT");
    add(doc, "DIMENSION", dxf::OtherData{}, "CUT");
    add(doc, "POINT", dxf::PointData{{3, 4, 0}}, "Drill_1/4");
    add(doc, "POINT", dxf::PointData{{5, 6, 0}}, "CUT");
    doc.add_circle({10, 10, 0}, 1, on("Table"));  // a plate, no bridge
    doc.add_circle({10, 10, 0}, 1, on("Tab_1"));
    doc.add_arc({10, 10, 0}, 1, 0, 90, on("BRIDGE"));
    doc.add_lwpolyline(corners({{0, 0}, {2, 0}, {2, 2}, {0, 2}}), true, on("CUT"));
    const LoadResult load = load_doc(doc);

    EXPECT_EQ(load.stats->dump(), R"({"entities":{"CIRCLE":2,"ARC":1,"LWPOLYLINE":1},)"
                                 R"("skipped":{"TEXT":2,"MTEXT":1,"HATCH":1,"XLINE":1},)"
                                 R"("annotation_skipped":{"Notes":2,"Dim-2":1}})");
    EXPECT_EQ(load.warnings, (std::vector<std::string>{
                                 "Open shape on bridge layer BRIDGE ignored.",
                                 "3 entities on annotation layers (Dim-2, Notes) were ignored (markup, not cut).",
                                 "1 entities on ignored layers (defpoints) were left out (not cut).",
                                 "1 closed shape(s) on bridge layers (Tab_1) were kept as bridges (not cut).",
                                 "3 text entities were not cut. Explode/convert text to outlines (curves) in your "
                                 "drawing program first.",
                                 "1 HATCH entities ignored (not cut geometry).",
                             }));
    EXPECT_EQ(load.drill_points, (std::vector<DrillPoint>{{3, 4, "Drill_1/4"}}));
    ASSERT_EQ(load.bridges.size(), 1u);
    EXPECT_NEAR(load.bridges[0].area(), std::numbers::pi, 0.01);
    ASSERT_EQ(load.polylines.size(), 2u);
    EXPECT_EQ(load.polylines[0].layer, "Table");
    EXPECT_EQ(load.polylines[1].pts, (Points{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    EXPECT_TRUE(load.polylines[1].closed);
    EXPECT_EQ(load.polylines[1].layer, "CUT");

    // Other names to ignore replace the default ones.
    const LoadResult other = load_doc(doc, rules::CutRules(), {"cut"});
    ASSERT_EQ(other.polylines.size(), 2u);
    EXPECT_EQ(other.polylines[0].layer, "defpoints");
    EXPECT_EQ((*other.stats)["entities"].dump(), R"({"LINE":1,"CIRCLE":2,"ARC":1})");
}

TEST(LoadDoc, EndsThatMeetCloseAShape) {
    Document doc = drawing(1);
    doc.add_lwpolyline(corners({{0, 0}, {1, 0}, {1, 1}, {0.004, 0}}), false);  // ends 0.004 apart
    doc.add_lwpolyline(corners({{0, 0}, {1, 0}, {1, 1}, {0.006, 0}}), false);  // 0.006 apart
    doc.add_line({5, 5, 0}, {5, 5, 0});                                        // no length
    doc.add_lwpolyline(corners({{7, 7}}), true);                               // a single vertex
    // Closed, with the first vertex written again at the end; open, with a vertex written twice.
    doc.add_lwpolyline(corners({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}), true);
    doc.add_lwpolyline(corners({{0, 0}, {2, 0}, {2, 0}, {2, 2}}), false);
    const LoadResult load = load_doc(doc);
    ASSERT_EQ(load.polylines.size(), 6u);
    EXPECT_TRUE(load.polylines[0].closed);
    EXPECT_EQ(load.polylines[0].pts.size(), 3u);
    EXPECT_FALSE(load.polylines[1].closed);
    EXPECT_EQ(load.polylines[1].pts.size(), 4u);
    EXPECT_TRUE(load.polylines[2].closed);
    EXPECT_EQ(load.polylines[2].pts, (Points{{5, 5}, {5, 5}}));
    EXPECT_EQ(load.polylines[3].pts, (Points{{7, 7}, {7, 7}}));
    EXPECT_TRUE(load.polylines[4].closed);
    EXPECT_EQ(load.polylines[4].pts, (Points{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    EXPECT_EQ(load.polylines[5].pts, (Points{{0, 0}, {2, 0}, {2, 2}}));
}

TEST(LoadDoc, ACurveThatCannotBeReadCostsOnlyItself) {
    Document doc = drawing(1);
    dxf::SplineData bad;
    bad.control_points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
    bad.knots = {0, 0, 1};  // far too few
    add(doc, "SPLINE", bad, "Parts");
    dxf::PolylineData mesh;
    mesh.flags = dxf::PolylineData::POLYFACE_MESH;
    mesh.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}};
    add(doc, "POLYLINE", mesh, "Parts");
    // A polyline of more points than one curve may have.
    std::vector<dxf::LwVertex> many(dxf::MAX_CURVE_POINTS + 1);
    for (std::size_t k = 0; k < many.size(); ++k) many[k].x = static_cast<double>(k) * 1e-3;
    doc.add_lwpolyline(std::move(many), false, on("Parts"));
    doc.add_line({0, 0, 0}, {1, 0, 0});
    const LoadResult load = load_doc(doc);
    ASSERT_EQ(load.warnings.size(), 3u);
    EXPECT_TRUE(load.warnings[0].starts_with("Could not read SPLINE on layer Parts: ")) << load.warnings[0];
    EXPECT_EQ(load.warnings[1],
              "Could not read POLYLINE on layer Parts: a polygon or polyface mesh is a surface, not an outline.");
    EXPECT_EQ(load.warnings[2],
              "Could not read LWPOLYLINE on layer Parts: A curve needs more than 1000000 points at "
              "this tolerance.");
    EXPECT_EQ((*load.stats)["entities"].dump(), R"({"SPLINE":1,"POLYLINE":1,"LWPOLYLINE":1,"LINE":1})");
    EXPECT_EQ(load.polylines.size(), 1u);
}

TEST(LoadDoc, HostileDrawingsStopAtTheLimits) {
    // A block that holds itself.
    Document cycle = drawing();
    dxf::InsertData self;
    self.block = "LOOP";
    Entity inner;
    inner.type = "INSERT";
    inner.data = self;
    cycle.add_block("LOOP").entities.push_back(inner);
    add(cycle, "INSERT", self);
    EXPECT_THROW(load_doc(cycle), dxf::DxfError);

    // A grid of block references that expands to more entities than allowed.
    Document grid = drawing();
    grid.add_block("DOT").entities.push_back([] {
        Entity e;
        e.type = "LINE";
        e.data = dxf::LineData{{0, 0, 0}, {1, 0, 0}};
        return e;
    }());
    dxf::InsertData cells;
    cells.block = "DOT";
    cells.columns = 1000;
    cells.rows = 1000;
    add(grid, "INSERT", cells);
    EXPECT_THROW(load_doc(grid, rules::CutRules(), rules::DEFAULT_IGNORE_LAYERS, {.expanded_entities = 10'000}),
                 dxf::LimitError);

    // A grid of few entities whose points, placed, are more than may be flattened,
    // though none of them becomes a curve: a mesh is left out after placing.
    Document meshes = drawing();
    meshes.add_block("MESH").entities.push_back([] {
        dxf::PolylineData mesh;
        mesh.flags = dxf::PolylineData::POLYGON_MESH;
        mesh.vertices.resize(500);
        Entity e;
        e.type = "POLYLINE";
        e.data = mesh;
        return e;
    }());
    cells.block = "MESH";
    cells.columns = cells.rows = 100;
    add(meshes, "INSERT", cells);
    EXPECT_THROW(load_doc(meshes, rules::CutRules(), rules::DEFAULT_IGNORE_LAYERS, {.points = 1'000'000}),
                 dxf::LimitError);

    // More points in all than one drawing may flatten to.
    Document circles = drawing();
    for (int k = 0; k < 100; ++k) circles.add_circle({k * 10.0, 0, 0}, 4);
    EXPECT_NO_THROW(load_doc(circles));
    try {
        load_doc(circles, rules::CutRules(), rules::DEFAULT_IGNORE_LAYERS, {.points = 5000});
        ADD_FAILURE() << "no limit";
    } catch (const dxf::LimitError& e) {
        EXPECT_STREQ(e.what(),
                     "The drawing is too large for the cutting engine: its curves flatten to more than 5000 points.");
    }

    // A flattening tolerance of nothing would never end; a tiny one is held
    // to a fraction of each curve's size.
    EXPECT_THROW(load_doc(circles, rules::CutRules(0.1345, 0.072, {.flatten_tol = 0.0})), base::ValueError);
    const LoadResult fine = load_doc(circles, rules::CutRules(0.1345, 0.072, {.flatten_tol = 1e-15}));
    ASSERT_EQ(fine.polylines.size(), 100u);
    EXPECT_LT(fine.polylines[0].pts.size(), 3000u);
}

TEST(LoadDxf, ReadsAFileAsItsDocument) {
    const LoadResult from_file = load_dxf(fixture("nested_parts.dxf"));
    EXPECT_EQ(from_file.units, "mm");
    EXPECT_EQ(from_file.scale, 1 / 25.4);
    EXPECT_FALSE(from_file.polylines.empty());
    EXPECT_EQ((*from_file.stats)["annotation_skipped"].dump(), R"({"NOTES":2})");
    EXPECT_EQ((*from_file.stats)["skipped"].dump(), R"({"TEXT":1,"MTEXT":1,"HATCH":1})");
    for (const std::string& w : from_file.warnings) EXPECT_FALSE(w.starts_with("The DXF file is damaged")) << w;
}

// Splines as survey and GIS programs write them (fit points and the knot count
// of a curve they never wrote out) are cut, not dropped as damaged.
TEST(LoadDxf, FitPointSplinesWithoutKnotsAreRead) {
    const LoadResult load = load_dxf(std::string(MENDREL_FIXTURES) + "/dxf/survey_fit_splines.dxf");
    EXPECT_TRUE(load.warnings.empty()) << load.warnings.front();
    EXPECT_EQ((*load.stats)["entities"].dump(), R"({"SPLINE":2})");
    ASSERT_EQ(load.polylines.size(), 2u);
    const double inches = 39.37007874015748;
    EXPECT_NEAR(load.polylines[0].pts.front().x, 512345.25 * inches, 1e-6);
    EXPECT_NEAR(load.polylines[0].pts.back().y, 4187657.5 * inches, 1e-6);
    EXPECT_GT(load.polylines[1].pts.size(), 10u);
}

// Curves as small programs print them are cut as drawn: full ellipses whose end
// parameter was rounded close into whole outlines, a spline flagged closed whose
// ends lie 5 units apart stays open rather than gaining a closing cut, and a closed
// polyline that repeats its first vertex is not closed on a repeated point.
TEST(LoadDxf, PrintedCurvesAreCutAsDrawn) {
    const LoadResult load = load_dxf(std::string(MENDREL_FIXTURES) + "/dxf/printed_curves.dxf");
    EXPECT_TRUE(load.warnings.empty());
    ASSERT_EQ(load.polylines.size(), 5u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Polyline& ellipse = load.polylines[static_cast<std::size_t>(i)];
        EXPECT_TRUE(ellipse.closed);
        double left = 1e9, top = -1e9;
        for (Pt p : ellipse.pts) left = std::min(left, p.x), top = std::max(top, p.y);
        EXPECT_NEAR(left, 10 * i - 3, 1e-3);
        EXPECT_NEAR(top, 1.5, 1e-3);
    }
    EXPECT_FALSE(load.polylines[3].closed);
    EXPECT_EQ(load.polylines[3].pts.back(), (Pt{45, -3}));
    // Its first vertex written again at the end: the four corners, no repeated point.
    EXPECT_TRUE(load.polylines[4].closed);
    EXPECT_EQ(load.polylines[4].pts, (Points{{60, 0}, {64, 0}, {64, 2}, {60, 2}}));
}

// Shapes the file marks invisible (the other visibility states of a dynamic block,
// an invisible reference with all it holds) are not cut.
TEST(LoadDxf, InvisibleShapesAreNotCut) {
    const LoadResult load = load_dxf(std::string(MENDREL_FIXTURES) + "/dxf/visibility_states.dxf");
    ASSERT_EQ(load.polylines.size(), 1u);
    EXPECT_TRUE(load.polylines[0].closed);
    EXPECT_NEAR(load.polylines[0].pts.front().x, 107, 1e-9);
    EXPECT_EQ((*load.stats)["entities"].dump(), R"({"CIRCLE":1})");
}

TEST(LoadDxf, RecoversADamagedFileAndSaysSo) {
    const LoadResult load = load_dxf(fixture("nested_parts_truncated.dxf"));
    ASSERT_FALSE(load.warnings.empty());
    EXPECT_EQ(load.warnings[0],
              "The DXF file is damaged (The ELLIPSE at line 2987 is damaged: the file ends inside "
              "it.); it was read in recovery mode, leaving out unreadable entities: 1 ELLIPSE.");
    EXPECT_EQ(load.units, "mm");
    EXPECT_EQ((*load.stats)["entities"].dump(), R"({"LWPOLYLINE":2,"LINE":2,"CIRCLE":2,"ARC":1})");
}

TEST(LoadDxf, AFileThatCannotBeOpenedIsTheReadersError) {
    const std::string missing = std::string(MENDREL_TEST_TMP) + "/no such file.dxf";
    try {
        load_dxf(missing);
        ADD_FAILURE() << "read a missing file";
    } catch (const dxf::DxfFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open the DXF file '" + missing + "': there is no such file.");
    }
    const std::filesystem::path junk = std::filesystem::path(MENDREL_TEST_TMP) / "junk.dxf";
    std::ofstream(junk) << "this is no drawing\n";
    EXPECT_THROW(load_dxf(junk.string()), dxf::DxfError);
}

}  // namespace
}  // namespace torvex::intake
