/*
 * Shared outline helpers for the icon recipes: a cubic stroked with whatever pen the painter
 * holds, and star corners returned unpainted.
 */
#include "zorncad/icons/recipes.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace zorncad::icons {

void stroke_cubic(QPainter& p, QPointF start, QPointF c1, QPointF c2, QPointF end) {
    QPainterPath curve(start);
    curve.cubicTo(c1, c2, end);
    p.drawPath(curve);
}

QList<QPointF> five_point_star() {
    using std::numbers::pi;
    QList<QPointF> corners;
    for (int i = 0; i <= 9; ++i) {
        // Even steps are tips at radius 9, odd ones notches at 4; step 0 gives (12, 3.5), the top
        // tip, since y grows downwards.
        const double r = i % 2 == 0 ? 9 : 4;
        const double a = -pi / 2 + i * pi / 5;
        corners.append(QPointF(12 + r * std::cos(a), 12.5 + r * std::sin(a)));
    }
    return corners;
}

}  // namespace zorncad::icons
