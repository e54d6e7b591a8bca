// Writes every icon onto one PNG for a person to look at, when MENDREL_ICON_SHEET names the
// file. Each cell shows the 24 and the 48 pixel picture and, for close inspection, the drawing
// painted at 4 pixels per grid unit.
#include "zorncad/icons/icons.h"
#include "zorncad/icons/recipes.h"

#include "icon_test_support.h"

#include <QFont>
#include <QSaveFile>

#include <gtest/gtest.h>

namespace zorncad::icons {
namespace {

using testing::DRAWN_KEYS;

constexpr int COLUMNS = 6;
constexpr int CELL_WIDTH = 200;
constexpr int CELL_HEIGHT = 122;

void draw_cell(QPainter& sheet, QPoint origin, const QString& label, const QIcon& shown,
               const std::function<void(QPainter&)>& paint_large) {
    sheet.drawPixmap(origin + QPoint(6, 6), shown.pixmap(QSize(24, 24)));
    sheet.drawPixmap(origin + QPoint(36, 6), shown.pixmap(QSize(48, 48)));
    sheet.drawImage(origin + QPoint(92, 6), testing::paint_on_grid(4, paint_large));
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
    const int rows = (labels.size() + COLUMNS - 1) / COLUMNS;
    QImage image(COLUMNS * CELL_WIDTH, rows * CELL_HEIGHT, QImage::Format_ARGB32);
    image.fill(QColor("#16191f"));
    {
        QPainter sheet(&image);
        QFont label_font(QStringLiteral("DejaVu Sans"));
        label_font.setPixelSize(12);
        sheet.setFont(label_font);
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const QPoint origin(int(i % COLUMNS) * CELL_WIDTH, int(i / COLUMNS) * CELL_HEIGHT);
            QString key = labels[i];
            if (key == QLatin1String("hatch (none)")) {
                key = QStringLiteral("hatch");
            }
            const bool is_app_icon = key == QLatin1String("app icon");
            const QIcon shown = is_app_icon ? app_icon() : icon(key);
            const QString drawn_key = is_app_icon ? QStringLiteral("star") : key;
            draw_cell(sheet, origin, labels[i], shown, [&](QPainter& p) { _draw(p, drawn_key); });
        }
    }
    QSaveFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << target.toStdString();
    ASSERT_TRUE(image.save(&file, "PNG"));
    ASSERT_TRUE(file.commit());
}

}  // namespace
}  // namespace zorncad::icons
