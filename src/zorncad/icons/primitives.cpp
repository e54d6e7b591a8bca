/*
 * Puts the recipes' grid coordinates on the QPainter and keeps stroke, dot and lettering style in
 * one place. pen, dot, arrow and caption each set the painter state they draw with, while poly
 * strokes with whatever pen and brush it finds. So a recipe calls pen before poly, and again for
 * strokes that follow a dot or a caption.
 */
#include "zorncad/icons/primitives.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <cmath>

namespace zorncad::icons::detail {

void pen(QPainter& p, const QColor& c, double w) {
    QPen pen(c, w);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
}

void dot(QPainter& p, double x, double y, const QColor& c) {
    constexpr double radius = 1.8;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(x, y), radius, radius);
    p.setBrush(Qt::NoBrush);
}

void poly(QPainter& p, const QList<QPointF>& pts, bool close) {
    const QPolygonF polygon(pts);
    if (close) {
        p.drawPolygon(polygon);
    } else {
        p.drawPolyline(polygon);
    }
}

void arrow(QPainter& p, double x0, double y0, double x1, double y1, const QColor& c) {
    constexpr double barb_length = 4.0;
    constexpr double barb_lean = 0.25;  // times +-2.5: 0.625 rad either side of the shaft
    pen(p, c, 1.6);
    const QPointF tip(x1, y1);
    p.drawLine(QPointF(x0, y0), tip);
    const double direction = std::atan2(y1 - y0, x1 - x0);
    for (const double side : {2.5, -2.5}) {
        // For a shaft to the right, direction is 0 and a is 0.625 or -0.625: each barb ends about
        // 3.24 behind the tip and 2.34 to its side.
        const double a = direction + side * barb_lean;
        p.drawLine(tip, QPointF(x1 - barb_length * std::cos(a), y1 - barb_length * std::sin(a)));
    }
}

void caption(QPainter& p, const QString& s, int size, const QColor& c, bool bold, const QRectF& rect) {
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(size);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(c);
    p.drawText(rect, Qt::AlignCenter, s);
}

}  // namespace zorncad::icons::detail
