// The whole repaint of a big drawing's layer on a worker, after a change of
// the drawing or of its cut sides: the window answers meanwhile.
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "zorncad/canvas/band_painter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/canvas/layer_job.h"

namespace zorncad::canvas {
namespace {

// The thread that runs the repaints: the bands are shared out from there.
QThreadPool& layer_pool() {
    struct LayerPool : QThreadPool {
        LayerPool() { setMaxThreadCount(1); }
    };
    static LayerPool pool;
    return pool;
}

}  // namespace

bool Canvas::repaint_in_background(const LayerState& state) const {
    const bool view_only = layer_state_ && layer_state_->index_build == state.index_build &&
                           layer_state_->index_changes == state.index_changes && layer_state_->sides == state.sides &&
                           layer_state_->layers == state.layers && layer_state_->cut_colours == state.cut_colours &&
                           layer_state_->colours == state.colours;
    return !view_only && (doc.entities.size() >= BACKGROUND_INDEX_MIN || drawing_cost() >= BACKGROUND_SIDES_MIN);
}

void Canvas::start_layer_job(const LayerFrame& frame, const CutSideTable* sides, LayerState state) {
    auto job = std::make_unique<LayerJob>();
    job->entities = doc.entities;
    job->painter = std::make_unique<LayerPainter>(*this, job->entities, sides, frame.vis, frame.dpr);
    job->frame = frame;
    job->index = &index();
    sync_details(frame);
    const QSize pixels = (QSizeF(size()) * frame.dpr).toSize();
    job->image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    job->image.setDevicePixelRatio(frame.dpr);
    job->image.fill(Qt::transparent);
    // The picture of this view stands in while only the cut sides, the
    // selection or the looks change; a new drawing or view shows none yet.
    const bool same_view = layer_state_ && layer_.size() == pixels && layer_state_->frame == state.frame &&
                           layer_state_->ox == state.ox && layer_state_->oy == state.oy &&
                           layer_state_->index_build == state.index_build;
    job->shown = same_view ? layer_ : job->image.copy();
    job->state = std::move(state);
    if (!layer_job_watch_) {
        layer_job_watch_ = std::make_unique<QFutureWatcher<void>>();
        connect(layer_job_watch_.get(), &QFutureWatcherBase::finished, this, [this] {
            try {
                // Only the job now running, once done: a new one may have
                // taken the place of the one that signalled.
                if (layer_job_ && layer_job_->done.isFinished()) take_layer_job();
            } catch (const std::exception& e) {
                if (paint_errors_.insert(e.what()).second) report("paint", e);
            }
        });
    }
    LayerJob* const running = job.get();
    job->done = QtConcurrent::run(&layer_pool(), [this, running] {
        try {
            paint_whole_layer(running->image, *running->painter, *running->index, running->frame);
        } catch (...) {
            running->failure = std::current_exception();
        }
    });
    layer_job_ = std::move(job);
    layer_job_watch_->setFuture(layer_job_->done);
}

void Canvas::wait_for_layer_job() const {
    if (layer_job_) layer_job_->done.waitForFinished();
}

void Canvas::take_layer_job() {
    if (!layer_job_) return;
    layer_job_->done.waitForFinished();
    const std::unique_ptr<LayerJob> job = std::move(layer_job_);
    // A repaint that failed is tried again at the next paint; meanwhile the
    // old picture stays, and the failure is reported once.
    if (job->failure) {
        layer_state_.reset();
        std::rethrow_exception(job->failure);
    }
    layer_ = std::move(job->image);
    layer_state_ = std::move(job->state);
    update();
}

void Canvas::finish_painting() { take_layer_job(); }

}  // namespace zorncad::canvas
