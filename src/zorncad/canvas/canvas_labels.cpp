// Drill-size labels and dimension labels.
#include <QPainter>
#include <QPolygonF>
#include <algorithm>

#include "base/numbers.h"
#include "zorncad/annotate/dim.h"
#include "zorncad/canvas/canvas.h"
#include "geom/entities/drill.h"

namespace zorncad::canvas {
namespace {

// More visible drill marks than this get no labels at all.
constexpr std::size_t DRILL_LABEL_CAP = 600;
// A drill mark is labelled once its radius is this many pixels on screen.
constexpr double DRILL_LABEL_MIN_PX = 7.0;
const QColor DRILL_LABEL_BOX{20, 22, 28, 200};
const QColor DIM_FALLBACK{0xff, 0xd2, 0x7a};
const QColor DIM_LABEL_BOX{22, 25, 31, 200};

// The "color" of the entity's layer, or the fallback when the layer is missing.
QColor layer_colour(const document::Document& doc, const geom::Entity& e, const QColor& fallback) {
    const document::Layer* layer = doc.layers.find(e.layer);
    return layer != nullptr ? QColor(QString::fromStdString(layer->color)) : fallback;
}

}  // namespace

void Canvas::draw_drill_labels(QPainter& qp) const {
    std::vector<const geom::Circle*> marks;
    for (std::size_t i : index().drills()) {
        const EntityPtr& e = doc.entities[i];
        if (!doc.visible(*e)) continue;
        marks.push_back(e->as<geom::Circle>());
        // The count includes marks too small to label or outside the view, as neither is tested
        // yet. The 601st returns before anything is painted, so labels never appear for just some
        // of the marks because of the cap.
        if (marks.size() > DRILL_LABEL_CAP) return;
    }
    if (marks.empty()) return;
    QFont font;
    font.setPointSize(8);
    font.setBold(true);
    qp.setFont(font);
    const bool inch = display_unit() == "in";
    for (const geom::Circle* m : marks) {
        // Radius times scale is the radius in pixels: 0.125 at a scale of 50 is 6.25 and gets no
        // label, at 56 it is 7 and does.
        if (m->r * scale < DRILL_LABEL_MIN_PX) continue;
        const double d = 2 * m->r;
        const QString text =
            QStringLiteral("\u00d8") + QString::fromStdString(inch ? base::format_inch_fraction(d) : fmt(d));
        // The point at 45 degrees up and to the right, 0.72 * 1.414 = 1.02 radii from the centre,
        // so the label starts just outside the circle.
        const QPointF anchor = w2s({m->c.x + 0.72 * m->r, m->c.y + 0.72 * m->r});
        // The width is an estimate of 7 pixels a character, not a measurement: five characters
        // give 43.
        const QRectF box(anchor.x() + 3, anchor.y() - 15, 7.0 * text.size() + 8, 15);
        qp.fillRect(box, DRILL_LABEL_BOX);
        qp.setPen(DRILL_COLOR);
        qp.drawText(box, Qt::AlignCenter, text);
    }
}

void Canvas::draw_dim_labels(QPainter& qp) const {
    QFont font;
    font.setPointSize(9);
    font.setBold(true);
    qp.setFont(font);
    const QFontMetricsF metrics(font);
    const auto format = [this](double v) { return fmt(v); };
    const std::vector<std::size_t>& dims = index().dims();
    // One flag for each entity position. It is null only when there are no dimensions, and then
    // the loop that reads it does not run.
    const std::shared_ptr<const std::vector<bool>> chosen = dims.empty() ? nullptr : selected_positions();
    for (std::size_t i : dims) {
        const EntityPtr& e = doc.entities[i];
        const auto* dim = e->as<annotate::Dim>();
        if (!doc.visible(*e)) continue;
        const QColor colour = (*chosen)[i] ? QColor(0xff, 0xff, 0xff) : layer_colour(doc, *e, DIM_FALLBACK);
        const annotate::DimLayout layout = dim->layout();
        qp.setPen(QPen(colour, 1));
        for (const auto& [tip, dir] : layout.arrows) {
            const QPointF s = w2s(tip);
            // Screen y grows downwards, so the direction's y is flipped. The arrow keeps its pixel
            // size at any zoom: for a unit direction (1, 0) its corners are the tip, (9, 3) and
            // (9, -3) from it.
            const QPointF u(dir.x, -dir.y);
            const QPointF n(-u.y(), u.x());
            qp.setBrush(colour);
            qp.drawPolygon(QPolygonF{{s, s + 9 * u + 3 * n, s + 9 * u - 3 * n}});
        }
        qp.setBrush(Qt::NoBrush);
        const QString text = QString::fromStdString(dim->text(format));
        const QPointF s = w2s(layout.text_pos);
        const double w = metrics.horizontalAdvance(text) + 8;
        const double h = metrics.height();
        // The move and turn below hold for this label only; the next dimension's arrows need the
        // unturned painter again.
        qp.save();
        qp.translate(s);
        // Qt turns clockwise for a positive angle on screen, hence the minus sign.
        qp.rotate(-layout.text_angle_deg);
        // Centred on the text position and ending at y = 0, so the label sits above that point
        // along its own turned axes.
        const QRectF box(-w / 2, -(h + 2), w, h + 2);
        qp.fillRect(box, DIM_LABEL_BOX);
        qp.setPen(colour);
        qp.drawText(box, Qt::AlignCenter, text);
        qp.restore();
    }
}

}  // namespace zorncad::canvas
