/*
 * Builds on Qt's Fusion style and changes only the toolbar overflow button, which gets a fixed
 * extent and a chevron icon drawn in code. Other metrics and icons pass through to the base style.
 */
#include "zorncad/window/theme_style.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleFactory>

namespace zorncad::window {

namespace {

// Pixels along the toolbar that the overflow button takes: a full button.
constexpr int OVERFLOW_EXTENT = 24;

// A double chevron pointing right (horizontal toolbars) or down (vertical ones).
QIcon overflow_icon(bool down) {
    QIcon icon;
    // Two sizes let QIcon pick a sharp one on high-density screens; the scale below keeps the
    // drawing in 16-unit coordinates for both.
    for (const int px : {16, 32}) {
        QPixmap pm(px, px);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(px / 16.0, px / 16.0);
        // Points are rotated first and then shifted, so (x, y) lands at (16 - y, x): the tip at
        // (13, 8) moves to (8, 13) and points down.
        if (down) {
            p.translate(16, 0);
            p.rotate(90);
        }
        QPainterPath chevrons;
        for (const double x : {3.5, 8.5}) {
            chevrons.moveTo(x, 3.5);
            chevrons.lineTo(x + 4.5, 8);
            chevrons.lineTo(x, 12.5);
        }
        p.setPen(QPen(QColor(QStringLiteral("#d7dce5")), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(chevrons);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace

ThemeStyle::ThemeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int ThemeStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    if (metric == PM_ToolBarExtensionExtent) return OVERFLOW_EXTENT;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QIcon ThemeStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    if (icon == SP_ToolBarHorizontalExtensionButton) return overflow_icon(false);
    if (icon == SP_ToolBarVerticalExtensionButton) return overflow_icon(true);
    return QProxyStyle::standardIcon(icon, option, widget);
}

}  // namespace zorncad::window
