// Screen overlays: preview pens, arrowheads, label boxes, the cut-side legend,
// snap markers, grip handles and the selection's dimensions.
#include <QPainter>
#include <QPolygonF>

#include "zorncad/canvas/canvas.h"
#include "geom/entities/entity_circle.h"

namespace zorncad::canvas {
namespace {

const QColor LABEL_BOX{16, 19, 24, 220};
const QColor LEGEND_BOX{16, 19, 24, 210};
constexpr double ARROW_LEN = 6.0;
// Half the base as a share of the length: 6 * 0.4 gives 2.4 pixels to each side.
constexpr double ARROW_HALF_WIDTH_FACTOR = 0.4;
constexpr double SNAP_HALF = 7.0;

bool diamond_grip(const std::string& key) {
    // The first test already takes every key that begins with m, so of the names listed only rad
    // and dpos add to it. The answer affects just the handle's shape and idle colour.
    return (!key.empty() && key[0] == 'm') || key == "mid" || key == "rad" || key == "dpos" || key == "move";
}

QString snap_label(const QString& kind) {
    // Shortened kinds get a full word; others are only capitalised, so center becomes Center.
    if (kind == QLatin1String("int")) return QStringLiteral("Intersection");
    if (kind == QLatin1String("quad")) return QStringLiteral("Quadrant");
    if (kind == QLatin1String("perp")) return QStringLiteral("Perpendicular");
    if (kind == QLatin1String("tan")) return QStringLiteral("Tangent");
    if (kind.isEmpty()) return kind;
    return kind.left(1).toUpper() + kind.mid(1).toLower();
}

}  // namespace

QPen Canvas::ghost_pen(const QColor& color, double w, Qt::PenStyle style) {
    QPen pen(color, w, style);
    // A cosmetic pen keeps its width in pixels under the world transform, so zooming does not
    // thicken the preview.
    pen.setCosmetic(true);
    return pen;
}

void Canvas::arrowhead(QPainter& qp, QPointF p, double dx, double dy) {
    // p is the tip and (dx, dy) a unit vector from it back along the line; (nx, ny) is its
    // perpendicular. With p at (0, 0) and direction (1, 0) the other corners are (6, 2.4) and (6,
    // -2.4).
    const double nx = -dy, ny = dx;
    const double len = ARROW_LEN, half = ARROW_LEN * ARROW_HALF_WIDTH_FACTOR;
    const QPolygonF tri{{p, QPointF(p.x() + len * dx + half * nx, p.y() + len * dy + half * ny),
                         QPointF(p.x() + len * dx - half * nx, p.y() + len * dy - half * ny)}};
    qp.setBrush(qp.pen().color());
    qp.drawPolygon(tri);
    // The brush is cleared again so that shapes drawn next are not filled by accident.
    qp.setBrush(Qt::NoBrush);
}

void Canvas::dim_text(QPainter& qp, QPointF p, const QString& txt, const QColor& col) {
    const double w = qp.fontMetrics().horizontalAdvance(txt) + 8;
    // The box is centred on p.x and lies wholly above p, from 16 to 1 pixels over it; the 8 added
    // to the width leave 4 at each end. The pen is left set to col for the caller.
    const QRectF box(p.x() - w / 2, p.y() - 16, w, 15);
    qp.fillRect(box, LABEL_BOX);
    qp.setPen(col);
    qp.drawText(box, Qt::AlignCenter, txt);
}

void Canvas::draw_legend(QPainter& qp) const {
    QFont font;
    font.setPointSize(8);
    font.setBold(true);
    qp.setFont(font);
    const double y = height() - 12;
    double x = 10;
    // The box spans x 4 to 256 and holds three entries 82 pixels apart, starting at x 10, 92 and
    // 174. A further entry needs a wider box.
    qp.fillRect(QRectF(4, y - 14, 252, 20), LEGEND_BOX);
    const std::pair<const char*, const char*> rows[] = {
        {"inside", "INSIDE"}, {"outside", "OUTSIDE"}, {"online", "ON LINE"}};
    for (const auto& [side, text] : rows) {
        const auto found = cut_colors.find(side);
        // A side with no entry in the map gets a default QColor; find() is used because this
        // method is const and must not insert.
        const QColor colour = found == cut_colors.end() ? QColor() : found->second;
        qp.fillRect(QRectF(x, y - 8, 14, 4), colour);
        qp.setPen(QPen(colour));
        qp.drawText(QPointF(x + 18, y), QString::fromLatin1(text));
        x += 82;
    }
}

void Canvas::draw_snap(QPainter& qp, QPointF c, const QString& kind) {
    const double x = c.x(), y = c.y(), h = SNAP_HALF;
    qp.setPen(QPen(SNAP, 2));
    qp.setBrush(Qt::NoBrush);
    const auto square = [&] { qp.drawRect(QRectF(x - h, y - h, 2 * h, 2 * h)); };
    if (kind == QLatin1String("end")) {
        square();
    } else if (kind == QLatin1String("mid")) {
        // Screen y grows downward, so y - h is the top and the triangle points up.
        qp.drawPolygon(QPolygonF{{QPointF(x, y - h), QPointF(x + h, y + h), QPointF(x - h, y + h)}});
    } else if (kind == QLatin1String("center")) {
        qp.drawEllipse(c, h, h);
    } else if (kind == QLatin1String("quad")) {
        qp.drawPolygon(QPolygonF{{QPointF(x, y - h), QPointF(x + h, y), QPointF(x, y + h), QPointF(x - h, y)}});
    } else if (kind == QLatin1String("int")) {
        qp.drawLine(QPointF(x - h, y - h), QPointF(x + h, y + h));
        qp.drawLine(QPointF(x - h, y + h), QPointF(x + h, y - h));
    } else if (kind == QLatin1String("nearest")) {
        // The corner order crosses over on purpose: top edge, diagonal, bottom edge, diagonal,
        // which gives an hourglass rather than a square.
        qp.drawPolygon(
            QPolygonF{{QPointF(x - h, y - h), QPointF(x + h, y - h), QPointF(x - h, y + h), QPointF(x + h, y + h)}});
    } else if (kind == QLatin1String("perp")) {
        qp.drawLine(QPointF(x - h, y + h), QPointF(x + h, y + h));
        qp.drawLine(QPointF(x, y + h), QPointF(x, y - h));
    } else if (kind == QLatin1String("tan")) {
        qp.drawEllipse(c, 0.7 * h, 0.7 * h);
        // The line lies at the circle's top, 0.7 * 7 = 4.9 pixels above the centre, and so just
        // touches it.
        qp.drawLine(QPointF(x - h, y - 0.7 * h), QPointF(x + h, y - 0.7 * h));
    } else if (kind == QLatin1String("grid")) {
        qp.setPen(QPen(SNAP, 1));
        qp.drawEllipse(c, 3.0, 3.0);
    } else {
        // A kind without a symbol of its own still shows, as the end square with a dot in it.
        square();
        qp.drawPoint(c);
    }
    QFont font;
    font.setPointSize(8);
    qp.setFont(font);
    qp.drawText(QPointF(x + 10, y + 18), snap_label(kind));
}

void Canvas::draw_grips(QPainter& qp) const {
    const std::vector<CanvasGrip> grips = grip_list();
    if (grips.empty()) return;
    const std::optional<CanvasGrip> hovered = hover_grip;
    qp.setPen(QPen(QColor(0x0b, 0x2a, 0x44), 1));
    for (const CanvasGrip& g : grips) {
        const QPointF s = w2s(g.pt);
        // Entity and key must both match, as a key alone does not tell which selected entity the
        // grip belongs to.
        const bool hot = hovered && hovered->ent == g.ent && hovered->key == g.key;
        const bool diamond = diamond_grip(g.key);
        const QColor fill = hot       ? QColor(0xff, 0x7a, 0x1a)
                            : diamond ? QColor(0x7f, 0xd0, 0xff)
                                      : QColor(0x3f, 0xa9, 0xff);
        const double h = hot ? 5 : 4;
        if (diamond) {
            qp.setBrush(fill);
            qp.drawPolygon(QPolygonF{{QPointF(s.x(), s.y() - h), QPointF(s.x() + h, s.y()), QPointF(s.x(), s.y() + h),
                                      QPointF(s.x() - h, s.y())}});
        } else {
            const QRectF r(s.x() - h, s.y() - h, 2 * h, 2 * h);
            qp.fillRect(r, fill);
            // Without this the brush of a diamond drawn earlier in the loop would paint over the
            // fill just made.
            qp.setBrush(Qt::NoBrush);
            qp.drawRect(r);
        }
    }
    qp.setBrush(Qt::NoBrush);
}

void Canvas::draw_dimensions(QPainter& qp) const {
    if (sel.empty()) return;
    struct Measured {
        std::optional<geom::Box> box;
        EntityPtr owner;
    };
    std::vector<Measured> boxes;
    // A few entities are measured one by one; the box of them all is kept
    // while the selection and the drawing stay, as a repaint follows every
    // cursor move.
    if (sel.size() <= 8)
        for (const EntityPtr& e : selected()) boxes.push_back({e->bbox(), e});
    // One selected entity gets its own box only, two to eight get theirs plus the common one, and
    // nine or more the common one alone. A null owner marks the common box.
    if (sel.size() > 1) boxes.push_back({selection_box(), nullptr});
    QFont font;
    font.setPointSize(9);
    font.setBold(true);
    qp.setFont(font);
    for (const Measured& m : boxes) {
        if (!m.box) continue;
        const geom::Box& b = *m.box;
        // World y grows upward, so y1 is the top edge: a is the top left corner on screen and z
        // the bottom right.
        const QPointF a = w2s({b.x0, b.y1});
        const QPointF z = w2s({b.x1, b.y0});
        // The common box has its dimension lines further out, 26 pixels against 14, to keep them
        // apart from those of a single entity on the same edge.
        const double d = m.owner ? 14 : 26;
        const QColor colour = m.owner ? QColor(0xff, 0xd2, 0x7a) : QColor(0xff, 0x9a, 0x3c);
        const QPen pen(colour, 1);
        qp.setPen(pen);
        const auto* circle = m.owner ? m.owner->as<geom::Circle>() : nullptr;
        // Two arrowheads of 6 pixels need 12 between them; a shorter span gets no dimension.
        if (z.x() - a.x() > 12) {
            const double y = a.y() - d;
            // Extension lines start 4 pixels off the box and end 4 past the dimension line: with
            // the top at y 100 and d 14 they run from 96 to 82, and the dimension line lies at 86.
            qp.drawLine(QPointF(a.x(), a.y() - 4), QPointF(a.x(), y - 4));
            qp.drawLine(QPointF(z.x(), a.y() - 4), QPointF(z.x(), y - 4));
            qp.drawLine(QPointF(a.x(), y), QPointF(z.x(), y));
            // Each arrowhead is given the direction into the span, so the tips touch the extension
            // lines.
            arrowhead(qp, QPointF(a.x(), y), 1, 0);
            arrowhead(qp, QPointF(z.x(), y), -1, 0);
            // A circle shows its diameter, 2 * r, in place of the box width, and gets no height
            // below since that would repeat the same figure.
            const std::string text = circle != nullptr ? "\u00d8 " + fmt(2 * circle->r) : fmt(b.x1 - b.x0);
            dim_text(qp, QPointF((a.x() + z.x()) / 2, y - 2), QString::fromStdString(text), colour);
        }
        if (z.y() - a.y() > 12 && circle == nullptr) {
            const double x = z.x() + d;
            qp.setPen(pen);
            qp.drawLine(QPointF(z.x() + 4, a.y()), QPointF(x + 4, a.y()));
            qp.drawLine(QPointF(z.x() + 4, z.y()), QPointF(x + 4, z.y()));
            qp.drawLine(QPointF(x, a.y()), QPointF(x, z.y()));
            arrowhead(qp, QPointF(x, a.y()), 0, 1);
            arrowhead(qp, QPointF(x, z.y()), 0, -1);
            qp.save();
            // The origin moves to the middle of the line before the turn, so dim_text can draw at
            // (0, 0). After -90 degrees the text reads upward and its box lies left of the line;
            // restore() then undoes the turn for the next box.
            qp.translate(x - 2, (a.y() + z.y()) / 2);
            qp.rotate(-90);
            dim_text(qp, QPointF(0, 0), QString::fromStdString(fmt(b.y1 - b.y0)), colour);
            qp.restore();
        }
    }
}

}  // namespace zorncad::canvas
