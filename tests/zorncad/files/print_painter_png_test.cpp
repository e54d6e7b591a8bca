// The drawing painter and the PNG output, checked on the pixels they produce.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "zorncad/annotate/dim.h"
#include "zorncad/annotate/underlay.h"
#include "zorncad/files/print_painter.h"
#include "zorncad/files/print_png.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "scratch_path.h"
#include "support/shapes.h"

namespace zorncad::files {
namespace {

using geom::EntityPtr;
using geom::Pt;

using test_support::rect_size;

// A 100 x 100 white image painted through a 10 px/in transform, Y up, origin at the bottom left.
QImage paint(const std::vector<EntityPtr>& ents, const SideColors* colors = nullptr,
             const geom::SideMap* sides = nullptr) {
    QImage img(100, 100, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be filled before anything is painted or
    // compared.
    img.fill(Qt::white);
    QPainter qp(&img);
    // The transform maps (x, y) in inches to the pixel (10x, 100 - 10y): the point (2, 5) lands on
    // column 20, row 50. The empty argument is the length formatter, which only dimension labels
    // need.
    draw_drawing(qp, ents, QTransform(10, 0, 0, -10, 0, 100), 3.0, {}, colors, sides);
    return img;
}

TEST(DrawingPainter, StrokeColourFollowsSideMapOnlyWhenBothMapsAreGiven) {
    // A vertical line at x = 2 in -> pixel column 20; a horizontal one at y = 5 in -> row 50.
    const auto left = std::make_shared<geom::Line>(Pt{2, 1}, Pt{2, 9});
    const auto across = std::make_shared<geom::Line>(Pt{4, 5}, Pt{9, 5});
    const std::vector<EntityPtr> ents{left, across};
    const SideColors colors{{"inside", "#ff0000"}, {"outside", "#0000ff"}, {"online", "#00ff00"}};
    // The key is an entity's id with an index, here 0. Leaving `across` out lets one image show
    // both a mapped and an unmapped path.
    const geom::SideMap sides{{{left->id, 0}, "inside"}};  // `across` has no entry
    const geom::SideMap empty_sides;
    const SideColors no_colors;

    struct Case {
        const char* name;
        const SideColors* colors;
        const geom::SideMap* sides;
        QColor left_colour;
    };
    // Only the first case may colour anything. A null map and an empty map are separate cases,
    // since one must not be dereferenced and the other has nothing to find, yet both must end in
    // black.
    const Case cases[] = {
        {"both maps", &colors, &sides, QColor(255, 0, 0)},
        {"colours without sides", &colors, nullptr, QColor(0, 0, 0)},
        {"sides without colours", nullptr, &sides, QColor(0, 0, 0)},
        {"empty colours", &no_colors, &sides, QColor(0, 0, 0)},
        {"empty sides", &colors, &empty_sides, QColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
        const QImage img = paint(ents, c.colors, c.sides);
        // Pixel (20, 50) is the middle of the vertical line, which runs from row 10 to row 90.
        // Pixel (60, 50) below lies on the horizontal one, columns 40 to 90, well away from the
        // first.
        EXPECT_EQ(img.pixelColor(20, 50), c.left_colour) << c.name;
        EXPECT_EQ(img.pixelColor(60, 50), QColor(0, 0, 0)) << c.name << ": a path without entry is black";
    }
}

TEST(DrawingPainter, DimensionsAreGreyUnderlaysLeaveNoMarkAndStateIsRestored) {
    const auto dim = std::make_shared<annotate::Dim>("horizontal", Pt{1, 2}, Pt{9, 2}, Pt{5, 2});
    const auto under = std::make_shared<annotate::Underlay>("/nonexistent.png", 1, 6, 8, 3);
    const SideColors colors{{"online", "#00ff00"}};
    // The dimension gets a side and a green colour on purpose. Grey at row 80 then proves that the
    // side map is ignored for dimensions.
    const geom::SideMap sides{{{dim->id, 0}, "online"}};

    QImage img(100, 100, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter qp(&img);
    // Transform, pen and brush are set to values a new painter does not have, so both a state left
    // changed and one reset to the defaults would be noticed.
    const QTransform before = QTransform::fromTranslate(1, 2);
    qp.setTransform(before);
    qp.setPen(QPen(Qt::magenta, 7));
    qp.setBrush(Qt::cyan);
    draw_drawing(qp, {under, dim}, QTransform(10, 0, 0, -10, 0, 100), 3.0, {}, &colors, &sides);
    EXPECT_EQ(qp.transform(), before);
    EXPECT_EQ(qp.pen().color(), QColor(Qt::magenta));
    EXPECT_EQ(qp.brush().color(), QColor(Qt::cyan));
    qp.end();

    EXPECT_EQ(img.pixelColor(50, 80), QColor(0x55, 0x55, 0x55)) << "dimension line at y = 2 in, grey whatever its side";
    // Rows 0 to 44 lie above y = 5.5 in, clear of the dimension at row 80. The ASSERT stops at the
    // first marked pixel, where an EXPECT could report up to 4,500 of them.
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(img.pixelColor(x, y), QColor(Qt::white))
                << "the underlay above y = 5.5 in drew at " << x << "," << y;
}

TEST(DrawingPainter, DimensionLabelIsDrawnOnlyWithAFormatter) {
    const auto dim = std::make_shared<annotate::Dim>("horizontal", Pt{1, 2}, Pt{9, 2}, Pt{5, 2});
    // Counts the dark pixels in rows 62 to 77 and columns 30 to 69. The window ends above row 80,
    // so the dimension line itself is not counted and an image without a label gives 0.
    auto dark_above_line = [&](const LengthFormat& fmt) {
        QImage img(100, 100, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter qp(&img);
        draw_drawing(qp, {dim}, QTransform(10, 0, 0, -10, 0, 100), 1.0, fmt);
        qp.end();
        int dark = 0;  // the label stands just above the line at row 80, centred on x = 50
        for (int y = 62; y < 78; ++y)
            for (int x = 30; x < 70; ++x) dark += img.pixelColor(x, y).lightness() < 128;
        return dark;
    };
    EXPECT_EQ(dark_above_line({}), 0);
    // The shapes of the digits depend on the font at hand, so the check asks only for more than a
    // few dark pixels, not for an exact picture.
    EXPECT_GT(dark_above_line([](double v) { return std::to_string(static_cast<int>(v)); }), 5);
}

TEST(PngOutput, SizeResolutionAndSilhouette) {
    // A washer: 4 in circle with a 2 in hole, plus an open line that silhouettes leave out.
    const std::vector<EntityPtr> washer{std::make_shared<geom::Circle>(Pt{2, 2}, 2.0),
                                        std::make_shared<geom::Circle>(Pt{2, 2}, 1.0),
                                        std::make_shared<geom::Line>(Pt{0, 0}, Pt{4, 0})};
    struct Case {
        double dpi;
        int size;  // (4 + 2 * 0.25) * dpi, truncated
        int dots_per_metre;
    };
    // At 72 dpi the side is 4.5 * 72 = 324 pixels. The resolution is dpi / 0.0254 cut to a whole
    // number: 72 gives 2834.6, stored as 2834.
    for (const Case& c : {Case{72, 324, 2834}, Case{100, 450, 3937}, Case{300, 1350, 11811}}) {
        const QString path = testing::scratch_path(QStringLiteral("washer_%1.png").arg(c.dpi));
        const auto [w, h] = export_png(path, washer, c.dpi, true, true);
        EXPECT_EQ(w, c.size);
        EXPECT_EQ(h, c.size);
        QImage img(path);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), QSize(w, h));
        EXPECT_EQ(img.dotsPerMeterX(), c.dots_per_metre);
        const double px = c.dpi;  // pixels per inch; the picture starts 0.25 in left of x = 0
        // Turns inches into a pixel, with the top edge at y = 4.25. At 100 dpi the point (2, 3.5)
        // is pixel (225, 75), between the two circles. The point (0.2, 0.2) is about 2.55 in from
        // the centre, so outside the outer radius of 2.
        auto at = [&](double x, double y) { return img.pixelColor(int((x + 0.25) * px), int((4.25 - y) * px)); };
        EXPECT_EQ(at(2, 2), QColor(Qt::white)) << "the hole stays open";
        EXPECT_EQ(at(2, 3.5), QColor(Qt::black)) << "the ring is filled";
        EXPECT_EQ(at(0.2, 0.2), QColor(Qt::white)) << "outside the ring";
    }
}

TEST(PngOutput, TransparentBackgroundAndOutlines) {
    const QString path = testing::scratch_path(QStringLiteral("outline.png"));
    // The picture is 2 + 2 * 0.25 = 2.5 in wide, 250 pixels, so (125, 125) is the centre of the
    // square. An edge stroke can be shared between two pixel columns, which is why their alphas
    // are added up below.
    const auto [w, h] = export_png(path, {rect_size(0, 0, 2, 2)}, 100, false, false);
    const QImage img(path);
    ASSERT_EQ(img.size(), QSize(w, h));
    EXPECT_EQ(img.pixelColor(125, 125).alpha(), 0) << "inside the square nothing is painted";
    // The left edge x = 0 lies on the boundary of pixel columns 24 and 25.
    EXPECT_GE(img.pixelColor(24, 125).alpha() + img.pixelColor(25, 125).alpha(), 250) << "the left edge is stroked";
}

TEST(PngOutput, RefusalsTouchNoFile) {
    const QString path = testing::scratch_path(QStringLiteral("refused.png"));
    // Removes what an earlier run may have left, since the test ends by checking that the file
    // does not exist.
    QFile::remove(path);
    const auto under = std::make_shared<annotate::Underlay>("/x.png", 0, 0, 5, 5);
    struct Case {
        const char* name;
        std::vector<EntityPtr> ents;
        double dpi;
        const char* message;
    };
    // The two squares together span 36 x 24 in. With the margins that is 43,800 x 29,400 pixels at
    // 1200 dpi, about 1.29 billion, and it must be refused before any file is made.
    const Case cases[] = {
        {"empty list", {}, 150, "Nothing to export"},
        {"underlays only", {under}, 150, "Nothing to export"},
        {"36 x 24 in at 1200 dpi",
         {rect_size(0, 0, 24, 24), rect_size(12, 0, 24, 24)},
         1200,
         "Image too large - lower the DPI"},
    };
    for (const Case& c : cases) {
        try {
            export_png(path, c.ents, c.dpi);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const base::ValueError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
        EXPECT_FALSE(QFile::exists(path)) << c.name;
    }
}

TEST(PngOutput, FailedWriteIsReportedAndKeepsTheOldFile) {
    // A file where a folder is expected: the write fails even for root.
    const QString blocker = testing::scratch_path(QStringLiteral("not_a_folder"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    // Closed before the export, so the blocker is a finished regular file on disk. No path below
    // it can be created, whatever the user's rights.
    f.close();
    EXPECT_THROW(export_png(blocker + QStringLiteral("/part.png"), {rect_size(0, 0, 1, 1)}), std::runtime_error);

    // The folder is writable here and only the extension is unusable, so this reaches a different
    // failure than the blocked path above.
    const QString existing = testing::scratch_path(QStringLiteral("unknown.format_xyz"));
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    EXPECT_THROW(export_png(existing, {rect_size(0, 0, 1, 1)}), std::runtime_error) << "no encoder for the extension";
    QFile check(existing);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // The old bytes must still be there, so the export may not open or truncate the target before
    // it knows that the picture can be written.
    EXPECT_EQ(check.readAll(), QByteArray("old"));
}

}  // namespace
}  // namespace zorncad::files
