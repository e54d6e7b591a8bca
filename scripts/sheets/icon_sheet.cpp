// Writes every icon onto one PNG for a person to look at: icon_sheet OUT.png
// (scripts/contact-sheet builds and runs it). Each cell shows the 24 and the 48 pixel picture and, for close
// inspection, the 24 pixel picture enlarged four times, pixel for pixel.
#include "zorncad/icons/icons.h"

#include "tests/zorncad/icons/icon_test_support.h"

#include <QApplication>
#include <QFont>
#include <QSaveFile>

#include <cstdio>

namespace zorncad::icons {
namespace {

using testing::DRAWN_KEYS;

constexpr int COLUMNS = 6;
constexpr int CELL_WIDTH = 200;
constexpr int CELL_HEIGHT = 122;

void draw_cell(QPainter& sheet, QPoint origin, const QString& label, const QIcon& shown) {
    const QPixmap small = shown.pixmap(QSize(24, 24));
    sheet.drawPixmap(origin + QPoint(6, 6), small);
    sheet.drawPixmap(origin + QPoint(36, 6), shown.pixmap(QSize(48, 48)));
    sheet.drawPixmap(origin + QPoint(92, 6), small.scaled(96, 96, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    sheet.setPen(QColor("#9aa3b2"));
    sheet.drawText(QRect(origin + QPoint(6, 58), QSize(84, 40)), Qt::AlignLeft | Qt::TextWordWrap, label);
}

// Writes the sheet to target; false when the file cannot be written.
bool write_sheet(const QString& target) {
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
            const QIcon shown = key == QLatin1String("app icon") ? app_icon() : icon(key);
            draw_cell(sheet, origin, labels[i], shown);
        }
    }
    QSaveFile file(target);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

}  // namespace
}  // namespace zorncad::icons

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: icon_sheet OUT.png\n", stderr);
        return 2;
    }
    if (zorncad::icons::write_sheet(QString::fromLocal8Bit(argv[1]))) return 0;
    std::fprintf(stderr, "icon_sheet: cannot write %s\n", argv[1]);
    return 1;
}
