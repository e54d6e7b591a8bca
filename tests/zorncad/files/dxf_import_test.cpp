// DXF import: scale, object coordinates, blocks, side layers and the report.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <sstream>
#include <optional>

#include "../../dxf/python_oracle.h"
#include "dxf/error.h"
#include "zorncad/files/dxf_import.h"
#include "geom/entities/entity_kinds.h"

namespace {

using namespace zorncad;
using Json = nlohmann::ordered_json;

// A DXF text from header variables and entity group-code lines.
std::string dxf_text(const std::string& header, const std::string& entities, const std::string& blocks = "") {
    std::string text = "0\nSECTION\n2\nHEADER\n" + header + "0\nENDSEC\n";
    if (!blocks.empty()) text += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    return text + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

class Import : public ::testing::Test {
protected:
    files::DxfImport run(const std::string& text, const std::string& assume = "in") {
        const QString path = dir_.filePath("in.dxf");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
        f.close();
        return files::import_dxf(path, assume);
    }
    QTemporaryDir dir_;
};

const std::string ARC = "0\nARC\n10\n2\n20\n1\n40\n1\n50\n0\n51\n90\n";
const std::string FLIP = "210\n0\n220\n0\n230\n-1\n";

TEST_F(Import, ObjectCoordinatesAndMirroring) {
    const auto out =
        run(dxf_text("9\n$INSUNITS\n70\n1\n",
                     ARC + ARC + FLIP + ARC + "210\n0\n220\n0.6\n230\n0.8\n" + "0\nCIRCLE\n10\n3\n20\n4\n40\n1\n" +
                         FLIP + "0\nLWPOLYLINE\n90\n2\n70\n1\n10\n0\n20\n0\n42\n1\n10\n2\n20\n0\n" + FLIP +
                         "0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n" + FLIP + "0\nLWPOLYLINE\n90\n1\n10\n5\n20\n5\n"));
    ASSERT_EQ(out.entities.size(), 6u);  // the one-vertex polyline makes nothing
    const auto* plain = out.entities[0]->as<geom::Arc>();
    EXPECT_EQ(plain->c, (geom::Pt{2, 1}));
    EXPECT_EQ(plain->a0, 0.0);
    EXPECT_EQ(plain->a1, M_PI / 2);
    const auto* mirrored = out.entities[1]->as<geom::Arc>();
    EXPECT_EQ(mirrored->c, (geom::Pt{-2, 1}));
    EXPECT_NEAR(mirrored->a0, M_PI / 2, 1e-12);
    EXPECT_NEAR(mirrored->a1, M_PI, 1e-12);
    // Tilted: by the arbitrary-axis rule the OCS x axis is world -x and its y axis
    // (0, -0.8, 0.6); the arc from (3, 1) to (2, 2) in the OCS runs from (-3, -0.8)
    // to (-2, -1.6) seen from above, a quarter ellipse.
    const auto* tilted = out.entities[2]->as<geom::Poly>();
    ASSERT_TRUE(tilted);
    EXPECT_NEAR(geom::dist(tilted->pts.front(), {-3, -0.8}), 0.0, 1e-12);
    EXPECT_NEAR(geom::dist(tilted->pts.back(), {-2, -1.6}), 0.0, 1e-12);
    EXPECT_EQ(out.entities[3]->as<geom::Circle>()->c, (geom::Pt{-3, 4}));
    const auto* poly = out.entities[4]->as<geom::Poly>();
    ASSERT_EQ(poly->pts.size(), 2u);
    EXPECT_EQ(poly->pts[1], (geom::Pt{-2, 0}));
    EXPECT_EQ(poly->bulges, (std::vector<double>{-1, 0}));
    EXPECT_TRUE(poly->closed);
    EXPECT_EQ(out.entities[5]->as<geom::Line>()->p0, (geom::Pt{1, 2}));
    EXPECT_EQ(out.report.dump(), R"({"units":1,"skipped":{},"count":6})");
}

TEST_F(Import, OldStylePolylines) {
    const std::string vertex_a = "0\nVERTEX\n10\n0\n20\n0\n42\n1\n";
    const std::string vertex_b = "0\nVERTEX\n10\n2\n20\n0\n30\n5\n";
    const auto vertex = [](int x, int y, int flags) {
        return "0\nVERTEX\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n70\n" + std::to_string(flags) +
               "\n";
    };
    // Smoothed into a spline: the frame it was drawn with (flag 16), then the curve (flag 8).
    const std::string spline_fit = "0\nPOLYLINE\n66\n1\n70\n4\n" + vertex(0, 0, 16) + vertex(10, 10, 16) +
                                   vertex(20, 0, 16) + vertex(0, 0, 8) + vertex(10, 5, 8) + vertex(20, 0, 8) +
                                   "0\nSEQEND\n";
    const auto out = run(dxf_text("", "0\nPOLYLINE\n66\n1\n70\n1\n" + FLIP + vertex_a + vertex_b + "0\nSEQEND\n" +
                                          "0\nPOLYLINE\n66\n1\n70\n8\n" + FLIP + vertex_a + vertex_b + "0\nSEQEND\n" +
                                          "0\nPOLYLINE\n66\n1\n70\n0\n" + vertex_a + "0\nSEQEND\n" + spline_fit));
    ASSERT_EQ(out.entities.size(), 3u);  // one vertex makes nothing
    const auto* flat = out.entities[0]->as<geom::Poly>();
    EXPECT_EQ(flat->pts, (std::vector<geom::Pt>{{0, 0}, {-2, 0}}));
    EXPECT_EQ(flat->bulges, (std::vector<double>{-1, 0}));
    EXPECT_TRUE(flat->closed);
    const auto* spatial = out.entities[1]->as<geom::Poly>();  // a 3D polyline: world points, straight
    EXPECT_EQ(spatial->pts, (std::vector<geom::Pt>{{0, 0}, {2, 0}}));
    EXPECT_EQ(spatial->bulges, (std::vector<double>{0, 0}));
    EXPECT_FALSE(spatial->closed);
    EXPECT_EQ(out.entities[2]->as<geom::Poly>()->pts, (std::vector<geom::Pt>{{0, 0}, {10, 5}, {20, 0}}));
}

TEST_F(Import, UnitsFromTheFileOrAssumed) {
    const std::string circle = "0\nCIRCLE\n10\n10\n20\n0\n40\n2\n";
    const auto insunits = [](int code) { return "9\n$INSUNITS\n70\n" + std::to_string(code) + "\n"; };
    struct Case {
        std::string header;
        std::string assume;
        double k;  // inches per file unit
        int code;
        std::optional<std::string> assumed;
    };
    const double metre = 1 / 0.0254;
    const std::vector<Case> cases = {
        {"", "mm", 0.03937007874015748, 0, "mm"},
        {insunits(4), "in", 0.03937007874015748, 4, {}},
        {insunits(6), "mm", 39.37007874015748, 6, {}},
        {insunits(3), "mm", 63360.0, 3, {}},                    // miles
        {insunits(7), "in", 1000 * metre, 7, {}},               // kilometres
        {insunits(11), "in", 1e-10 * metre, 11, {}},            // angstroms
        {insunits(13), "in", 1e-6 * metre, 13, {}},             // microns
        {insunits(14), "in", 0.1 * metre, 14, {}},              // decimetres
        {insunits(21), "mm", 1200.0 / 3937.0 * metre, 21, {}},  // US survey feet
        {insunits(24), "in", 6336000.0 / 3937.0 * metre, 24, {}},
        {insunits(0), "cm", 1.0, 0, "in"},
        {insunits(25), "mm", 0.03937007874015748, 25, "mm"},
        {insunits(-3), "in", 1.0, -3, "in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header + c.assume);
        const auto out = run(dxf_text(c.header, circle), c.assume);
        const auto* made = out.entities.at(0)->as<geom::Circle>();
        EXPECT_DOUBLE_EQ(made->c.x, 10 * c.k);
        EXPECT_DOUBLE_EQ(made->r, 2 * c.k);
        EXPECT_EQ(out.report["units"], c.code);
        EXPECT_EQ(out.assumed_units, c.assumed);
    }
}

TEST_F(Import, SideLayersAndSkippedKinds) {
    const auto line_on = [](const std::string& layer) {
        return "0\nLINE\n8\n" + layer + "\n10\n0\n20\n0\n11\n1\n21\n1\n";
    };
    const auto out = run(dxf_text("", line_on("inside") + line_on("On-Line") + line_on("ON LINE") + line_on("Parts") +
                                          line_on("oUtSiDe") + "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n" +
                                          "0\nTEXT\n1\nhello\n0\nHATCH\n0\nDIMENSION\n0\nTEXT\n1\nagain\n"));
    ASSERT_EQ(out.entities.size(), 6u);
    const std::vector<std::pair<std::string, std::string>> expected = {{"CUT", "inside"},   {"CUT", "online"},
                                                                       {"ON LINE", "auto"}, {"Parts", "auto"},
                                                                       {"CUT", "outside"},  {"CUT", "auto"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(out.entities[i]->layer, expected[i].first) << i;
        EXPECT_EQ(out.entities[i]->cut, expected[i].second) << i;
    }
    EXPECT_EQ(out.report.dump(), R"({"units":0,"skipped":{"TEXT":2,"HATCH":1,"DIMENSION":1},"count":6})");

    const auto only_text = run(dxf_text("", "0\nTEXT\n1\nx\n"));
    EXPECT_TRUE(only_text.entities.empty());
    EXPECT_EQ(only_text.report.dump(), R"({"units":0,"skipped":{"TEXT":1},"count":0})");
    const auto empty = run(dxf_text("9\n$INSUNITS\n70\n4\n", ""));
    EXPECT_EQ(empty.report.dump(), R"({"units":4,"skipped":{},"count":0})");
}

TEST_F(Import, BrokenEntitiesAreCountedAndTheRestImported) {
    const auto out = run(dxf_text("",
                                  "0\nLINE\n10\nnan\n20\n0\n11\n1\n21\n1\n"
                                  "0\nSPLINE\n71\n3\n40\n0\n40\n1\n10\n0\n20\n0\n10\n1\n20\n1\n"
                                  "0\nINSERT\n2\nNOWHERE\n"
                                  "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n"));
    ASSERT_EQ(out.entities.size(), 1u);
    // The line's "nan" is damage the recovering read leaves out, not a conversion error.
    EXPECT_EQ(out.report["skipped"].dump(), R"x({"SPLINE (error)":1,"INSERT (error)":1,"LINE (damaged)":1})x");
    EXPECT_FALSE(out.repairs.empty());
}

// Nine references, each inside the one before: eight are expanded, the ninth is counted.
TEST_F(Import, NestingDepthCyclesAndRunawayBlocks) {
    std::string blocks;
    for (int level = 1; level <= 9; ++level) {
        blocks += "0\nBLOCK\n2\nB" + std::to_string(level) + "\n10\n0\n20\n0\n0\nLINE\n8\nL" + std::to_string(level) +
                  "\n10\n0\n20\n0\n11\n1\n21\n0\n";
        if (level < 9) blocks += "0\nINSERT\n2\nB" + std::to_string(level + 1) + "\n10\n1\n20\n0\n";
        blocks += "0\nENDBLK\n";
    }
    const auto nested = run(dxf_text("", "0\nINSERT\n2\nB1\n10\n0\n20\n0\n", blocks));
    ASSERT_EQ(nested.entities.size(), 8u);
    EXPECT_EQ(nested.entities[7]->layer, "L8");
    EXPECT_EQ(nested.entities[7]->as<geom::Line>()->p0, (geom::Pt{7, 0}));
    EXPECT_EQ(nested.report["skipped"].dump(), R"({"INSERT":1})");

    const std::string loop =
        "0\nBLOCK\n2\nLOOP\n0\nLINE\n8\nOUTSIDE\n10\n0\n20\n0\n11\n1\n21\n0\n0\nINSERT\n2\nloop\n10\n2\n20\n0\n0\nENDBLK\n";
    const auto cycle = run(dxf_text("", "0\nINSERT\n2\nLOOP\n", loop));
    ASSERT_EQ(cycle.entities.size(), 1u);
    EXPECT_EQ(cycle.entities[0]->cut, "outside");  // block content reaches the side pass too
    EXPECT_EQ(cycle.report["skipped"].dump(), R"x({"INSERT (error)":1})x");

    // 40^5 lines from five levels of forty references: stopped by the expansion budget.
    std::string fan;
    for (int level = 0; level < 6; ++level) {
        fan += "0\nBLOCK\n2\nF" + std::to_string(level) + "\n";
        for (int i = 0; i < 40; ++i)
            fan += level == 5 ? std::string("0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n")
                              : "0\nINSERT\n2\nF" + std::to_string(level + 1) + "\n";
        fan += "0\nENDBLK\n";
    }
    const auto limited = run(dxf_text("", "0\nINSERT\n2\nF0\n", fan));
    EXPECT_LT(limited.entities.size(), 2'000'001u);
    EXPECT_TRUE(limited.report["skipped"].contains("INSERT (limit)"));
}

TEST_F(Import, FixtureFiles) {
    const std::string fixtures = std::string(MENDREL_FIXTURES) + "/dxf/";
    const auto blocks = files::import_dxf(QString::fromStdString(fixtures + "blocks.dxf"));
    // OUTER (circle, INNER's line and arc, polyline) twice, INNER alone twice, and six cells of INNER.
    EXPECT_EQ(blocks.report["count"], 4 * 2 + 2 * 2 + 2 * 6);
    EXPECT_EQ(blocks.report["skipped"].dump(), R"({"TEXT":1})");
    int outside_circles = 0;
    for (const auto& e : blocks.entities)
        if (const auto* c = e->as<geom::Circle>(); c && e->cut == "outside" && e->layer == "CUT") {
            ++outside_circles;
            EXPECT_TRUE(c->c == (geom::Pt{10, 10}) || c->c == (geom::Pt{20, 0}));
        }
    EXPECT_EQ(outside_circles, 2);

    // Millimetres by the file's own unit; the full ellipse closes, the half one stays open.
    const auto curves = files::import_dxf(QString::fromStdString(fixtures + "curves.dxf"));
    EXPECT_EQ(curves.report["units"], 4);
    const auto* ellipse = curves.entities.at(0)->as<geom::Poly>();
    ASSERT_TRUE(ellipse);
    EXPECT_TRUE(ellipse->closed);
    const geom::Box box = ellipse->bbox();
    EXPECT_NEAR(box.x1 - box.x0, 40 * 0.03937007874015748, 1e-4);
    EXPECT_NEAR(box.y1 - box.y0, 20 * 0.03937007874015748, 1e-4);
    EXPECT_FALSE(curves.entities.at(1)->as<geom::Poly>()->closed);
    EXPECT_EQ(curves.report["count"], 6);

    // A missing file is the reader's error.
    EXPECT_THROW(files::import_dxf("/nonexistent/x.dxf"), dxf::DxfFileError);
}

// Files as small programs write them by hand come in as they draw: lines ended by
// a carriage return alone, full ellipses whose end parameter was printed rounded
// (no longer slivers of nothing), a spline flagged closed whose ends lie apart, and
// a polyline smoothed into a spline (its curve, not the frame it was drawn with).
TEST(ImportWriters, SmallProgramsFilesComeInAsDrawn) {
    struct Shape {
        bool closed;
        geom::Box box;
    };
    struct Case {
        const char* file;
        std::vector<Shape> shapes;
    };
    const geom::Box ellipse{-3, -1.5, 3, 1.5};
    const auto moved = [](geom::Box b, double dx) { return geom::Box{b.x0 + dx, b.y0, b.x1 + dx, b.y1}; };
    const std::vector<Case> cases = {
        {"mac_line_ends.dxf", {{false, {0, 0, 4, 0}}, {true, {0, -1, 4, 3}}}},
        {"printed_curves.dxf",
         {{true, ellipse},
          {true, moved(ellipse, 10)},
          {true, moved(ellipse, 20)},
          {false, {40, -3, 47.0711, 2.1248}},
          {true, {60, 0, 64, 2}}}},
        {"spline_fit_polyline.dxf", {{false, {0, 0, 20, 5}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto out = files::import_dxf(QString::fromStdString(dxf_test::fixture(c.file)));
        EXPECT_EQ(out.report["skipped"].dump(), "{}");
        EXPECT_TRUE(out.repairs.empty());
        ASSERT_EQ(out.entities.size(), c.shapes.size());
        for (std::size_t i = 0; i < c.shapes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(out.entities[i]->is_closed(), c.shapes[i].closed);
            const geom::Box got = out.entities[i]->bbox(), want = c.shapes[i].box;
            EXPECT_NEAR(got.x0, want.x0, 1e-3);
            EXPECT_NEAR(got.y0, want.y0, 1e-3);
            EXPECT_NEAR(got.x1, want.x1, 1e-3);
            EXPECT_NEAR(got.y1, want.y1, 1e-3);
        }
    }
}

// What the recovering read cannot trust is left out and counted, never completed
// with made-up numbers (a polyline cut after two vertices used to come back as a
// lens, a line with an unreadable end as a line to the origin); the summary says so.
TEST_F(Import, DamagedFilesLoseOnlyWhatWasDamagedAndSayItWasDamaged) {
    struct Case {
        const char* file;
        int count;
        const char* skipped;
        bool polyline_kept;
    };
    const std::vector<Case> cases = {
        {"truncated.dxf", 2, R"x({"LINE (damaged)":1})x", false},
        {"damaged_polyline.dxf", 3, R"x({"LWPOLYLINE (damaged)":1})x", false},
        {"damaged_numbers.dxf", 2, R"x({"LINE (damaged)":1,"CIRCLE (damaged)":1})x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto out = files::import_dxf(QString::fromStdString(std::string(MENDREL_FIXTURES) + "/dxf/" + c.file));
        EXPECT_EQ(out.report["count"], c.count);
        EXPECT_EQ(out.report["skipped"].dump(), c.skipped);
        ASSERT_FALSE(out.repairs.empty());
        int polylines = 0;
        for (const auto& e : out.entities) {
            if (const auto* line = e->as<geom::Line>()) {
                EXPECT_GT(geom::dist(line->p0, line->p1), 1.0);
            }
            if (const auto* poly = e->as<geom::Poly>()) {
                ++polylines;
                EXPECT_EQ(poly->pts.size(), 4u);
            }
        }
        EXPECT_EQ(polylines, c.polyline_kept ? 1 : 0);
        const QString summary = files::import_summary(out);
        EXPECT_TRUE(summary.startsWith(QStringLiteral("Imported %1 objects from DXF (skipped: ").arg(c.count)))
            << summary.toStdString();
        EXPECT_TRUE(summary.contains(QStringLiteral("; the file is damaged and was repaired: ")))
            << summary.toStdString();
    }
    const auto clean = files::import_dxf(QString::fromStdString(std::string(MENDREL_FIXTURES) + "/dxf/blocks.dxf"));
    EXPECT_TRUE(clean.repairs.empty());
    EXPECT_FALSE(files::import_summary(clean).contains(QStringLiteral("damaged")));
}

// A parts library's file in millimetres, its header closed before its unit, and
// the same file with a unit that cannot be read: the first keeps its unit, the
// second is not said to name none.
TEST(ImportUnits, ADamagedHeaderKeepsItsUnitOrSaysItCouldNotBeRead) {
    struct Case {
        const char* file;
        double end_x;  // of the 25.4-unit line, inches
        int code;
        std::optional<std::string> assumed;
        const char* unit_said;
    };
    const std::vector<Case> cases = {
        {"early_header_endsec.dxf", 1.0, 4, std::nullopt, ""},
        {"unreadable_units.dxf", 25.4, 0, "in", "; the file's unit could not be read, so it was read in inches"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto out = files::import_dxf(QString::fromStdString(dxf_test::fixture(c.file)), "in");
        ASSERT_EQ(out.entities.size(), 1u);
        EXPECT_DOUBLE_EQ(out.entities[0]->as<geom::Line>()->p1.x, c.end_x);
        EXPECT_EQ(out.report["units"], c.code);
        EXPECT_EQ(out.assumed_units, c.assumed);
        const std::string summary = files::import_summary(out).toStdString();
        EXPECT_EQ(summary.find("names no unit"), std::string::npos) << summary;
        EXPECT_NE(summary.find(std::string(c.unit_said) + "; the file is damaged and was repaired: "),
                  std::string::npos)
            << summary;
    }
}

TEST(ImportSummary, SaysWhatWasLeftOutRepairedAndAssumed) {
    files::DxfImport import;
    import.report = Json::parse(R"x({"units":0,"skipped":{"TEXT":2,"LINE (damaged)":1},"count":5})x");
    import.assumed_units = "mm";
    import.repairs = {"Dropped the LINE at line 40: the file ends inside it.", "b.", "c.", "d.", "e."};
    EXPECT_EQ(
        files::import_summary(import).toStdString(),
        "Imported 5 objects from DXF (skipped: 2 TEXT, 1 LINE (damaged)); the file names no unit, so it was read in "
        "millimetres; the file is damaged and was repaired: Dropped the LINE at line 40: the file ends inside it. b. "
        "c. (2 more repairs)");
    import.report = Json::parse(R"({"units":99,"skipped":{},"count":1})");
    import.assumed_units = "in";
    import.repairs.clear();
    EXPECT_EQ(files::import_summary(import).toStdString(),
              "Imported 1 objects from DXF; the file's unit code 99 names no length, so it was read in inches");
}

// Survey files: mirrored and tilted object coordinate systems at coordinates in the
// millions, in metres and in US survey feet. Every entity lands where ezdxf's own
// arbitrary-axis and path code puts it, seen from above, in inches.
TEST(ImportSurvey, EntitiesLandWhereEzdxfPlacesThem) {
    struct Case {
        const char* name;
        double k;
        const char* k_in_python;
    };
    for (const Case& c : {Case{"survey_metres.dxf", 1 / 0.0254, "1 / 0.0254"},
                          Case{"survey_feet.dxf", 1200.0 / 3937.0 / 0.0254, "1200.0 / 3937.0 / 0.0254"}}) {
        const char* name = c.name;
        const double k = c.k;
        SCOPED_TRACE(name);
        const std::string path = dxf_test::fixture(name);
        const auto out = files::import_dxf(QString::fromStdString(path));
        EXPECT_FALSE(out.assumed_units);
        const std::string text = dxf_test::run_python(
            "import math, ezdxf\nfrom ezdxf import path as P\nfrom ezdxf.math import Vec3\n"
            "doc = ezdxf.readfile(r'" +
            path +
            "')\n"
            "k = " +
            c.k_in_python +
            "\n"
            "def sampled(e):\n"  // ezdxf's paths lose precision for round shapes this far out
            "    ocs, c, r = e.ocs(), e.dxf.center, e.dxf.radius\n"
            "    a0 = math.radians(e.dxf.start_angle) if e.dxftype() == 'ARC' else 0.0\n"
            "    sweep = math.radians((e.dxf.end_angle - e.dxf.start_angle) % 360) if e.dxftype() == 'ARC' else 2 * math.pi\n"
            "    return [ocs.to_wcs(Vec3(c.x + r * math.cos(a0 + sweep * i / 20000), c.y + r * math.sin(a0 + sweep * i / 20000), c.z))\n"
            "            for i in range(20001)]\n"
            "for e in doc.modelspace():\n"
            "    round_shape = e.dxftype() in ('CIRCLE', 'ARC')\n"
            "    pts = sampled(e) if round_shape else list(P.make_path(e).flattening(0.0001 / k))\n"
            "    xs = [p.x * k for p in pts]; ys = [p.y * k for p in pts]\n"
            "    print(repr(min(xs)), repr(min(ys)), repr(max(xs)), repr(max(ys)))\n");
        std::istringstream in(text);
        std::vector<geom::Box> expected;
        geom::Box b;
        while (in >> b.x0 >> b.y0 >> b.x1 >> b.y1) expected.push_back(b);
        ASSERT_EQ(out.entities.size(), expected.size());
        ASSERT_EQ(out.report["skipped"].dump(), "{}");
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            const geom::Box got = out.entities[i]->bbox();
            for (auto [ours, theirs] : {std::pair{got.x0, expected[i].x0},
                                        {got.y0, expected[i].y0},
                                        {got.x1, expected[i].x1},
                                        {got.y1, expected[i].y1}})
                EXPECT_NEAR(ours, theirs, 0.0011);
        }
        // The steep circle is an ellipse from above: 10 units wide one way, 8 the other.
        const geom::Box steep = out.entities.back()->bbox();
        EXPECT_NEAR((steep.x1 - steep.x0) / k, 8.0, 1e-3);
        EXPECT_NEAR((steep.y1 - steep.y0) / k, 10.0, 1e-3);
    }
}

// Parts drawn on layer 0 inside blocks take the layer of their reference, down a
// chain of references, so the cut side their layer names survives; meshes are faces,
// left out and counted rather than drawn as zig-zag polylines.
// A dynamic block shows one visibility state; the shapes of the others, flagged
// invisible, are not drawn, nor is an invisible line or reference: left out and counted.
TEST(ImportBlocks, WhatTheFileMarksInvisibleIsLeftOutAndCounted) {
    const auto out = files::import_dxf(QString::fromStdString(dxf_test::fixture("visibility_states.dxf")));
    ASSERT_EQ(out.entities.size(), 1u);
    EXPECT_EQ(out.entities[0]->as<geom::Circle>()->c, (geom::Pt{105, 5}));
    EXPECT_EQ(out.report["skipped"].dump(),
              R"x({"LWPOLYLINE (invisible)":1,"INSERT (invisible)":1,"LINE (invisible)":1})x");
}

TEST(ImportBlocks, LayerZeroTakesTheReferencesLayerAndMeshesAreLeftOut) {
    const auto out = files::import_dxf(QString::fromStdString(dxf_test::fixture("cad_blocks.dxf")));
    EXPECT_EQ(out.report["skipped"].dump(), R"x({"TEXT":2,"POLYLINE (mesh)":2})x");
    int outside_plates = 0, outside_holes = 0, inside_holes = 0;
    for (const auto& e : out.entities) {
        EXPECT_EQ(e->layer, "CUT");
        if (e->is<geom::Poly>() && e->cut == "outside") ++outside_plates;
        if (e->is<geom::Circle>() && e->cut == "outside") ++outside_holes;
        if (e->is<geom::Circle>() && e->cut == "inside") ++inside_holes;
    }
    EXPECT_EQ(out.entities.size(), 6u);
    EXPECT_EQ(outside_plates, 2);
    EXPECT_EQ(outside_holes, 2);  // on layer 0 in a reference on layer 0 in a plate on OUTSIDE
    EXPECT_EQ(inside_holes, 2);
}

}  // namespace
