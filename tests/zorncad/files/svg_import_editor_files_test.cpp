// Files written the way common editors write them, checked against an independent
// renderer: the outline the import gives must cover what the renderer paints.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "zorncad/files/svg_import.h"
#include "svg_test_files.h"

namespace zorncad::files {
namespace {

using testing::area;
using testing::svg_fixture;

constexpr double PX = 96.0;   // renderer pixels per inch at zoom 1
constexpr double ZOOM = 4.0;  // rendered at four times that, for sub-pixel checks

struct Box {
    double x0 = std::numeric_limits<double>::infinity();
    double y0 = std::numeric_limits<double>::infinity();
    double x1 = -std::numeric_limits<double>::infinity();
    double y1 = -std::numeric_limits<double>::infinity();
};

// The box of everything painted, in renderer pixels at zoom 1.
Box rendered_box(const QString& svg, const char* name) {
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    EXPECT_FALSE(rsvg.isEmpty()) << "rsvg-convert is not installed (scripts/install-deps installs it)";
    const QString png = testing::scratch_path(QString::fromUtf8(name) + QStringLiteral(".png"));
    QProcess render;
    render.start(rsvg, {QStringLiteral("-z"), QString::number(ZOOM), QStringLiteral("-o"), png, svg});
    EXPECT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage image = QImage(png).convertToFormat(QImage::Format_ARGB32);
    Box box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) < 128) continue;  // half covered or more
            box.x0 = std::min(box.x0, x / ZOOM);
            box.y0 = std::min(box.y0, y / ZOOM);
            box.x1 = std::max(box.x1, (x + 1) / ZOOM);
            box.y1 = std::max(box.y1, (y + 1) / ZOOM);
        }
    }
    return box;
}

// The box of the imported contours in renderer pixels (Y up, lifted onto y = 0).
Box imported_box(const SvgImport& import) {
    Box box;
    for (const auto& poly : import.contours) {
        const auto b = poly->bbox();
        box.x0 = std::min(box.x0, b.x0 * PX);
        box.y0 = std::min(box.y0, b.y0 * PX);
        box.x1 = std::max(box.x1, b.x1 * PX);
        box.y1 = std::max(box.y1, b.y1 * PX);
    }
    return box;
}

TEST(SvgImportEditorFiles, ContoursMatchTheRendering) {
    struct Case {
        const char* file;
        std::size_t contours;
        std::map<std::string, std::size_t> skipped;
        std::map<std::string, std::size_t> cut_short;
        double stroke_px;  // the widest stroke, which paints half its width beyond the outline
    };
    const std::vector<Case> cases = {
        {"editor_text_paths.svg", 4, {}, {}, 0.264583 * PX / 25.4},
        {"css_classes.svg", 7, {{"text", 1}}, {}, 0.5},
        {"plate_with_holes.svg", 5, {}, {}, 20 * 120 / 12000.0 * PX / 25.4},
        {"layout_and_errors.svg", 7, {}, {{"path", 1}}, 0.0},
        {"hidden_by_style_sheet.svg", 3, {}, {}, 1.0},
    };
    for (const Case& c : cases) {
        const SvgImport got = import_svg_counted(svg_fixture(c.file));
        EXPECT_EQ(got.contours.size(), c.contours) << c.file;
        EXPECT_EQ(got.skipped, c.skipped) << c.file;
        EXPECT_EQ(got.cut_short, c.cut_short) << c.file;

        const Box ours = imported_box(got);
        const Box painted = rendered_box(svg_fixture(c.file), c.file);
        const double tol = c.stroke_px / 2.0 + 1.0 / ZOOM;
        EXPECT_NEAR(ours.x0, painted.x0, tol) << c.file;
        EXPECT_NEAR(ours.x1, painted.x1, tol) << c.file;
        EXPECT_NEAR(ours.y1 - ours.y0, painted.y1 - painted.y0, 2 * tol) << c.file;
    }
}

TEST(SvgImportEditorFiles, ShapesArriveAtTheirTrueSize) {
    constexpr double MM2 = 1.0 / (25.4 * 25.4);  // square inches in a square millimetre
    const SvgImport text = import_svg_counted(svg_fixture("editor_text_paths.svg"));
    ASSERT_EQ(text.contours.size(), 4u);
    EXPECT_NEAR(area(*text.contours[0]), (65.0 * 77 - 37 * 31 - 37 * 34) * MM2, 1e-6);  // the H
    // The O and its hole: four cubics each, which enclose a little more than their circles.
    EXPECT_NEAR(area(*text.contours[1]), 4657.73 * MM2, 1e-3);
    EXPECT_NEAR(area(*text.contours[2]), 1735.48 * MM2, 1e-3);
    EXPECT_NEAR(area(*text.contours[3]), M_PI * 10 * 10 * MM2, 1e-3);  // the circle of four arcs
    for (const auto& poly : text.contours) EXPECT_TRUE(poly->closed);

    // 1/100 mm user units: the plate, its slot and three holes.
    const SvgImport plate = import_svg_counted(svg_fixture("plate_with_holes.svg"));
    ASSERT_EQ(plate.contours.size(), 5u);
    EXPECT_NEAR(area(*plate.contours[0]), 100.0 * 60 * MM2, 1e-6);
    EXPECT_NEAR(area(*plate.contours[1]), (30.0 * 20 + M_PI * 10 * 10) * MM2, 2e-3);
    EXPECT_NEAR(area(*plate.contours[2]), M_PI * 4 * 4 * MM2, 1e-3);
    EXPECT_NEAR(area(*plate.contours[3]), M_PI * 10 * 10 * MM2, 1e-3);
    EXPECT_NEAR(area(*plate.contours[4]), M_PI * 3 * 3 * MM2, 1e-3);
}

}  // namespace
}  // namespace zorncad::files
