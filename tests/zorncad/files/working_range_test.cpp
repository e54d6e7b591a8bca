// Geometry far past any plate, from every reader: left out and named in what the
// reader reports, while the rest of the file comes in.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "base/errors.h"
#include "geom/entities/entity_kinds.h"
#include "zorncad/files/dxf_import.h"
#include "zorncad/files/native_file.h"
#include "zorncad/files/svg_import.h"
#include "svg_test_files.h"

namespace zorncad::files {
namespace {

QString write_file(const QTemporaryDir& dir, const char* name, const std::string& text) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

// The import of a DXF file of these model-space entities.
DxfImport import_entities(const QTemporaryDir& dir, const std::string& entities) {
    const std::string text = "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
    return import_dxf(write_file(dir, "entities.dxf", text));
}

TEST(WorkingRange, SvgLeavesOutAndNamesFarShapes) {
    const SvgImport got = import_svg_counted(testing::svg_fixture("far_coordinates.svg"));
    ASSERT_EQ(got.contours.size(), 1u);
    const geom::Box box = got.contours[0]->bbox();
    EXPECT_NEAR(box.y0, 0.0, 1e-12);  // the far shapes did not carry the lift away
    EXPECT_NEAR(box.x1 - box.x0, 1.0, 1e-9);
    EXPECT_NEAR(box.y1 - box.y0, 1.0, 1e-9);
    EXPECT_EQ(svg_import_history_line(got).toStdString(),
              "Imported 1 contours from SVG (beyond the working range: 1 circle, 1 path, 1 rect)");
}

TEST(WorkingRange, DxfLeavesOutAndNamesFarEntities) {
    QTemporaryDir dir;
    const std::string entities =
        "0\nLINE\n8\nCUT\n10\n0\n20\n0\n11\n1\n21\n1\n"
        "0\nLINE\n8\nCUT\n10\n1e300\n20\n0\n11\n1\n21\n1\n"
        "0\nCIRCLE\n8\nCUT\n10\n0\n20\n0\n40\n2e9\n"
        "0\nLWPOLYLINE\n8\nCUT\n90\n2\n70\n0\n10\n0\n20\n0\n10\n0\n20\n-1e300\n";
    const DxfImport got = import_entities(dir, entities);
    ASSERT_EQ(got.entities.size(), 1u);
    EXPECT_EQ(got.report["skipped"].dump(),
              R"x({"LINE (beyond the working range)":1,"CIRCLE (beyond the working range)":1,)x"
              R"x("LWPOLYLINE (beyond the working range)":1})x");
    EXPECT_NE(import_summary(got).toStdString().find("Imported 1 objects from DXF (skipped: 1 LINE (beyond"),
              std::string::npos);
}

// Vertices near the origin do not vouch for the arcs between them: a large bulge
// swings its arc far out, the closing piece of a closed polyline included; a long
// straight polyline within the range stays.
TEST(WorkingRange, DxfJudgesPolylinesByTheirArcs) {
    QTemporaryDir dir;
    const std::string entities =
        "0\nLWPOLYLINE\n8\nCUT\n90\n2\n70\n0\n10\n0\n20\n0\n42\n100\n10\n1e8\n20\n0\n"
        "0\nLWPOLYLINE\n8\nCUT\n90\n3\n70\n1\n10\n0\n20\n0\n10\n1e8\n20\n0\n10\n1e8\n20\n1e8\n42\n100\n"
        "0\nLWPOLYLINE\n8\nCUT\n90\n2\n70\n0\n10\n-9e8\n20\n9e8\n10\n9e8\n20\n-9e8\n";
    const DxfImport got = import_entities(dir, entities);
    ASSERT_EQ(got.entities.size(), 1u);
    EXPECT_NEAR(got.entities[0]->bbox().x0, -9e8, 1.0);
    EXPECT_EQ(got.report["skipped"].dump(), R"x({"LWPOLYLINE (beyond the working range)":2})x");
}

TEST(WorkingRange, NativeLeavesOutFarRecordsTextsIncluded) {
    QTemporaryDir dir;
    const std::string line = R"({"t": "line", "layer": "CUT", "p0": [0, 0], "p1": [1, 1]})";
    const QString path = write_file(
        dir, "far.zorncad",
        R"({"entities": [)" + line +
            R"(, {"t": "text", "layer": "CUT", "params": {"text": "A", "height": 1e308}, "M": [1, 0, 0, 1, 0, 0]},)"
            R"( {"t": "line", "layer": "CUT", "p0": [0, 0], "p1": [1e300, 1]}, {"t": "spaceship"}]})");
    const NativeContent got = load_native(path);
    ASSERT_EQ(got.entities.size(), 1u);
    EXPECT_EQ(got.unread, 3u);
    EXPECT_EQ(got.beyond_range, 2u);
    EXPECT_EQ(
        unread_message(got),
        "1 object could not be read. 2 objects lie beyond the working range of 1000000000 inches and were left out.");

    const QString all_far =
        write_file(dir, "all_far.zorncad", R"({"entities": [{"t": "circle", "layer": "A", "c": [0, 0], "r": 1e300}]})");
    try {
        load_native(all_far);
        ADD_FAILURE() << "a drawing of nothing within the working range was opened";
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(),
                     "Not a valid drawing: all of its 1 objects lie beyond the working range of 1000000000 inches.");
    }
}

}  // namespace
}  // namespace zorncad::files
