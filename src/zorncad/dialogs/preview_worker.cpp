#include "zorncad/dialogs/preview_worker.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <stdexcept>
#include <utility>

#include "geos/dropped.h"
#include "geos/stop.h"
#include "zorncad/dialogs/preview.h"

namespace zorncad::dialogs {

PreviewWorker::PreviewWorker(QDialog& dialog, QPushButton& ok, QLabel& info, Failed failed, QString working)
    : QObject(&dialog), dialog_(dialog), ok_(ok), info_(info), failed_(std::move(failed)), working_(std::move(working)) {
    connect(&watcher_, &QFutureWatcherBase::finished, this, &PreviewWorker::take);
    // Accepted, the preview is already settled; rejected, its result is not wanted.
    connect(&dialog, &QDialog::finished, this, &PreviewWorker::drop);
}

PreviewWorker::~PreviewWorker() { drop(); }

void PreviewWorker::run(Work work) {
    held_ = false;
    if (!running_) {
        start(std::move(work));
        return;
    }
    // The running work's result is out of date: stop it early and start this after it.
    running_->cancel();
    next_ = std::move(work);
}

void PreviewWorker::hold() {
    held_ = true;
    ok_.setEnabled(false);
}

void PreviewWorker::start(Work work) {
    running_ = std::make_shared<base::Progress>();
    ok_.setEnabled(false);
    info_.setText(working_);
    note(working_);
    watcher_.setFuture(QtConcurrent::run([work = std::move(work), progress = running_]() mutable {
        Outcome out;
        try {
            // A cancel also ends a long geometry call under way.
            const geos::StopWhenCancelled stop(progress.get());
            out.show = work();
        } catch (...) {
            out.error = std::current_exception();
        }
        // A cancelled work's result is never shown. With the dialog closed, the
        // work and its result hold the last copies of the design and its pieces:
        // freeing them here would hold up the stop.
        if (progress->cancelled())
            geos::let_go_later(
                std::make_shared<const std::pair<Work, Show>>(std::exchange(work, {}), std::exchange(out.show, {})));
        return out;
    }));
}

void PreviewWorker::take() {
    // A result already taken by settle() is told again by the watcher: nothing to do.
    if (!running_ || !watcher_.isFinished()) return;
    running_.reset();
    Outcome out = watcher_.result();
    if (next_) {
        start(std::exchange(next_, {}));
        return;
    }
    ok_.setEnabled(!held_);
    note({});
    try {
        if (out.error) std::rethrow_exception(out.error);
        out.show();
    } catch (const std::exception& error) {
        failed_(error);
    } catch (...) {
        failed_(std::runtime_error("The preview stopped with an unknown error."));
    }
    emit shown();
}

void PreviewWorker::settle() {
    while (running_) {
        watcher_.waitForFinished();
        take();
    }
}

void PreviewWorker::note(const QString& text) {
    for (Preview* preview : dialog_.findChildren<Preview*>()) preview->set_note(text);
}

void PreviewWorker::drop() {
    if (running_) running_->cancel();
    running_.reset();
    next_ = {};
    held_ = false;
}

}  // namespace zorncad::dialogs
