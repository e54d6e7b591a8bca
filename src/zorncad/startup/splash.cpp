/*
 * Paints the start-up picture in memory and shows it in a splash window. show_splash() looks for
 * the logo beside the program, splash_picture() draws it with the bar and the texts, and one pass
 * over the event queue brings the result on screen. A std::exception on the way costs only the
 * splash: the caller gets null.
 */
#include "zorncad/startup/splash.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QSplashScreen>

#include "zorncad/platform/folders.h"
#include "zorncad/platform/identity.h"

namespace zorncad::startup {

namespace {

constexpr int WIDTH = 560;
constexpr int HEIGHT = 300;

}  // namespace

QPixmap splash_picture(const QString& picture_file) {
    QPixmap pm(WIDTH, HEIGHT);
    pm.fill(QColor(QStringLiteral("#14171c")));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bar(0, 0, WIDTH, 0);
    bar.setColorAt(0, QColor(QStringLiteral("#ff7a1a")));
    bar.setColorAt(1, QColor(QStringLiteral("#ffb23f")));
    p.fillRect(QRect(0, HEIGHT - 8, WIDTH, 8), bar);
    if (QFileInfo(picture_file).isFile()) {
        const QPixmap logo(picture_file);
        // Scaled to fit 132 x 132 with its proportions kept: a 264 x 132 logo becomes 132 x 66.
        // From x = 36 it reaches 168 at most, clear of the texts that begin at 192.
        if (!logo.isNull()) p.drawPixmap(36, 64, logo.scaled(132, 132, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    QFont font(QStringLiteral("Segoe UI"), 12);
    const auto text = [&](int x, int y, const char* colour, int pt, bool bold, const QString& s) {
        font.setPointSize(pt);
        font.setBold(bold);
        p.setFont(font);
        p.setPen(QColor(QString::fromLatin1(colour)));
        p.drawText(x, y, s);
    };
    text(196, 92, "#8a93a6", 12, false, QStringLiteral("HALVANE"));
    text(192, 140, "#f2f4f8", 30, true, QStringLiteral("Mendrel"));
    text(196, 170, "#ff9a3c", 11, false, QStringLiteral("Version ") + platform::APP_VERSION);
    text(196, 250, "#8a93a6", 9, false, QStringLiteral("\u00a9 Halvane. All rights reserved."));
    text(196, 228, "#8a93a6", 9, false, QStringLiteral("Loading\u2026"));
    // Painting has to end before the pixmap is handed out.
    p.end();
    return pm;
}

std::unique_ptr<QSplashScreen> show_splash() {
    try {
        const QString file = QDir(platform::program_dir()).filePath(QStringLiteral("assets/mendrel.png"));
        auto splash = std::make_unique<QSplashScreen>(splash_picture(file), Qt::WindowStaysOnTopHint);
        splash->show();
        // The event loop is not running yet, so without this the splash might not be painted while
        // the window is built.
        QApplication::processEvents();
        return splash;
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace zorncad::startup
