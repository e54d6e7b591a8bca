#include "zorncad/dialogs/preview.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <utility>
#include <variant>

#include "base/progress.h"
#include "geom/entities/entity.h"
#include "geos/stop.h"
#include "zorncad/dialogs/let_go.h"
#include "zorncad/dialogs/worker_copy.h"
#include "zorncad/files/painter_saved_state.h"
#include "zorncad/files/print_paths.h"

namespace zorncad::dialogs {
namespace {

const QColor BACKGROUND(QStringLiteral("#16191f"));
const QColor OUTLINE(QStringLiteral("#ffb23f"));
const QColor FILL(255, 178, 63, 60);
const QColor CAPTION(QStringLiteral("#8a93a6"));
const QColor NOTE_BAND(22, 25, 31, 220);
constexpr double SIDE_ROOM = 28.0;     // pixels left free across the width and the height
constexpr double CAPTION_BAND = 16.0;  // further pixels the caption takes from the height
constexpr double LIFT = 6.0;           // the picture's centre sits this far above the middle

// What painting the path costs, in straight segments.
std::size_t paint_weight(const geom::Path& path) {
    std::size_t weight = 0;
    for (const geom::Seg& s : path.segs) weight += std::holds_alternative<geom::ArcSeg>(s) ? ARC_PAINT_WEIGHT : 1;
    return weight;
}

// The outlines of a design in pieces of this many entities: the fill of one
// path of a quarter of a million outlines takes the painter most of a second,
// in which nothing could stop it.
constexpr std::size_t ENTITIES_A_PIECE = 4096;

struct PiecePaths {
    std::vector<QPainterPath> filled, open;  // piece by piece; closed contours even-odd
    QRectF box;
};

PiecePaths piece_paths(const std::vector<geom::EntityPtr>& ents, std::size_t per_piece) {
    PiecePaths out;
    for (std::size_t i = 0; i < ents.size(); ++i) {
        // A picture drawn ahead for fields that have changed since is abandoned here.
        if (i % 256 == 0) geos::stop_if_cancelled();
        if (i % per_piece == 0) {
            out.filled.emplace_back().setFillRule(Qt::OddEvenFill);
            out.open.emplace_back();
        }
        for (const geom::Path& p : ents[i]->paths())
            files::segs_qpath(p.closed ? out.filled.back() : out.open.back(), p.segs, p.closed);
    }
    for (std::size_t k = 0; k < out.filled.size(); ++k)
        out.box = out.box.united(out.filled[k].boundingRect()).united(out.open[k].boundingRect());
    return out;
}

// Fills the pieces as one even-odd path. Without smoothing a pixel is filled
// when its centre lies inside, so the pieces' fills, each opaque and
// composed by exclusive or, leave the pixels inside an odd number of
// contours: that layer, laid on at the fill's opacity, is the one fill.
// `size`: the painted area's, in device-independent pixels.
void fill_pieces(QPainter& qp, const std::vector<QPainterPath>& pieces, QSizeF size) {
    if (pieces.size() == 1) {
        qp.fillPath(pieces.front(), FILL);
        return;
    }
    const qreal ratio = qp.device()->devicePixelRatioF();
    QImage layer((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setTransform(qp.transform());
        lp.setCompositionMode(QPainter::CompositionMode_Xor);
        for (const QPainterPath& piece : pieces) {
            geos::stop_if_cancelled();
            lp.fillPath(piece, QColor(FILL.red(), FILL.green(), FILL.blue()));
        }
    }
    qp.save();
    qp.resetTransform();
    qp.setOpacity(FILL.alphaF());
    qp.drawImage(QPointF(0, 0), layer);
    qp.restore();
}

void stroke_pieces(QPainter& qp, const std::vector<QPainterPath>& pieces) {
    for (const QPainterPath& piece : pieces) {
        geos::stop_if_cancelled();
        qp.drawPath(piece);
    }
}

// The background and the fitted shapes of a Preview of `size`. A design too
// large to paint at once has its edges left unsmoothed: its thousands of
// holes are a few pixels each, and smoothing them takes several times as long.
void paint_shapes(QPainter& qp, QSizeF size, const std::vector<geom::EntityPtr>& ents) {
    qp.fillRect(QRectF(QPointF(0, 0), size), BACKGROUND);
    if (ents.empty()) return;
    const double W = size.width();
    const double H = size.height();
    const bool smooth = paints_at_once(ents);
    // Smoothed edges are only painted whole: pieces composed would leave their seams.
    const PiecePaths paths = piece_paths(ents, smooth ? ents.size() : ENTITIES_A_PIECE);
    qp.setRenderHint(QPainter::Antialiasing, smooth);
    const QRectF r = paths.box;
    if (r.width() <= 0 || r.height() <= 0) return;
    const double s = std::min((W - SIDE_ROOM) / r.width(), (H - SIDE_ROOM - CAPTION_BAND) / r.height());
    // Painting stops at a cancel, which must not leave the state saved.
    const files::SavedState saved(qp);
    qp.translate(W / 2, H / 2 - LIFT);
    qp.scale(s, -s);
    qp.translate(-r.center().x(), -r.center().y());
    fill_pieces(qp, paths.filled, size);
    QPen pen(OUTLINE, 1.2);
    pen.setCosmetic(true);
    qp.setPen(pen);
    stroke_pieces(qp, paths.filled);
    qp.setBrush(Qt::NoBrush);
    stroke_pieces(qp, paths.open);
}

}  // namespace

bool paints_at_once(const std::vector<geom::EntityPtr>& ents) {
    std::size_t segments = 0;
    for (const geom::EntityPtr& e : ents) {
        for (const geom::Path& p : e->paths()) segments += paint_weight(p);
        if (segments > PAINT_AT_ONCE_SEGMENTS) return false;
    }
    return true;
}

QImage preview_picture(const std::vector<geom::EntityPtr>& ents, QSize size, qreal ratio) {
    QImage picture(size * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    {
        QPainter qp(&picture);
        paint_shapes(qp, size, ents);
    }
    // The image keeps the engine that painted it, with buffers as large as
    // the design's outlines: a copy leaves them to be freed on this thread,
    // where the picture's last holder (the GUI thread) would take a tenth of
    // a second over them.
    return picture.copy();
}

Preview::Preview(QWidget* parent) : QWidget(parent) { setMinimumHeight(170); }

// A drawing under way holds only copies: it is left to stop by itself.
Preview::~Preview() {
    if (drawing_) drawing_->cancel();
    if (ents.size() > LET_GO_ON_WORKER_FROM) let_go_on_worker(std::move(ents));
}

void Preview::set_ents(std::vector<geom::EntityPtr> new_ents, const QString& new_info, QImage ahead) {
    if (drawing_) drawing_->cancel();
    drawing_.reset();
    std::vector<geom::EntityPtr> shown_before = std::exchange(ents, std::move(new_ents));
    if (shown_before.size() > LET_GO_ON_WORKER_FROM) let_go_on_worker(std::move(shown_before));
    info = new_info;
    drawn = std::move(ahead);
    wants_drawing_ = drawn.isNull() && !paints_at_once(ents);
    update();
}

void Preview::set_note(const QString& text) {
    if (text == note_) return;
    note_ = text;
    update();
}

void Preview::draw_ahead() {
    wants_drawing_ = false;
    auto progress = std::make_shared<base::Progress>();
    drawing_ = progress;
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, progress] {
        watcher->deleteLater();
        if (drawing_ != progress) return;  // newer shapes came meanwhile
        drawing_.reset();
        drawn = watcher->result();
        update();
    });
    watcher->setFuture(QtConcurrent::run(
        [copies = worker_copy(ents), picture = size(), ratio = devicePixelRatioF(), progress] {
            try {
                const geos::StopWhenCancelled stop(progress.get());
                return preview_picture(copies, picture, ratio);
            } catch (const base::Cancelled&) {
                return QImage();
            }
        }));
}

void Preview::paintEvent(QPaintEvent*) {
    QPainter qp(this);
    if (wants_drawing_) draw_ahead();
    if (drawing_) {
        qp.fillRect(rect(), BACKGROUND);
        qp.setPen(CAPTION);
        qp.drawText(rect(), Qt::AlignCenter, QStringLiteral("Drawing the preview\u2026"));
    } else if (drawn.isNull()) {
        paint_shapes(qp, size(), ents);
    } else {
        // Drawn for the size the widget had then: fitted to the present one,
        // the room around it in the background colour.
        qp.fillRect(rect(), BACKGROUND);
        const QSizeF shown = drawn.deviceIndependentSize().scaled(size(), Qt::KeepAspectRatio);
        qp.setRenderHint(QPainter::SmoothPixmapTransform);
        qp.drawImage(QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown), drawn);
    }
    qp.setPen(CAPTION);
    qp.drawText(QRectF(6, height() - 20, width() - 12, 18), Qt::AlignLeft | Qt::AlignVCenter, info);
    if (!note_.isEmpty()) {
        const QRectF band(0, 0, width(), 24);
        qp.fillRect(band, NOTE_BAND);
        qp.setPen(OUTLINE);
        qp.drawText(band, Qt::AlignCenter, note_);
    }
}

}  // namespace zorncad::dialogs
