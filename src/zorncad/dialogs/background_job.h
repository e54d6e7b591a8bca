#pragma once
// One long job at a time on a worker thread (reading a file to open or
// import, making the G-code of a drawing), so that the window stays
// responsive. Once the job takes more than a moment, a panel on the host
// widget shows its progress and a Cancel button. The worker only works on
// new structures or copies; what it returns is applied on the GUI thread,
// after the worker has finished. GUI thread only.
#include <QElapsedTimer>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "base/progress.h"

class QFrame;
class QLabel;
class QProgressBar;
class QWidget;

namespace zorncad::dialogs {

// The panel appears once a job has run this long, in milliseconds.
inline constexpr int JOB_PANEL_DELAY_MS = 400;

class BackgroundJob : public QObject {
    Q_OBJECT

public:
    // Puts the job's result into the program; runs on the GUI thread.
    using Apply = std::function<void()>;
    // Works on the worker thread, reporting to and checking `progress`.
    using Work = std::function<Apply(base::Progress& progress)>;
    // Told of a job, or an apply step, that failed: base::Cancelled when it was
    // cancelled, else the error. Runs on the GUI thread.
    using Failed = std::function<void(const std::exception& error)>;

    // The panel is shown on `host`; a job whose host window was shown when it
    // started and is closed by its end is dropped unseen.
    explicit BackgroundJob(QWidget* host);
    // Cancels the job and waits for every worker still running.
    ~BackgroundJob() override;

    // Starts `work` after cancelling any job of this runner still running.
    // `what` names the job on the panel ("Opening plate.dxf").
    void start(const QString& what, Work work, Failed failed);
    // Cancels the running job, if any: its result is dropped and `failed` is
    // told base::Cancelled at once; the drawing stays as it is.
    void cancel();
    bool busy() const { return job_ != nullptr; }

signals:
    // After a job ended: applied, failed or cancelled.
    void finished();

private:
    struct Outcome {
        Apply apply;
        std::exception_ptr error;
    };
    struct Job;

    void done(const std::shared_ptr<Job>& job);
    void tick();
    void end_panel();

    QPointer<QWidget> host_;
    std::shared_ptr<Job> job_;
    std::vector<QFuture<Outcome>> workers_;  // futures of every worker that may still run
    QTimer ticker_;
    QPointer<QFrame> panel_;
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
};

}  // namespace zorncad::dialogs
