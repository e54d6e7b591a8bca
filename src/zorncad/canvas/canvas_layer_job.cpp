// The whole repaint of a big drawing's layer on a worker, after a change of
// the view, the drawing or its cut sides: the window answers meanwhile,
// showing the last picture (moved to the view of the moment) and the rows of
// the new one as they are finished.
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <cstring>

#include "zorncad/canvas/band_painter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/canvas/layer_job.h"

namespace zorncad::canvas {

QThreadPool& layer_pool() {
    struct LayerPool : QThreadPool {
        LayerPool() { setMaxThreadCount(1); }
    };
    static LayerPool pool;
    return pool;
}

bool Canvas::repaint_in_background() const {
    return doc.entities.size() >= BACKGROUND_INDEX_MIN || drawing_cost() >= BACKGROUND_SIDES_MIN;
}

QImage Canvas::stand_in(const LayerState& state) const {
    // The last picture of the same entity list, at whatever view; a new
    // drawing shows none yet.
    if (!layer_state_ || layer_.isNull() || layer_state_->index_build != state.index_build) return {};
    return moved_picture(layer_, *layer_state_, state);
}

void Canvas::start_layer_job(const LayerFrame& frame, const CutSideTable* sides, LayerState state, QImage shown) {
    // Each band finished asks for a repaint, which shows it.
    auto job = std::make_unique<LayerJob>(
        [this] { QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection); });
    job->index = &index();
    // Copying a big drawing's list would touch every entity twice, now and when the job goes.
    job->painter = std::make_unique<LayerPainter>(*this, job->index->entities(), sides, frame.vis, frame.dpr);
    job->frame = frame;
    job->index_build = index_builds_;
    if (!bands_) bands_ = std::make_unique<BandPainter>();
    const QSize pixels = (QSizeF(size()) * frame.dpr).toSize();
    job->image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    job->image.setDevicePixelRatio(frame.dpr);
    job->image.fill(Qt::transparent);
    job->shown = shown.size() == pixels && shown.format() == job->image.format() ? std::move(shown) : job->image.copy();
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
        if (running->progress.stopped()) return;
        try {
            sync_details(running->frame, running->index_build, *running->index);
            paint_whole_layer(running->image, *running->painter, *running->index, running->frame, &running->progress);
        } catch (...) {
            running->failure = std::current_exception();
        }
    });
    layer_job_ = std::move(job);
    layer_job_watch_->setFuture(layer_job_->done);
}

void Canvas::restart_layer_job(const LayerFrame& frame, const CutSideTable* sides, LayerState state) {
    std::unique_ptr<LayerJob> old = std::move(layer_job_);
    old->progress.stop();
    QImage shown = old->state.index_build == state.index_build ? moved_picture(shown_so_far(*old), old->state, state)
                                                                : QImage();
    // It ends at its next look at the flag; until then it holds what it reads.
    std::erase_if(stopped_jobs_, [](const std::unique_ptr<LayerJob>& job) { return job->done.isFinished(); });
    stopped_jobs_.push_back(std::move(old));
    start_layer_job(frame, sides, std::move(state), std::move(shown));
}

const QImage& Canvas::shown_so_far(LayerJob& job) {
    const qsizetype row_bytes = job.image.bytesPerLine();
    for (const auto& [first, last] : job.progress.take_finished())
        for (int y = first; y < last; ++y)
            std::memcpy(job.shown.scanLine(y), job.image.constScanLine(y), static_cast<std::size_t>(row_bytes));
    return job.shown;
}

void Canvas::wait_for_layer_job() const {
    for (const std::unique_ptr<LayerJob>& job : stopped_jobs_) job->done.waitForFinished();
    if (layer_job_) layer_job_->done.waitForFinished();
}

void Canvas::take_layer_job() {
    if (!layer_job_) return;
    wait_for_layer_job();
    stopped_jobs_.clear();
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
