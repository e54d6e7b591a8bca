/*
 * Draws in two passes: the first strokes entity paths under the world transform, the second writes
 * dimension labels in the painter's own coordinates, over the strokes. Label positions are mapped
 * through the same transform by hand, so the text is neither scaled nor mirrored by it. Saved
 * states bracket the changes of transform, so an exception from an entity or the progress still
 * restores the painter.
 */
#include "zorncad/files/print_painter.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <algorithm>

#include "zorncad/annotate/dim.h"
#include "zorncad/annotate/underlay.h"
#include "zorncad/files/painter_saved_state.h"
#include "zorncad/files/print_paths.h"

namespace zorncad::files {
namespace {

// Entities drawn between two reports to the progress.
constexpr std::size_t PROGRESS_EVERY = 256;

const QString BLACK = QStringLiteral("#000000");
const QString DIM_GREY = QStringLiteral("#555555");

// A path missing from the side map is looked up under the empty name, so a colour stored there
// applies to it; otherwise it is black.
QString side_colour(const geom::Entity& e, int path_index, const SideColors* colors, const geom::SideMap* sides) {
    if (colors == nullptr || colors->empty() || sides == nullptr) return BLACK;
    const auto side = sides->find({e.id, path_index});
    const auto colour = colors->find(side == sides->end() ? std::string() : side->second);
    return colour == colors->end() ? BLACK : QString::fromStdString(colour->second);
}

}  // namespace

void draw_drawing(QPainter& qp, const std::vector<geom::EntityPtr>& ents, const QTransform& M_world_to_dev,
                  double line_w_dev, const LengthFormat& fmt, const SideColors* colors, const geom::SideMap* sides,
                  base::Progress* progress) {
    {
        const SavedState saved(qp);
        qp.setTransform(M_world_to_dev);
        qp.setBrush(Qt::NoBrush);
        for (std::size_t i = 0; i < ents.size(); ++i) {
            if (progress != nullptr && i % PROGRESS_EVERY == 0) progress->step(i, ents.size());
            const geom::EntityPtr& e = ents[i];
            if (e->is<annotate::Underlay>()) continue;
            const bool is_dim = e->is<annotate::Dim>();
            int index = 0;
            for (const geom::Path& p : e->paths()) {
                QPainterPath path;
                segs_qpath(path, p.segs, p.closed);
                QPen pen(QColor(is_dim ? DIM_GREY : side_colour(*e, index, colors, sides)), line_w_dev);
                // Without this the transform would scale the width too: 3 units at 600 per inch
                // would become 1800.
                pen.setCosmetic(true);
                qp.setPen(pen);
                qp.drawPath(path);
                ++index;
            }
        }
    }
    if (!fmt) return;

    QFont font(QStringLiteral("Arial"));
    const int px = std::max(8, static_cast<int>(line_w_dev * 14));
    font.setPixelSize(px);
    qp.setFont(font);
    // A line width of 3 gives 42 px text, its box reaching from 58.8 to 4.2 above the text point.
    const QRectF label_box(-300.0, -1.4 * px, 600.0, 1.3 * px);
    for (const geom::EntityPtr& e : ents) {
        const auto* dim = e->as<annotate::Dim>();
        if (dim == nullptr) continue;
        const annotate::DimLayout layout = dim->layout();
        const QString text = QString::fromStdString(dim->text(fmt));
        const QPointF c = M_world_to_dev.map(QPointF(layout.text_pos.x, layout.text_pos.y));
        // Saved anew per dimension, or the shifts and turns would add up.
        const SavedState saved(qp);
        qp.translate(c);
        // rotate() turns clockwise on a Y-down device, so a counter-clockwise angle is negated.
        qp.rotate(-layout.text_angle_deg);
        qp.setPen(QColor(BLACK));
        qp.drawText(label_box, Qt::AlignHCenter | Qt::AlignVCenter, text);
    }
}

}  // namespace zorncad::files
