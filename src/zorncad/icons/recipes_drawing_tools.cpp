// Icons of the drawing tools and the transform tools. Accent dots mark the points that define
// a shape; in the copy, scale, mirror and offset icons the second shape is in the accent colour.
#include "zorncad/icons/primitives.h"
#include "zorncad/icons/recipes.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace zorncad::icons {

using namespace detail;

namespace {

using std::numbers::pi;

void line(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawLine(QPointF(4, 19), QPointF(20, 5));
    dot(p, 4, 19, ACC);
    dot(p, 20, 5, ACC);
}

void polyline(QPainter& p) {
    const QList<QPointF> vertices{{3, 18}, {8, 7}, {14, 15}, {21, 5}};
    pen(p, FG, 1.6);
    poly(p, vertices, false);
    for (const QPointF& vertex : vertices) {
        dot(p, vertex.x(), vertex.y(), ACC);
    }
}

void rect(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawRoundedRect(QRectF(4, 6, 16, 12), 2, 2);
    // With y growing downwards these are the bottom-left and top-right corners, two opposite
    // points that fix the rectangle.
    dot(p, 4, 18, ACC);
    dot(p, 20, 6, ACC);
}

void circle(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawEllipse(QPointF(12, 12), 8, 8);
    dot(p, 12, 12, ACC);
}

void arc(QPainter& p) {
    pen(p, FG, 1.6);
    // Angles are in sixteenths of a degree, counterclockwise from the right: 0 to 180 gives the
    // upper half about (12, 14), radius 8, whose ends and top the dots mark.
    p.drawArc(QRectF(4, 6, 16, 16), 0, 180 * 16);
    dot(p, 4, 14, ACC);
    dot(p, 20, 14, ACC);
    dot(p, 12, 6, ACC);
}

void ellipse(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawEllipse(QPointF(12, 12), 9, 5.5);
}

void polygon(QPainter& p) {
    QList<QPointF> hexagon;
    for (int i = 0; i <= 5; ++i) {
        // Starting at 30 degrees puts a corner at 90, (12, 20.5), and one at 270, (12, 3.5), so
        // the hexagon stands on a point.
        const double a = pi / 6 + i * pi / 3;
        hexagon.append(QPointF(12 + 8.5 * std::cos(a), 12 + 8.5 * std::sin(a)));
    }
    pen(p, FG, 1.6);
    poly(p, hexagon, true);
}

void star(QPainter& p) {
    pen(p, FG, 1.6);
    poly(p, five_point_star(), true);
}

void slot(QPainter& p) {
    pen(p, FG, 1.6);
    // A corner radius of half the height makes both ends half circles, and the dots sit at their
    // centres, 3 + 4 = 7 and 21 - 4 = 17.
    p.drawRoundedRect(QRectF(3, 8, 18, 8), 4, 4);
    dot(p, 7, 12, ACC);
    dot(p, 17, 12, ACC);
}

void text(QPainter& p) {
    caption(p, QStringLiteral("A"), 17, FG, true, QRectF(0, 0, 24, 24));
    pen(p, ACC, 1.2);
    p.drawLine(QPointF(4, 21), QPointF(20, 21));
}

void move(QPainter& p) {
    arrow(p, 12, 12, 12, 3, FG);
    arrow(p, 12, 12, 12, 21, FG);
    arrow(p, 12, 12, 3, 12, FG);
    arrow(p, 12, 12, 21, 12, FG);
    dot(p, 12, 12, ACC);
}

void copy(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawRect(QRectF(4, 4, 11, 11));
    pen(p, ACC, 1.6);
    p.drawRect(QRectF(9, 9, 11, 11));
}

void rotate(QPainter& p) {
    pen(p, FG, 1.6);
    // Runs counterclockwise from the top through left and bottom to the right side, leaving the
    // upper right quarter open for the arrow, whose tip meets the arc's start near (12, 4).
    p.drawArc(QRectF(4, 4, 16, 16), 90 * 16, 270 * 16);
    arrow(p, 16, 4.5, 12.5, 4, ACC);
}

void scale(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawRect(QRectF(4, 10, 10, 10));
    pen(p, ACC, 1.6);
    // Shares the lower left corner (4, 20) with the small square, so the growth is up and to the
    // right, as the arrow points.
    p.drawRect(QRectF(4, 4, 16, 16));
    arrow(p, 12, 12, 19, 5, ACC);
}

void mirror(QPainter& p) {
    pen(p, BLUE, 1.2);
    p.drawLine(QPointF(12, 2), QPointF(12, 22));
    pen(p, FG, 1.6);
    poly(p, {{10, 5}, {3, 18}, {10, 18}}, true);
    pen(p, ACC, 1.6);
    poly(p, {{14, 5}, {21, 18}, {14, 18}}, true);
}

void offset(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawRoundedRect(QRectF(7, 7, 10, 10), 1, 1);
    pen(p, ACC, 1.6);
    // The gap is 4 on every side, and the corner radius grows by the same 4, from 1 to 5, which
    // keeps the gap even round the corners.
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 5, 5);
}

constexpr Recipe recipes[] = {
    {"line", line},     {"polyline", polyline}, {"rect", rect},       {"circle", circle},
    {"arc", arc},       {"ellipse", ellipse},   {"polygon", polygon}, {"star", star},
    {"slot", slot},     {"text", text},         {"move", move},       {"copy", copy},
    {"rotate", rotate}, {"scale", scale},       {"mirror", mirror},   {"offset", offset},
};

}  // namespace

bool draw_drawing_tool_icon(QPainter& p, const QString& key) { return paint_matching(recipes, p, key); }

}  // namespace zorncad::icons
