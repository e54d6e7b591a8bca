// The canvas's spatial index: followed through edits, built anew on the
// window's thread for a small drawing and on a worker for a big one (or one
// of many texts to lay out).
#include <QtConcurrent/QtConcurrentRun>

#include "geom/entities/entity_text.h"
#include "zorncad/canvas/canvas.h"

namespace zorncad::canvas {

const EntityIndex& Canvas::index() const {
    // An index that is up to date is only read, so the painting threads may ask for it too.
    if (index_job_running_) take_index_job();
    if (index_ && !index_stale_ && index_->matches(doc.entities)) return *index_;
    wait_for_layer_job();  // it reads the index
    if (!follow_index()) {
        index_.reset();  // the old index goes before the new one is built
        index_ = std::make_unique<EntityIndex>(doc.entities);
        ++index_builds_;
        index_stale_ = false;
    }
    return *index_;
}

bool Canvas::follow_index() const {
    if (index_ && !index_stale_ && index_->matches(doc.entities)) return true;
    // An edit of a big drawing changes a few entities: the index follows it
    // rather than indexing every entity again.
    if (!index_) return false;
    if (!index_->follow(doc.entities)) {
        // A move of everything keeps the trees, but makes a new picture.
        if (!index_->follow_move(doc.entities)) return false;
        ++index_builds_;
    }
    index_stale_ = false;
    return true;
}

std::size_t Canvas::texts_to_lay_out(const std::vector<EntityPtr>& entities, std::size_t enough) {
    std::size_t texts = 0;
    for (const EntityPtr& e : entities)
        if (const auto* text = e ? e->as<geom::Text>() : nullptr; text != nullptr && !text->cached_local())
            if (++texts == enough) break;
    return texts;
}

bool Canvas::index_in_background(const std::vector<EntityPtr>& entities) {
    return entities.size() >= BACKGROUND_INDEX_MIN ||
           texts_to_lay_out(entities, BACKGROUND_TEXTS_MIN) == BACKGROUND_TEXTS_MIN;
}

void Canvas::start_index_job() {
    if (!index_job_) {
        index_job_ = std::make_unique<QFutureWatcher<std::shared_ptr<EntityIndex>>>();
        connect(index_job_.get(), &QFutureWatcherBase::finished, this, [this] {
            if (!index_job_running_) return;
            take_index_job();
            load_new_underlays();
            if (fit_due_) zoom_extents();
            update();
        });
    }
    index_.reset();  // the old index goes before the new one is built
    index_stale_ = true;
    index_job_->setFuture(QtConcurrent::run(
        [](std::vector<EntityPtr> entities) { return std::make_shared<EntityIndex>(std::move(entities), true); },
        doc.entities));
    index_job_running_ = true;
}

void Canvas::take_index_job() const {
    index_job_->waitForFinished();
    index_job_running_ = false;
    std::shared_ptr<EntityIndex> made = index_job_->result();
    index_job_->setFuture(QFuture<std::shared_ptr<EntityIndex>>());  // the finished job would hold the index
    underlays_due_ = true;
    // Texts and dimensions beyond what the index keeps apart are worth building in.
    if (made->deferred() > EntityIndex::FOLLOW_LIMIT) return;
    made->settle();
    index_ = std::make_unique<EntityIndex>(std::move(*made));
    ++index_builds_;
    index_stale_ = false;
}

void Canvas::finish_index() {
    if (index_job_running_) take_index_job();
    load_new_underlays();
    if (fit_due_) zoom_extents();
}

}  // namespace zorncad::canvas
