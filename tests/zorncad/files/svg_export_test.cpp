/*
 * Exports small drawings to SVG in the scratch folder and judges the files in three ways: by their
 * exact text, by the outside programs xmllint and rsvg-convert, and by reading them back with
 * import_svg. The text tests compare what read_all returns with literal strings, for whole files
 * put together by document, so a change in number format, attribute order or line breaks makes
 * them fail. mixed_drawing supplies both the rendering test and the round trip, and the latter
 * picks shapes by their position in it. Lengths are in inches throughout, whatever units the file
 * is written in.
 */
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "base/errors.h"
#include "zorncad/files/svg_export.h"
#include "zorncad/files/svg_import.h"
#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "scratch_path.h"

namespace zorncad::files {
namespace {

using geom::EntityPtr;
constexpr double PI = std::numbers::pi;

std::string read_all(const QString& path) {
    QFile f(path);
    // A file that cannot be opened is recorded as a failure and yields an empty string, so the
    // caller's comparison fails too.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
}

// Holds the fixed frame of the expected file. The paths text must bring its own line ends; for an
// empty drawing the caller passes a single line break.
std::string document(const std::string& size_and_box, const std::string& stroke_width, const std::string& paths) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + size_and_box +
           ">\n<g fill=\"none\" stroke=\"#000000\" stroke-width=\"" + stroke_width + "\">\n" + paths + "</g>\n</svg>\n";
}

TEST(SvgExport, WritesTheExactTextForLinesInBothUnits) {
    const std::vector<EntityPtr> line{std::make_shared<geom::Line>(geom::Pt{0, 0}, geom::Pt{2, 1})};
    const QString in_file = testing::scratch_path("line_in.svg");
    EXPECT_EQ(export_svg(in_file, line), 1);
    // SVG counts y downwards, so heights are turned over within the drawing's box: with a height
    // of 1, the point (0, 0) is written as 0,1 and (2, 1) as 2,0.
    EXPECT_EQ(read_all(in_file), document("width=\"2.00000in\" height=\"1.00000in\" viewBox=\"0 0 2.00000 1.00000\"",
                                          "0.0100", "  <path d=\"M0.00000,1.00000 L2.00000,0.00000\"/>\n"));
    const QString mm_file = testing::scratch_path("line_mm.svg");
    EXPECT_EQ(export_svg(mm_file, line, "mm"), 1);
    // Everything is multiplied by 25.4, the stroke included: 0.01 in becomes 0.2540 mm, so lines
    // are equally thick on paper in both units.
    EXPECT_EQ(read_all(mm_file),
              document("width=\"50.80000mm\" height=\"25.40000mm\" viewBox=\"0 0 50.80000 25.40000\"", "0.2540",
                       "  <path d=\"M0.00000,25.40000 L50.80000,0.00000\"/>\n"));

    const QString empty = testing::scratch_path("empty.svg");
    // No entities means a return value of 0, yet a file is still written, with a 1 x 1 in box in
    // place of one without size.
    EXPECT_EQ(export_svg(empty, {}), 0);
    EXPECT_EQ(read_all(empty),
              document("width=\"1.00000in\" height=\"1.00000in\" viewBox=\"0 0 1.00000 1.00000\"", "0.0100", "\n"));
}

TEST(SvgExport, ArcsCarryTheirFlagsAndFullTurnsSplitInTwo) {
    struct Case {
        const char* name;
        EntityPtr entity;
        std::string d;
    };
    // After the radii and rotation come the large-arc and sweep flags. Turning y over makes a
    // counterclockwise arc sweep 0, while the bulge of -1, a clockwise half turn, gets 1. Three
    // quarters of a turn exceed a half, so the large flag is 1. A circle needs two half turns
    // because SVG drops an arc whose start and end coincide.
    const std::vector<Case> cases = {
        {"circle", std::make_shared<geom::Circle>(geom::Pt{1, 1}, 1.0),
         "M2.00000,1.00000 A1.00000,1.00000 0 0 0 0.00000,1.00000 A1.00000,1.00000 0 0 0 2.00000,1.00000 Z"},
        {"quarter arc", std::make_shared<geom::Arc>(geom::Pt{0, 0}, 1.0, 0.0, PI / 2),
         "M1.00000,1.00000 A1.00000,1.00000 0 0 0 0.00000,0.00000"},
        {"clockwise bulge",
         std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {2, 0}}, std::vector<double>{-1.0, 0.0}),
         "M0.00000,1.00000 A1.00000,1.00000 0 0 1 2.00000,1.00000"},  // over the top, y0 = 0
        {"three quarters", std::make_shared<geom::Arc>(geom::Pt{0, 0}, 1.0, 0.0, 1.5 * PI),
         "M2.00000,1.00000 A1.00000,1.00000 0 1 0 1.00000,2.00000"},
        {"closed square",
         std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, std::nullopt, true),
         "M0.00000,1.00000 L1.00000,1.00000 L1.00000,0.00000 L0.00000,0.00000 L0.00000,1.00000 Z"},
    };
    for (const Case& c : cases) {
        const QString file = testing::scratch_path("arc.svg");
        EXPECT_EQ(export_svg(file, {c.entity}), 1) << c.name;
        const std::string text = read_all(file);
        // The search text includes the opening and closing of the element, so extra or missing
        // path commands cannot go unnoticed.
        EXPECT_NE(text.find("  <path d=\"" + c.d + "\"/>\n"), std::string::npos) << c.name << "\n" << text;
    }
}

TEST(SvgExport, BadArgumentsNeverTouchTheFileAndTheStrokeIsEscaped) {
    const QString file = testing::scratch_path("refused.svg");
    QFile::remove(file);
    const std::vector<EntityPtr> line{std::make_shared<geom::Line>(geom::Pt{0, 0}, geom::Pt{1, 1})};
    // Unknown units must be rejected before the output is opened; the file removed above must not
    // reappear.
    EXPECT_THROW(export_svg(file, line, "cm"), base::KeyError);
    EXPECT_FALSE(QFile::exists(file));

    const QString hostile = testing::scratch_path("stroke.svg");
    // The stroke is free text placed inside a quoted attribute. Quotes, angle brackets and
    // ampersands must become entities, or the value would end early and the rest would be read as
    // markup.
    export_svg(hostile, line, "in", "red\"/><script>alert(1)</script><g x=\"&");
    const std::string text = read_all(hostile);
    EXPECT_EQ(text.find("<script"), std::string::npos);
    EXPECT_NE(text.find("stroke=\"red&quot;/&gt;&lt;script&gt;alert(1)&lt;/script&gt;&lt;g x=&quot;&amp;\""),
              std::string::npos);

    // The exporter does not create missing folders: this ends in an exception, not in a count of
    // 0.
    EXPECT_THROW(export_svg(QStringLiteral(MENDREL_TEST_TMP "/no/such/folder/x.svg"), line), std::runtime_error);
}

std::vector<EntityPtr> mixed_drawing() {
    // The bulge 0.41421 is tan(90 / 4 degrees), a quarter turn on the side from (5, 0) to (5, 2).
    // It swells outwards to about x = 5.414 and leaves the left edge at 3, which the round trip
    // checks.
    return {
        std::make_shared<geom::Circle>(geom::Pt{1, 1}, 1.0),
        std::make_shared<geom::Poly>(std::vector<geom::Pt>{{3, 0}, {5, 0}, {5, 2}, {3, 2}},
                                     std::vector<double>{0.0, 0.4142135623730951, 0.0, 0.0}, true),
        std::make_shared<geom::Arc>(geom::Pt{7, 1}, 1.0, 0.0, PI),
        std::make_shared<geom::Line>(geom::Pt{0, 3}, geom::Pt{8, 3}),
    };
}

// A straight horizontal or vertical drawing must still have a width and a height,
// or a renderer refuses the picture.
TEST(SvgExport, OutputPassesXmllintAndRenders) {
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    // scripts/install-deps installs both: a machine without them is not set up.
    ASSERT_FALSE(xmllint.isEmpty() || rsvg.isEmpty()) << "xmllint or rsvg-convert is not installed";
    const std::vector<std::pair<const char*, std::vector<EntityPtr>>> drawings{
        {"mixed", mixed_drawing()},
        {"flat", {std::make_shared<geom::Line>(geom::Pt{1, 2}, geom::Pt{4, 2})}},
        {"upright", {std::make_shared<geom::Line>(geom::Pt{1, 2}, geom::Pt{1, 5}),
                     std::make_shared<geom::Line>(geom::Pt{1, 6}, geom::Pt{1, 7})}},
    };
    for (const auto& [name, drawing] : drawings) {
        const QString file = testing::scratch_path(QString::fromLatin1(name) + QStringLiteral(".svg"));
        EXPECT_EQ(export_svg(file, drawing, "mm", "#ff0000"), static_cast<int>(drawing.size())) << name;
        QProcess lint;
        lint.start(xmllint, {QStringLiteral("--noout"), file});
        // An unfinished process has no meaningful exit code, so running past 30000 ms ends the
        // test here.
        ASSERT_TRUE(lint.waitForFinished(30000));
        EXPECT_EQ(lint.exitCode(), 0) << name << ": " << lint.readAllStandardError().toStdString();
        QProcess render;
        const QString png = testing::scratch_path(QString::fromLatin1(name) + QStringLiteral(".png"));
        render.start(rsvg, {QStringLiteral("-o"), png, file});
        ASSERT_TRUE(render.waitForFinished(30000));
        EXPECT_EQ(render.exitCode(), 0) << name << ": " << render.readAllStandardError().toStdString();
        EXPECT_GT(QFile(png).size(), 0) << name;
    }
}

TEST(SvgExport, ImportReadsTheExportBack) {
    for (const char* units : {"in", "mm"}) {
        const QString file = testing::scratch_path("roundtrip.svg");
        export_svg(file, mixed_drawing(), units);
        const auto polys = import_svg(file);
        // The count is asserted first because the shapes are then taken by index, in the order of
        // mixed_drawing.
        ASSERT_EQ(polys.size(), 4u) << units;
        // Lengths in inches survive the trip: circle, rounded square side, half circle, line.
        EXPECT_NEAR(polys[0]->length(), 2 * PI, 2e-3) << units;
        EXPECT_TRUE(polys[0]->closed);
        EXPECT_NEAR(polys[2]->length(), PI, 2e-3) << units;
        EXPECT_NEAR(polys[3]->length(), 8.0, 1e-6) << units;
        // The circle's left edge puts the whole drawing's left at x = 0, so the export shifts
        // nothing sideways and the square must return at its original 3.
        EXPECT_NEAR(polys[1]->bbox().x0, 3.0, 1e-6) << units;
    }
}

}  // namespace
}  // namespace zorncad::files
