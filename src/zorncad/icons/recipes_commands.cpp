// Icons of the cut-preparation tools, the hand-off to the cutting program, and the file,
// edit and view commands.
#include "zorncad/icons/primitives.h"
#include "zorncad/icons/recipes.h"

#include <QPainter>

namespace zorncad::icons {

using namespace detail;

namespace {

// An open tray, for import and export.
void tray(QPainter& p) {
    pen(p, FG, 1.6);
    poly(p, {{4, 14}, {4, 20}, {20, 20}, {20, 14}}, false);
}

void bridge(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawEllipse(QPointF(12, 12), 4, 4);
    // Blanks the top of the outer ring, which lies at y 12 - 9 = 3, from x 10.5 to 13.5. With a
    // pen still set the patch would get an outline. It must follow the circles, and the two accent
    // lines along its sides must follow it.
    p.setPen(Qt::NoPen);
    p.setBrush(BACKGROUND);
    p.drawRect(QRectF(10.5, 2, 3, 6));
    pen(p, ACC, 1.4);
    p.drawLine(QPointF(10.5, 3), QPointF(10.5, 8));
    p.drawLine(QPointF(13.5, 3), QPointF(13.5, 8));
}

void autobridge(QPainter& p) {
    caption(p, QStringLiteral("O"), 19, FG, true, QRectF(0, 0, 24, 24));
    // caption has left a plain pen in FG, so the marks need their own; they cross the letter at
    // its top and bottom.
    pen(p, ACC, 2.2);
    p.drawLine(QPointF(12, 2), QPointF(12, 7));
    p.drawLine(QPointF(12, 17), QPointF(12, 22));
}

void trace(QPainter& p) {
    pen(p, FG, 1.2);
    p.drawRect(QRectF(3, 3, 18, 18));
    pen(p, ACC, 1.6);
    stroke_cubic(p, {5, 17}, {8, 4}, {14, 22}, {19, 7});
}

void measure(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawLine(QPointF(3, 15), QPointF(21, 15));
    for (int i = 4; i <= 20; i += 4) {
        // Ticks stand at 4, 8, 12, 16 and 20; only 8 and 16 divide by 8 and rise 4 units, the
        // others 2.
        const double tick_top = i % 8 == 0 ? 11 : 13;
        p.drawLine(QPointF(i, 15), QPointF(i, tick_top));
    }
    // Two arrows sharing a tail at x 12 make one double-headed arrow, as long as the row of ticks.
    arrow(p, 12, 7, 20, 7, ACC);
    arrow(p, 12, 7, 4, 7, ACC);
}

void check(QPainter& p) {
    pen(p, GREEN, 2.2);
    poly(p, {{4, 12}, {10, 18}, {20, 6}}, false);
}

void send(QPainter& p) {
    pen(p, ACC, 1.8);
    poly(p, {{3, 12}, {21, 4}, {14, 21}, {11, 13}}, true);
    p.drawLine(QPointF(11, 13), QPointF(21, 4));
}

void new_(QPainter& p) {
    pen(p, FG, 1.6);
    // The outline cuts the corner at (19, 3); the second line folds it in through (14, 8).
    poly(p, {{6, 3}, {14, 3}, {19, 8}, {19, 21}, {6, 21}}, true);
    poly(p, {{14, 3}, {14, 8}, {19, 8}}, false);
}

void open(QPainter& p) {
    pen(p, FG, 1.6);
    // Left open at (19, 10), which lies on the top edge of the front drawn next.
    poly(p, {{3, 19}, {3, 5}, {9, 5}, {11, 7}, {19, 7}, {19, 10}}, false);
    pen(p, ACC, 1.6);
    poly(p, {{3, 19}, {7, 10}, {22, 10}, {18, 19}}, true);
}

void save(QPainter& p) {
    pen(p, FG, 1.6);
    poly(p, {{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}}, true);
    p.drawRect(QRectF(8, 4, 8, 5));
    pen(p, ACC, 1.6);
    p.drawRect(QRectF(7, 13, 10, 7));
}

void import_(QPainter& p) {
    tray(p);
    arrow(p, 12, 3, 12, 15, ACC);
}

void export_(QPainter& p) {
    tray(p);
    // Same shaft as in import_ with its ends swapped, so the head is at the top.
    arrow(p, 12, 15, 12, 3, ACC);
}

void undo(QPainter& p) {
    pen(p, FG, 1.6);
    stroke_cubic(p, {6, 10}, {10, 4}, {20, 6}, {19, 15});
    arrow(p, 9, 13, 5.5, 9.5, FG);
}

// The mirror image of undo about x 12: every x becomes 24 - x, as 9 becomes 15, so a change to one
// belongs in both.
void redo(QPainter& p) {
    pen(p, FG, 1.6);
    stroke_cubic(p, {18, 10}, {14, 4}, {4, 6}, {5, 15});
    arrow(p, 15, 13, 18.5, 9.5, FG);
}

void zoomext(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawEllipse(QPointF(10, 10), 6, 6);
    p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
    pen(p, ACC, 1.2);
    p.drawRect(QRectF(7, 7, 6, 6));
}

void delete_(QPainter& p) {
    pen(p, QColor("#ff5c5c"), 1.6);
    p.drawLine(QPointF(6, 6), QPointF(18, 18));
    p.drawLine(QPointF(18, 6), QPointF(6, 18));
}

void align(QPainter& p) {
    pen(p, ACC, 1.6);
    p.drawLine(QPointF(4, 3), QPointF(4, 21));
    pen(p, FG, 1.6);
    p.drawRect(QRectF(6, 5, 12, 5));
    p.drawRect(QRectF(6, 14, 8, 5));
}

void weld(QPainter& p) {
    caption(p, QStringLiteral("ab"), 13, FG, true, QRectF(0, 0, 24, 24));
    pen(p, ACC, 1.4);
    p.drawLine(QPointF(9, 18), QPointF(15, 18));
}

void layers(QPainter& p) {
    pen(p, FG, 1.6);
    poly(p, {{12, 4}, {21, 9}, {12, 14}, {3, 9}}, true);
    pen(p, ACC, 1.6);
    poly(p, {{3, 13}, {12, 18}, {21, 13}}, false);
}

// The keys are what callers pass; new, delete and export are C++ keywords, so their functions
// carry an underscore that the keys lack.
constexpr Recipe recipes[] = {
    {"bridge", bridge},  {"autobridge", autobridge},
    {"trace", trace},    {"measure", measure},
    {"check", check},    {"send", send},
    {"new", new_},       {"open", open},
    {"save", save},      {"import", import_},
    {"export", export_}, {"undo", undo},
    {"redo", redo},      {"zoomext", zoomext},
    {"delete", delete_}, {"align", align},
    {"weld", weld},      {"layers", layers},
};

}  // namespace

bool draw_command_icon(QPainter& p, const QString& key) { return paint_matching(recipes, p, key); }

}  // namespace zorncad::icons
