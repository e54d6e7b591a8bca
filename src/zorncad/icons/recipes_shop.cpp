// Icons of the kerf preview, printing, the sign makers, the shop tools and drill marks.
#include "zorncad/icons/primitives.h"
#include "zorncad/icons/recipes.h"

#include <QPainter>
#include <QPainterPath>

namespace zorncad::icons {

using namespace detail;

namespace {

// The part stays dark inside a see-through orange band: the width the torch takes away.
void kerf(QPainter& p) {
    // Without a pen the fills end exactly at their rectangles, so the band keeps its true width
    // and has no outline of its own.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 122, 26, 140));
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 4, 4);
    // Has to come after the orange, because it covers the middle of it. What stays visible is a
    // band 3 units wide on each side, from 3 to 6 and from 18 to 21.
    p.setBrush(BACKGROUND);
    p.drawRoundedRect(QRectF(6, 6, 12, 12), 2, 2);
    pen(p, FG, 1);
    p.drawRoundedRect(QRectF(6, 6, 12, 12), 2, 2);
}

void print(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawRect(QRectF(6, 3, 12, 6));
    p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
    pen(p, ACC, 1.4);
    p.drawRect(QRectF(7, 14, 10, 7));
}

void mailbox(QPainter& p) {
    pen(p, FG, 1.6);
    QPainterPath box(QPointF(3, 20));
    box.lineTo(3, 10);
    // Starts at the left end of the oval, (3, 10), which is where the path already stands, so no
    // joining line appears. The negative sweep runs clockwise over the top at y = 4 and ends at
    // (17, 10). Path arcs take whole degrees.
    box.arcTo(QRectF(3, 4, 14, 12), 180, -180);
    box.lineTo(17, 20);
    box.closeSubpath();
    p.drawPath(box);
    p.drawLine(QPointF(10, 20), QPointF(10, 23));
    pen(p, ACC, 1.6);
    p.drawLine(QPointF(17, 7), QPointF(21, 7));
    p.drawLine(QPointF(21, 7), QPointF(21, 11));
    caption(p, QStringLiteral("12"), 6, ACC, true, QRectF(3, 11, 14, 8));
}

void clipart(QPainter& p) {
    pen(p, ACC, 1.4);
    poly(p, five_point_star(), true);
}

void trophy(QPainter& p) {
    pen(p, ACC, 1.5);
    QPainterPath cup(QPointF(6, 3));
    cup.lineTo(18, 3);
    cup.lineTo(18, 9);
    // The two curves meet at (12, 15), the point where the stem begins; moving one means moving
    // the other.
    cup.quadTo(QPointF(18, 15), QPointF(12, 15));
    cup.quadTo(QPointF(6, 15), QPointF(6, 9));
    cup.closeSubpath();
    p.drawPath(cup);
    pen(p, FG, 1.6);
    p.drawLine(QPointF(12, 15), QPointF(12, 19));
    p.drawRect(QRectF(7, 19, 10, 3));
    // drawArc counts in sixteenths of a degree, hence the factor 16. Positive sweeps run
    // anticlockwise: this one goes from the top through the left to the bottom, the next from the
    // bottom through the right to the top, so both handles bulge outwards.
    p.drawArc(QRectF(2, 4, 6, 7), 90 * 16, 180 * 16);
    p.drawArc(QRectF(16, 4, 6, 7), -90 * 16, 180 * 16);
}

void quote(QPainter& p) {
    pen(p, FG, 1.6);
    poly(p, {{5, 2}, {15, 2}, {19, 6}, {19, 22}, {5, 22}}, true);
    caption(p, QStringLiteral("$"), 12, ACC, true, QRectF(5, 6, 14, 14));
}

void tile(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawRect(QRectF(2, 5, 20, 14));
    pen(p, ACC, 1.4);
    // The cut lines run 2 units past the sheet at both ends and split its 20 units into pieces of
    // 7, 6 and 7.
    p.drawLine(QPointF(9, 3), QPointF(9, 21));
    p.drawLine(QPointF(15, 3), QPointF(15, 21));
}

void hole(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawEllipse(QPointF(12, 12), 8, 8);
    pen(p, ACC, 1.2);
    p.drawLine(QPointF(4, 12), QPointF(20, 12));
    caption(p, QString(QChar(0x00BD)), 9, ACC, true, QRectF(4, 3, 16, 9));  // the one-half sign
}

// The dashed circle is the finished hole; the solid cross and dot are where the torch spots.
void drill(QPainter& p) {
    pen(p, DRILL_GOLD, 1.3);
    // A changed copy of the pen just set, so the dashes keep its colour and width.
    QPen dashed = p.pen();
    dashed.setStyle(Qt::DashLine);
    p.setPen(dashed);
    p.drawEllipse(QPointF(12, 12), 7.5, 7.5);
    pen(p, DRILL_GOLD, 1.6);
    p.drawLine(QPointF(2, 12), QPointF(22, 12));
    p.drawLine(QPointF(12, 2), QPointF(12, 22));
    // An outline would add half its width to the dot: with the 1.6 pen, radius 2 would become 2.8.
    p.setPen(Qt::NoPen);
    p.setBrush(DRILL_GOLD);
    p.drawEllipse(QPointF(12, 12), 2.0, 2.0);
}

void drillconvert(QPainter& p) {
    pen(p, FG, 1.6);
    p.drawEllipse(QPointF(7, 12), 4.5, 4.5);
    pen(p, ACC, 1.4);
    // The arrow has to fit the gap between the circle's edge at x = 11.5 and the cross, which
    // starts at x = 16.
    p.drawLine(QPointF(12.5, 12), QPointF(15.5, 12));
    p.drawLine(QPointF(14, 10.5), QPointF(15.5, 12));
    p.drawLine(QPointF(14, 13.5), QPointF(15.5, 12));
    pen(p, DRILL_GOLD, 1.4);
    p.drawLine(QPointF(16, 12), QPointF(23, 12));
    p.drawLine(QPointF(19.5, 8.5), QPointF(19.5, 15.5));
    p.setPen(Qt::NoPen);
    p.setBrush(DRILL_GOLD);
    p.drawEllipse(QPointF(19.5, 12), 1.5, 1.5);
}

// The table is the only way to these functions, so a new icon needs a row here as well as its
// function.
constexpr Recipe recipes[] = {
    {"kerf", kerf},   {"print", print}, {"mailbox", mailbox}, {"clipart", clipart}, {"trophy", trophy},
    {"quote", quote}, {"tile", tile},   {"hole", hole},       {"drill", drill},     {"drillconvert", drillconvert},
};

}  // namespace

bool draw_shop_icon(QPainter& p, const QString& key) { return paint_matching(recipes, p, key); }

}  // namespace zorncad::icons
