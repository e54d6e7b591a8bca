#include "zorncad/dialogs/preview.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <utility>

#include "zorncad/files/print_paths.h"

namespace zorncad::dialogs {
namespace {

const QColor BACKGROUND(QStringLiteral("#16191f"));
const QColor OUTLINE(QStringLiteral("#ffb23f"));
const QColor FILL(255, 178, 63, 60);
const QColor CAPTION(QStringLiteral("#8a93a6"));
constexpr double SIDE_ROOM = 28.0;     // pixels left free across the width and the height
constexpr double CAPTION_BAND = 16.0;  // further pixels the caption takes from the height
constexpr double LIFT = 6.0;           // the picture's centre sits this far above the middle

}  // namespace

Preview::Preview(QWidget* parent) : QWidget(parent) { setMinimumHeight(170); }

void Preview::set_ents(std::vector<geom::EntityPtr> new_ents, const QString& new_info) {
    ents = std::move(new_ents);
    info = new_info;
    update();
}

void Preview::paintEvent(QPaintEvent*) {
    QPainter qp(this);
    qp.setRenderHint(QPainter::Antialiasing);
    qp.fillRect(rect(), BACKGROUND);
    const double W = width();
    const double H = height();
    if (!ents.empty()) {
        QPainterPath filled;
        filled.setFillRule(Qt::OddEvenFill);
        QPainterPath open;
        for (const geom::EntityPtr& e : ents)
            for (const geom::Path& p : e->paths()) files::segs_qpath(p.closed ? filled : open, p.segs, p.closed);
        const QRectF r = filled.boundingRect().united(open.boundingRect());
        if (r.width() > 0 && r.height() > 0) {
            const double s = std::min((W - SIDE_ROOM) / r.width(), (H - SIDE_ROOM - CAPTION_BAND) / r.height());
            qp.translate(W / 2, H / 2 - LIFT);
            qp.scale(s, -s);
            qp.translate(-r.center().x(), -r.center().y());
            qp.fillPath(filled, FILL);
            QPen pen(OUTLINE, 1.2);
            pen.setCosmetic(true);
            qp.setPen(pen);
            qp.drawPath(filled);
            qp.setBrush(Qt::NoBrush);
            qp.drawPath(open);
            qp.resetTransform();
        }
    }
    qp.setPen(CAPTION);
    qp.drawText(QRectF(6, H - 20, W - 12, 18), Qt::AlignLeft | Qt::AlignVCenter, info);
}

}  // namespace zorncad::dialogs
