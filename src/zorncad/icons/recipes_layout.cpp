// Icons of the layout and production tools, the part library, the path tools and the sign
// and numbered-copy makers.
#include "zorncad/icons/primitives.h"
#include "zorncad/icons/recipes.h"

#include <QPainter>

namespace zorncad::icons {

using namespace detail;

namespace {

void box(QPainter& p) {
    pen(p, FG, 1.6);
    poly(p, {{3, 8}, {12, 4}, {21, 8}, {21, 17}, {12, 21}, {3, 17}}, true);
    pen(p, ACC, 1.2);
    // Three edges meeting at (12, 12) turn the outline into a box seen from a corner.
    poly(p, {{3, 8}, {12, 12}, {21, 8}}, false);
    p.drawLine(QPointF(12, 12), QPointF(12, 21));
}

void perforate(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 2, 2);
    pen(p, ACC, 1.2);
    for (int i = 0; i <= 2; ++i) {
        const double stagger = i % 2 == 1 ? 2.5 : 0;  // odd rows shift right
        for (int j = 0; j <= 2; ++j) {
            // Even rows sit at x 6, 11 and 16, the odd one at 8.5, 13.5 and 18.5, half the spacing
            // of 5 further on. The -1 makes up for that shift, leaving centres 3.5 from the
            // sheet's left edge and 3 from its right.
            p.drawEllipse(QPointF(7 + j * 5 + stagger - 1, 7 + i * 5), 1.4, 1.4);
        }
    }
}

void info(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawEllipse(QPointF(12, 12), 9, 9);
    caption(p, QStringLiteral("i"), 14, ACC, true, QRectF(0, 0, 24, 24));
}

void underlay(QPainter& p) {
    pen(p, FG, 1.2);
    p.drawRect(QRectF(3, 4, 18, 16));
    pen(p, ACC, 1.2);
    poly(p, {{4, 18}, {10, 11}, {14, 15}, {17, 12}, {20, 16}}, false);
    p.drawEllipse(QPointF(16, 8), 1.8, 1.8);
}

void library(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawRect(QRectF(4, 3, 4, 18));
    p.drawRect(QRectF(9, 3, 4, 18));
    pen(p, ACC, 1.4);
    poly(p, {{15, 5}, {19, 4}, {22, 20}, {18, 21}}, true);
}

void backer(QPainter& p) {
    pen(p, QColor("#c46bff"), 1.6);
    p.drawRoundedRect(QRectF(2.5, 6.5, 19, 15), 3, 3);
    pen(p, FG, 1.6);
    p.drawRect(QRectF(5, 3, 14, 13));
    // Each dot is 2 in from the side and 2.5 from the top or bottom of the front sheet.
    dot(p, 7, 5.5, ACC);
    dot(p, 17, 5.5, ACC);
    dot(p, 7, 13.5, ACC);
    dot(p, 17, 13.5, ACC);
}

void rivets(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
    pen(p, ACC, 1.3);
    for (const QPointF hole :
         {QPointF(6, 8), QPointF(12, 8), QPointF(18, 8), QPointF(6, 16), QPointF(12, 16), QPointF(18, 16)}) {
        p.drawEllipse(hole, 1.4, 1.4);
    }
}

void textpath(QPainter& p) {
    pen(p, FG, 1.2);
    // Starts at 20 degrees and ends at 160, even about the top at y 8, which is also the middle of
    // the caption's rectangle, 1 + 14 / 2.
    p.drawArc(QRectF(2, 8, 20, 20), 20 * 16, 140 * 16);
    caption(p, QStringLiteral("abc"), 10, ACC, true, QRectF(0, 1, 24, 14));
}

void smooth(QPainter& p) {
    pen(p, FG, 1.0);
    poly(p, {{3, 18}, {6, 10}, {9, 15}, {12, 6}, {15, 14}, {18, 8}, {21, 12}}, false);
    pen(p, ACC, 1.8);
    // A fixed curve laid over the zigzag, not computed from it.
    stroke_cubic(p, {3, 17}, {8, 4}, {15, 20}, {21, 9});
}

void spline(QPainter& p) {
    pen(p, FG, 1.6);
    stroke_cubic(p, {3, 18}, {7, 2}, {15, 24}, {21, 6});
    // Only the first and last points are the curve's own ends; the middle two are fixed numbers
    // and have to be moved by hand if the control points change.
    for (const QPointF picked : {QPointF(3, 18), QPointF(9, 10), QPointF(15, 15), QPointF(21, 6)}) {
        dot(p, picked.x(), picked.y(), ACC);
    }
}

void refscale(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawRect(QRectF(4, 9, 11, 11));
    pen(p, ACC, 1.2);
    p.drawLine(QPointF(4, 5), QPointF(20, 5));
    p.drawLine(QPointF(4, 3), QPointF(4, 7));
    p.drawLine(QPointF(20, 3), QPointF(20, 7));
    arrow(p, 16, 16, 21, 21, ACC);
}

void alignedge(QPainter& p) {
    pen(p, FG, 1.6);
    poly(p, {{5, 17}, {17, 9}, {20, 13}, {8, 21}}, true);
    pen(p, ACC, 1.6);
    p.drawLine(QPointF(2, 21), QPointF(22, 21));
}

void sign(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawRoundedRect(QRectF(2, 5, 20, 14), 3, 3);
    caption(p, QStringLiteral("ABC"), 8, ACC, true, QRectF(0, 0, 24, 24));
    dot(p, 4.5, 7.5, FG);
    dot(p, 19.5, 7.5, FG);
}

void sequence(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawRoundedRect(QRectF(2, 3, 12, 8), 2, 2);
    p.drawRoundedRect(QRectF(10, 13, 12, 8), 2, 2);
    // Same rectangle as the plate, so the number stays centred only if both move together.
    caption(p, QStringLiteral("01"), 7, ACC, true, QRectF(2, 3, 12, 8));
    caption(p, QStringLiteral("02"), 7, ACC, true, QRectF(10, 13, 12, 8));
}

void punch(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawEllipse(QPointF(12, 12), 7, 7);
    pen(p, QColor("#45c8ff"), 1.4);
    p.drawLine(QPointF(9, 12), QPointF(15, 12));
    p.drawLine(QPointF(12, 9), QPointF(12, 15));
}

// Split in two around the library pair, which needs the key while a Recipe's paint function gets
// only the painter. No key is in both tables, so the order does not change the result.
constexpr Recipe before_library[] = {
    {"box", box},
    {"perforate", perforate},
    {"info", info},
    {"underlay", underlay},
};
constexpr Recipe after_library[] = {
    {"backer", backer},     {"rivets", rivets},     {"textpath", textpath},   {"smooth", smooth},
    {"spline", spline},     {"refscale", refscale}, {"alignedge", alignedge}, {"sign", sign},
    {"sequence", sequence}, {"punch", punch},
};

}  // namespace

bool draw_layout_icon(QPainter& p, const QString& key) {
    if (paint_matching(before_library, p, key)) {
        return true;
    }
    const bool saves_to_library = key == QLatin1String("libsave");
    if (key == QLatin1String("library") || saves_to_library) {
        library(p);
        if (saves_to_library) {
            // Drawn after the books so it lies over the lower end of the leaning one; dot sets its
            // own brush.
            dot(p, 20, 20, GREEN);
        }
        return true;
    }
    // False when the key is in none of the three places, which sends draw_picture on to the next
    // group.
    return paint_matching(after_library, p, key);
}

}  // namespace zorncad::icons
