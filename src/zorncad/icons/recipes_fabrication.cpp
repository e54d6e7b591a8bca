// Icons of the drill list, the decorative makers (washer, monogram, dot portrait, layered
// sign, clock, fire ring), the fabrication generators, the job sheet and the design catalog.
#include "zorncad/icons/primitives.h"
#include "zorncad/icons/recipes.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zorncad::icons {

using namespace detail;

namespace {

void drilllist(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
    pen(p, DRILL_GOLD, 1.3);
    for (const double y : {8.0, 12.5, 17.0}) {
        p.drawLine(QPointF(6.5, y), QPointF(9.5, y));
        p.drawLine(QPointF(8, y - 1.5), QPointF(8, y + 1.5));
        pen(p, FG, 1.2);
        p.drawLine(QPointF(11.5, y), QPointF(17.5, y));
        // Back to gold for the next row's cross, since the line just drawn switched to FG.
        pen(p, DRILL_GOLD, 1.3);
    }
}

void washer(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawEllipse(QPointF(12, 12), 9, 9);
    pen(p, ACC, 1.6);
    p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
}

void monogram(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawEllipse(QPointF(12, 12), 10, 10);
    caption(p, QStringLiteral("B"), 14, ACC, true, QRectF(4, 3, 16, 18));
    // The band crosses the letter and is drawn after it; caption changed the pen, so it is set
    // anew.
    pen(p, FG, 1.2);
    p.drawRect(QRectF(3, 10.5, 18, 3.5));
}

// A 4 x 4 halftone: dots shrink towards the edges, faster across the rows than the columns.
void dots(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(ACC);
    for (int i = 0; i <= 3; ++i) {
        for (int j = 0; j <= 3; ++j) {
            // The inner dots, at 0.5 from the middle, get 0.6 + 1.6 * 0.75 * 0.8 = 1.56 and the
            // corner dots 0.6 + 1.6 * 0.25 * 0.4 = 0.76. The largest stay under half the spacing
            // of 3.7, so no two touch.
            const double r = 0.6 + 1.6 * (1 - std::abs(i - 1.5) / 2) * (1 - std::abs(j - 1.5) / 2.5);
            p.drawEllipse(QPointF(6.5 + i * 3.7, 6.5 + j * 3.7), r, r);
        }
    }
}

void layered(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawRoundedRect(QRectF(5, 7, 16, 14), 2, 2);
    pen(p, ACC, 1.6);
    p.drawRoundedRect(QRectF(2, 3, 14, 11), 2, 2);
    dot(p, 5, 6, ACC);
    dot(p, 13, 11, ACC);
}

void clock(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawEllipse(QPointF(12, 12), 10, 10);
    pen(p, ACC, 1.8);
    p.drawLine(QPointF(12, 12), QPointF(12, 5));
    p.drawLine(QPointF(12, 12), QPointF(17, 14));
}

void firering(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawEllipse(QRectF(2, 4, 20, 6));
    p.drawLine(QPointF(2, 7), QPointF(2, 17));
    p.drawLine(QPointF(22, 7), QPointF(22, 17));
    // The lower half of the bottom ellipse, from 180 degrees on through the bottom; its ends at y
    // 17 meet the walls. The half behind is left out, while the top ring is whole.
    p.drawArc(QRectF(2, 14, 20, 6), 180 * 16, 180 * 16);
    pen(p, ACC, 1.5);
    poly(p, {{12, 9}, {14.5, 14}, {12, 17.5}, {9.5, 14}}, true);
}

void bracket(QPainter& p) {
    pen(p, FG, 1.6);
    poly(p, {{3, 3}, {3, 21}, {21, 21}}, true);
    pen(p, ACC, 1.4);
    // Lies 4.5 from both straight edges: 7.5 - 3 and 21 - 16.5.
    p.drawEllipse(QPointF(7.5, 16.5), 2, 2);
}

// The boxes reach past the grid on purpose: only the middle of each arc is wanted.
void flatpattern(QPainter& p) {
    pen(p, FG, 1.6);
    QPainterPath outer(QPointF(3, 18));
    // arcTo takes degrees, not the sixteenths of drawArc, and first joins the current point to the
    // arc's start with a straight line. The negative sweep runs clockwise, from 160 to 20, over
    // the top at y 6.
    outer.arcTo(QRectF(-9, 6, 42, 30), 160, -140);
    p.drawPath(outer);
    pen(p, ACC, 1.5);
    QPainterPath inner(QPointF(8, 18));
    inner.arcTo(QRectF(2, 12, 20, 14), 150, -120);
    p.drawPath(inner);
    p.drawLine(QPointF(3, 18), QPointF(8, 18));
}

void jobsheet(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawRect(QRectF(5, 3, 14, 18));
    pen(p, ACC, 1.4);
    for (const double y : {8.0, 12.0, 16.0}) {
        p.drawLine(QPointF(8, y), QPointF(16, y));
    }
}

void catalog(QPainter& p) {
    pen(p, FG, 1.6);
    for (int i = 0; i <= 1; ++i) {
        for (int j = 0; j <= 1; ++j) {
            // Tiles of 8 at a spacing of 10 leave gaps of 2 and centres at 7 and 17, where the
            // dots go on the diagonal.
            p.drawRoundedRect(QRectF(3 + i * 10, 3 + j * 10, 8, 8), 1.5, 1.5);
        }
    }
    dot(p, 7, 7, ACC);
    dot(p, 17, 17, ACC);
}

constexpr Recipe recipes[] = {
    {"drilllist", drilllist},     {"washer", washer},     {"monogram", monogram}, {"dots", dots},
    {"layered", layered},         {"clock", clock},       {"firering", firering}, {"bracket", bracket},
    {"flatpattern", flatpattern}, {"jobsheet", jobsheet}, {"catalog", catalog},
};

}  // namespace

bool draw_fabrication_icon(QPainter& p, const QString& key) { return paint_matching(recipes, p, key); }

}  // namespace zorncad::icons
