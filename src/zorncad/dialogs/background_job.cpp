#include "zorncad/dialogs/background_job.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <stdexcept>

#include "base/allocator.h"
#include "geos/stop.h"

namespace zorncad::dialogs {
namespace {

// The panel follows the worker's progress this often, in milliseconds.
constexpr int TICK_MS = 100;
constexpr int BAR_STEPS = 1000;
constexpr int PANEL_MARGIN = 12;

}  // namespace

// While a caller waits for the job: the user's input reaches only the panel,
// Esc cancels, and the cursor shows that the program is busy.
class BackgroundJob::InputGate : public QObject {
public:
    explicit InputGate(BackgroundJob& runner) : runner_(runner) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        qApp->installEventFilter(this);
    }
    ~InputGate() override {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }
    InputGate(const InputGate&) = delete;
    InputGate& operator=(const InputGate&) = delete;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        // Windows pass their input on to their widgets: only widgets are held back.
        auto* widget = qobject_cast<QWidget*>(target);
        if (widget == nullptr || !is_input(*event)) return false;
        if (event->type() == QEvent::Close && !widget->isWindow()) return false;
        const QFrame* panel = runner_.panel_;
        if (panel != nullptr && (widget == panel || panel->isAncestorOf(widget))) return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            runner_.cancel();
        event->ignore();
        return true;
    }

private:
    static bool is_input(const QEvent& event) {
        switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::Close: return true;
        default: return false;
        }
    }

    BackgroundJob& runner_;
};

struct BackgroundJob::Job {
    std::shared_ptr<base::Progress> progress = std::make_shared<base::Progress>();
    QString what;
    Failed failed;
    QFutureWatcher<Outcome>* watcher = nullptr;
    QElapsedTimer clock;
    bool host_was_shown = false;
};

BackgroundJob::BackgroundJob(QWidget* host) : host_(host) {
    ticker_.setInterval(TICK_MS);
    connect(&ticker_, &QTimer::timeout, this, &BackgroundJob::tick);
}

BackgroundJob::~BackgroundJob() {
    gate_.reset();
    if (job_) job_->progress->cancel();
    for (QFuture<Outcome>& worker : workers_) worker.waitForFinished();
    delete panel_;
}

void BackgroundJob::start(const QString& what, Work work, Failed failed) {
    cancel();
    if (job_) finishing_.push_back(std::move(job_));
    auto job = std::make_shared<Job>();
    job->what = what;
    job->failed = std::move(failed);
    job->host_was_shown = host_ && host_->window()->isVisible();
    job->watcher = new QFutureWatcher<Outcome>(this);
    // Connected before the worker starts, so that no end goes unnoticed.
    connect(job->watcher, &QFutureWatcherBase::finished, this, [this, job] { done(job); });
    QFuture<Outcome> future = QtConcurrent::run([work = std::move(work), progress = job->progress] {
        Outcome outcome;
        try {
            // A cancel also ends a long geometry call under way, not only the
            // job's next step.
            const geos::StopWhenCancelled stop(progress.get());
            outcome.apply = work(*progress);
        } catch (...) {
            outcome.error = std::current_exception();
        }
        // A job frees much more than it keeps (a file's text, its records):
        // hand that back now, before the drawing's caches are built on top of it.
        // A cancelled job ends at once: its memory goes back with the next job's.
        if (!progress->cancelled()) base::release_free_memory();
        return outcome;
    });
    workers_.push_back(future);
    job->watcher->setFuture(future);
    job->clock.start();
    job_ = std::move(job);
    ticker_.start();
}

void BackgroundJob::cancel() {
    // The worker stops at its next check; done() then drops what it made.
    if (!job_ || !job_->progress->cancel()) return;
    const std::shared_ptr<Job> job = std::move(job_);
    end_panel();
    gate_.reset();
    job->failed(base::Cancelled());
    emit finished();
}

void BackgroundJob::done(const std::shared_ptr<Job>& job) {
    Outcome outcome = job->watcher->result();
    // The result lives as long as a future of it: let go of every finished one.
    job->watcher->deleteLater();
    std::erase_if(workers_, [](const QFuture<Outcome>& worker) { return worker.isFinished(); });
    const bool current = job == job_;
    if (!current && std::erase(finishing_, job) == 0) return;  // cancelled; already reported
    if (current) {
        job_.reset();
        end_panel();
        // What follows may ask the user (a failure's box): the input is theirs again.
        gate_.reset();
    }
    const bool host_closed = job->host_was_shown && (!host_ || !host_->window()->isVisible());
    if (!host_closed) {
        // The job is no longer current, so a job started from inside these
        // steps (a hand-off while a message is shown) runs on its own.
        try {
            if (outcome.error) std::rethrow_exception(outcome.error);
            outcome.apply();
        } catch (const std::exception& error) {
            job->failed(error);
        } catch (...) {
            job->failed(std::runtime_error("The job stopped with an unknown error."));
        }
    }
    emit finished();
}

void BackgroundJob::wait() {
    if (!job_) return;
    gate_ = std::make_unique<InputGate>(*this);
    QEventLoop loop;
    const QMetaObject::Connection ended = connect(this, &BackgroundJob::finished, &loop, [&] {
        if (!job_) loop.quit();
    });
    loop.exec();
    disconnect(ended);
    gate_.reset();
}

void BackgroundJob::tick() {
    if (!job_ || !host_ || job_->clock.elapsed() < JOB_PANEL_DELAY_MS) return;
    if (!panel_ || panel_->isHidden()) show_panel();
    label_->setText(job_->what);
    const double fraction = job_->progress->fraction();
    // Before the first step (a file still being parsed) the bar shows activity only.
    bar_->setRange(0, fraction > 0.0 ? BAR_STEPS : 0);
    bar_->setValue(static_cast<int>(fraction * BAR_STEPS));
    panel_->adjustSize();
    panel_->move(PANEL_MARGIN, std::max(0, host_->height() - panel_lift_ - panel_->height() - PANEL_MARGIN));
}

void BackgroundJob::show_panel() {
    if (!panel_) {
        panel_ = new QFrame(host_);
        panel_->setObjectName(QStringLiteral("jobProgress"));
        panel_->setFrameShape(QFrame::StyledPanel);
        panel_->setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(panel_);
        label_ = new QLabel(panel_);
        label_->setTextFormat(Qt::PlainText);
        bar_ = new QProgressBar(panel_);
        bar_->setFixedWidth(220);
        auto* stop = new QPushButton(QStringLiteral("Cancel"), panel_);
        connect(stop, &QPushButton::clicked, this, &BackgroundJob::cancel);
        layout->addWidget(label_);
        layout->addWidget(bar_);
        layout->addWidget(stop);
    }
    // Above the panels of other runners already showing on the host.
    panel_lift_ = 0;
    for (const QFrame* other : host_->findChildren<QFrame*>(panel_->objectName(), Qt::FindDirectChildrenOnly))
        if (other != panel_ && other->isVisible())
            panel_lift_ = std::max(panel_lift_, host_->height() - other->y() - PANEL_MARGIN / 2);
    panel_->raise();
    panel_->show();
}

void BackgroundJob::end_panel() {
    ticker_.stop();
    if (panel_) panel_->hide();
}

}  // namespace zorncad::dialogs
