#pragma once
// One long job at a time on a worker thread (reading a file to open or
// import, writing a file, making the G-code of a drawing, checking it), so
// that the window stays responsive. Once the job takes more than a moment, a
// panel on the host widget shows its progress and a Cancel button; the panels
// of several runners on one host stand one above the other. The worker only
// works on new structures or copies; what it returns is applied on the GUI
// thread, after the worker has finished. GUI thread only.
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
    // told base::Cancelled at once; the drawing stays as it is. A job past its
    // last step (base::Progress::last_step: its file is in place) is not
    // cancelled any more and ends as it would have.
    void cancel();
    bool busy() const { return job_ != nullptr; }
    // Runs the event loop until the running job has ended, for a caller that
    // needs its outcome before it goes on (a save before a close). Meanwhile
    // the window paints, a busy cursor shows, and the user's input reaches
    // only the panel: its Cancel, or Esc anywhere, cancels the job. The input
    // is the user's again before the job's end is told.
    void wait();

signals:
    // After a job ended: applied, failed or cancelled.
    void finished();

private:
    struct Outcome {
        Apply apply;
        std::exception_ptr error;
    };
    struct Job;

    class InputGate;

    void done(const std::shared_ptr<Job>& job);
    void tick();
    void show_panel();
    void end_panel();

    QPointer<QWidget> host_;
    std::shared_ptr<Job> job_;
    // Jobs replaced by a newer one when they were past their last step: they
    // still end as they would have.
    std::vector<std::shared_ptr<Job>> finishing_;
    std::vector<QFuture<Outcome>> workers_;  // futures of every worker that may still run
    QTimer ticker_;
    std::unique_ptr<InputGate> gate_;  // while wait() runs
    QPointer<QFrame> panel_;
    int panel_lift_ = 0;  // the height of the panels below this one, while it shows
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
};

}  // namespace zorncad::dialogs
