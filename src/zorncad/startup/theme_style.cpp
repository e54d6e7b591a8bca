#include "zorncad/startup/theme_style.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleFactory>

namespace zorncad::startup {

namespace {

// Pixels along the toolbar that the overflow button takes: a full button.
constexpr int OVERFLOW_EXTENT = 24;

// A double chevron pointing right (horizontal toolbars) or down (vertical
// ones), in the text colour; drawn at 32 pixels, scaled down where smaller.
QIcon overflow_icon(bool down) {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    if (down) {
        p.translate(32, 0);
        p.rotate(90);
    }
    QPainterPath chevrons;
    for (const double x : {7.0, 17.0}) {
        chevrons.moveTo(x, 7);
        chevrons.lineTo(x + 9, 16);
        chevrons.lineTo(x, 25);
    }
    p.setPen(QPen(QColor(QStringLiteral("#d7dce5")), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(chevrons);
    p.end();
    return QIcon(picture);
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

}  // namespace zorncad::startup
