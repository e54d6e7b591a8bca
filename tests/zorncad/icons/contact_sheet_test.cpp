// Writes every icon onto one PNG for a person to look at, when MENDREL_ICON_SHEET names the
// file. Each cell shows the 24 and the 48 pixel picture and, for close inspection, the 24 pixel
// picture enlarged four times, pixel for pixel.
#include "zorncad/icons/icons.h"

#include "icon_test_support.h"

#include <QFont>
#include <QSaveFile>

#include <gtest/gtest.h>

namespace zorncad::icons {
namespace {

using testing::DRAWN_KEYS;

// Sets the grid that the whole sheet is measured by: six cells to a row, each 200 by 122 pixels.
// The offsets in draw_cell() are fixed to fit that size.
constexpr int COLUMNS = 6;
constexpr int CELL_WIDTH = 200;
constexpr int CELL_HEIGHT = 122;

// The enlarged picture spans x 92 to 188 and y 6 to 102 of the cell, so it stays inside 200 by
// 122. The label wraps in the 84 pixels to its left, starting at y 58, just under the 48 pixel
// picture that ends at 54.
void draw_cell(QPainter& sheet, QPoint origin, const QString& label, const QIcon& shown) {
    const QPixmap small = shown.pixmap(QSize(24, 24));
    sheet.drawPixmap(origin + QPoint(6, 6), small);
    sheet.drawPixmap(origin + QPoint(36, 6), shown.pixmap(QSize(48, 48)));
    // Fast transformation copies the nearest pixel instead of blending, so each source pixel
    // becomes a hard 4 by 4 block.
    sheet.drawPixmap(origin + QPoint(92, 6), small.scaled(96, 96, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    sheet.setPen(QColor("#9aa3b2"));
    sheet.drawText(QRect(origin + QPoint(6, 58), QSize(84, 40)), Qt::AlignLeft | Qt::TextWordWrap, label);
}

TEST(IconContactSheet, WritesTheSheetWhenAsked) {
    const QString target = qEnvironmentVariable("MENDREL_ICON_SHEET");
    if (target.isEmpty()) {
        GTEST_SKIP() << "set MENDREL_ICON_SHEET to a PNG path to write the contact sheet";
    }
    QStringList labels = DRAWN_KEYS;
    labels << QStringLiteral("cut_other") << QStringLiteral("hatch (none)") << QStringLiteral("app icon");
    // Rounds up so that a part-filled last row still gets its height: 94 drawn keys and 3 extras
    // make 97 labels, and (97 + 5) / 6 gives 17 rows.
    const int rows = (labels.size() + COLUMNS - 1) / COLUMNS;
    QImage image(COLUMNS * CELL_WIDTH, rows * CELL_HEIGHT, QImage::Format_ARGB32);
    image.fill(QColor("#16191f"));
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter sheet(&image);
        QFont label_font(QStringLiteral("DejaVu Sans"));
        label_font.setPixelSize(12);
        sheet.setFont(label_font);
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const QPoint origin(int(i % COLUMNS) * CELL_WIDTH, int(i / COLUMNS) * CELL_HEIGHT);
            // Only the lookup key is changed for the lettered sample; the cell still shows the
            // full label.
            QString key = labels[i];
            if (key == QLatin1String("hatch (none)")) {
                key = QStringLiteral("hatch");
            }
            const QIcon shown = key == QLatin1String("app icon") ? app_icon() : icon(key);
            draw_cell(sheet, origin, labels[i], shown);
        }
    }
    // QSaveFile replaces the target on commit() only, so a failed write leaves an earlier sheet as
    // it was.
    QSaveFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << target.toStdString();
    ASSERT_TRUE(image.save(&file, "PNG"));
    ASSERT_TRUE(file.commit());
}

}  // namespace
}  // namespace zorncad::icons
