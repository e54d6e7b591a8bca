// Icons of the editing operations and of the boolean operations on shapes. The boolean icons
// combine two circles with QPainterPath's own operations, so each shows what its command does.
#include "zorncad/icons/primitives.h"
#include "zorncad/icons/recipes.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace zorncad::icons {

using namespace detail;

namespace {

using std::numbers::pi;

// The accent colour, see-through: the tint of a boolean result.
QColor accent_tint(int alpha) { return QColor(255, 122, 26, alpha); }

// The boolean operations work on paths, so the circles are built as paths instead of drawn
// directly.
QPainterPath circle_path(double cx, double cy, double r) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

void trim(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawLine(QPointF(12, 3), QPointF(12, 21));
    p.drawLine(QPointF(3, 12), QPointF(12, 12));
    pen(p, QColor("#ff4d4d"), 1.4);
    // Starts at 13, not 12, so the part cut away stands clear of the cutting line; the cross is
    // centred on it at (17, 12).
    p.drawLine(QPointF(13, 12), QPointF(21, 12));
    p.drawLine(QPointF(15, 9), QPointF(19, 15));
    p.drawLine(QPointF(19, 9), QPointF(15, 15));
}

void extend(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawLine(QPointF(20, 3), QPointF(20, 21));
    p.drawLine(QPointF(3, 12), QPointF(11, 12));
    arrow(p, 11, 12, 19, 12, ACC);
}

void fillet(QPainter& p) {
    pen(p, FG, 1.6);
    QPainterPath corner(QPointF(4, 20));
    corner.lineTo(4, 12);
    // The control point (4, 4) is where the two straight edges would meet, so the curve leaves and
    // joins them without a kink. Its middle is at (6, 6), right beside the dot.
    corner.quadTo(QPointF(4, 4), QPointF(12, 4));
    corner.lineTo(20, 4);
    p.drawPath(corner);
    dot(p, 6.5, 6.5, ACC);
}

void explode(QPainter& p) {
    pen(p, FG, 1.6);
    poly(p, {{4, 10}, {10, 4}}, false);
    poly(p, {{14, 4}, {20, 10}}, false);
    poly(p, {{20, 14}, {14, 20}}, false);
    poly(p, {{10, 20}, {4, 14}}, false);
    dot(p, 12, 12, ACC);
}

void join(QPainter& p) {
    pen(p, FG, 1.6);
    poly(p, {{3, 17}, {10, 8}}, false);
    pen(p, ACC, 1.6);
    poly(p, {{10, 8}, {21, 15}}, false);
    dot(p, 10, 8, BLUE);
}

void array(QPainter& p) {
    pen(p, FG, 1.6);
    for (int i = 0; i <= 2; ++i) {
        for (int j = 0; j <= 2; ++j) {
            // Cells are 7 apart and 4.5 wide, leaving gaps of 2.5; the last ends at 3 + 14 + 4.5 =
            // 21.5.
            p.drawRect(QRectF(3 + i * 7, 3 + j * 7, 4.5, 4.5));
        }
    }
}

void polar(QPainter& p) {
    pen(p, FG, 1.6);
    for (int i = 0; i <= 5; ++i) {
        const double a = i * pi / 3;
        // Neighbours on a ring of six are one radius, 7.5, apart, so circles 4.4 wide do not
        // touch.
        p.drawEllipse(QPointF(12 + 7.5 * std::cos(a), 12 + 7.5 * std::sin(a)), 2.2, 2.2);
    }
    dot(p, 12, 12, ACC);
}

void union_(QPainter& p) {
    const QPainterPath a = circle_path(9, 12, 6);
    const QPainterPath b = circle_path(15, 12, 6);
    pen(p, ACC, 1.6);
    // Has to follow pen, which clears the brush; set earlier, the shape would be left without its
    // tint.
    p.setBrush(accent_tint(70));
    p.drawPath(a.united(b));
}

void subtract(QPainter& p) {
    const QPainterPath a = circle_path(9, 12, 6.5);
    const QPainterPath b = circle_path(15, 12, 6);
    pen(p, ACC, 1.6);
    p.setBrush(accent_tint(70));
    p.drawPath(a.subtracted(b));
    // The second circle is drawn whole over the crescent to show what was taken away.
    pen(p, FG, 1);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(15, 12), 6, 6);
}

void intersect(QPainter& p) {
    const QPainterPath a = circle_path(9, 12, 6);
    const QPainterPath b = circle_path(15, 12, 6);
    // Both circles go down first as bare outlines, so the tinted lens, x 9 to 15, lies on top.
    pen(p, FG, 1);
    p.drawPath(a);
    p.drawPath(b);
    pen(p, ACC, 1.6);
    p.setBrush(accent_tint(90));
    p.drawPath(a.intersected(b));
}

constexpr Recipe recipes[] = {
    {"trim", trim},   {"extend", extend}, {"fillet", fillet}, {"explode", explode},   {"join", join},
    {"array", array}, {"polar", polar},   {"union", union_},  {"subtract", subtract}, {"intersect", intersect},
};

}  // namespace

bool draw_editing_icon(QPainter& p, const QString& key) { return paint_matching(recipes, p, key); }

}  // namespace zorncad::icons
