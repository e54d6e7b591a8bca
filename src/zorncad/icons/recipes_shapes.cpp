// Icons of the shape wizard, the notch tool, the cut-side commands, dimensions, chamfer and
// break, and the gear, sprocket and flange generators.
#include "zorncad/icons/primitives.h"
#include "zorncad/icons/recipes.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace zorncad::icons {

using namespace detail;

namespace {

using std::numbers::pi;

const QColor CUT_INSIDE{"#ff3b3b"};
const QColor CUT_OUTSIDE{"#3f8cff"};
const QColor CUT_ONLINE{"#33dd66"};

void wizard(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawRect(QRectF(3, 7, 14, 12));
    pen(p, ACC, 1.2);
    p.drawLine(QPointF(3, 4), QPointF(17, 4));
    p.drawLine(QPointF(3, 2.5), QPointF(3, 5.5));
    p.drawLine(QPointF(17, 2.5), QPointF(17, 5.5));
    p.drawLine(QPointF(20, 7), QPointF(20, 19));
    p.drawLine(QPointF(18.5, 7), QPointF(21.5, 7));
    p.drawLine(QPointF(18.5, 19), QPointF(21.5, 19));
}

void notch(QPainter& p) {
    pen(p, FG, 1.6);
    poly(p, {{3, 19}, {3, 6}, {9, 6}, {12, 11}, {15, 6}, {21, 6}, {21, 19}}, true);
    dot(p, 12, 11, ACC);
}

void cut_auto(QPainter& p) {
    pen(p, CUT_OUTSIDE, 2);
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 3, 3);
    pen(p, CUT_INSIDE, 2);
    p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
}

// The part as a thin square, then the cut path in the side's colour: inside it, around it,
// or (any other "cut_" key) on it.
void cut_side(QPainter& p, const QString& key) {
    const QRectF part(6, 6, 12, 12);
    QColor colour = FG;
    QRectF cut_path = part;
    double corner_radius = 2;
    if (key == QLatin1String("cut_inside")) {
        colour = CUT_INSIDE;
        cut_path = QRectF(8.5, 8.5, 7, 7);
        corner_radius = 1;
    } else if (key == QLatin1String("cut_outside")) {
        colour = CUT_OUTSIDE;
        cut_path = QRectF(3, 3, 18, 18);
        corner_radius = 4;
    } else if (key == QLatin1String("cut_online")) {
        colour = CUT_ONLINE;
    }
    pen(p, FG, 1);
    p.drawRoundedRect(part, 2, 2);
    pen(p, colour, 2.2);
    p.drawRoundedRect(cut_path, corner_radius, corner_radius);
}

void dims(QPainter& p) {
    pen(p, ACC, 1.2);
    p.drawLine(QPointF(3, 6), QPointF(21, 6));
    arrow(p, 12, 6, 3.5, 6, ACC);
    arrow(p, 12, 6, 20.5, 6, ACC);
    pen(p, FG, 1.6);
    p.drawRect(QRectF(3, 10, 18, 10));
}

void dimension(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawLine(QPointF(4, 18), QPointF(4, 8));
    p.drawLine(QPointF(20, 18), QPointF(20, 8));
    arrow(p, 12, 11, 4.5, 11, ACC);
    arrow(p, 12, 11, 19.5, 11, ACC);
    caption(p, QStringLiteral("1.5"), 7, ACC, true, QRectF(0, 12, 24, 12));
}

void chamfer(QPainter& p) {
    pen(p, FG, 1.6);
    poly(p, {{4, 20}, {4, 11}, {11, 4}, {20, 4}}, false);
    pen(p, ACC, 1.8);
    p.drawLine(QPointF(4, 11), QPointF(11, 4));
}

void break_(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawLine(QPointF(3, 12), QPointF(10, 12));
    p.drawLine(QPointF(14, 12), QPointF(21, 12));
    pen(p, ACC, 1.4);
    p.drawLine(QPointF(11, 16), QPointF(13, 8));
}

// Eight flat-topped teeth: pairs of points alternate between the tip and the root radius.
void gear(QPainter& p) {
    QList<QPointF> outline;
    for (int i = 0; i <= 31; ++i) {
        const double a = i * pi / 16;
        const double r = (i / 2) % 2 == 0 ? 9.5 : 7;
        outline.append(QPointF(12 + r * std::cos(a), 12 + r * std::sin(a)));
    }
    pen(p, FG, 1.4);
    poly(p, outline, true);
    pen(p, ACC, 1.4);
    p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
}

void flange(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawEllipse(QPointF(12, 12), 9, 9);
    pen(p, ACC, 1.4);
    p.drawEllipse(QPointF(12, 12), 3, 3);
    for (int i = 0; i <= 5; ++i) {
        const double a = i * pi / 3;
        p.drawEllipse(QPointF(12 + 6 * std::cos(a), 12 + 6 * std::sin(a)), 1.2, 1.2);
    }
}

constexpr Recipe before_cut_sides[] = {{"wizard", wizard}, {"notch", notch}};
constexpr Recipe after_cut_sides[] = {
    {"dims", dims}, {"dimension", dimension}, {"chamfer", chamfer}, {"break", break_},
    {"gear", gear}, {"sprocket", gear},       {"flange", flange},
};

}  // namespace

bool draw_shape_icon(QPainter& p, const QString& key) {
    if (paint_matching(before_cut_sides, p, key)) {
        return true;
    }
    // Every "cut_" key is a cut side, so none of them falls through to a lettered icon.
    if (key.startsWith(QLatin1String("cut_"))) {
        if (key == QLatin1String("cut_auto")) {
            cut_auto(p);
        } else {
            cut_side(p, key);
        }
        return true;
    }
    return paint_matching(after_cut_sides, p, key);
}

}  // namespace zorncad::icons
