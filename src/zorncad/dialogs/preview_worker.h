#pragma once
// Works out a dialog's preview on a worker thread, so that a large drawing
// leaves the dialog and the window live. The work reads only copies, taken on
// the GUI thread when it is handed over; what it gives back is shown on the
// GUI thread. One computation runs at a time: newer work cancels the running
// one and starts once that has stopped, so only the newest work's result is
// shown. While the preview is behind the fields, OK is disabled (the dialog
// accepts only what the preview shows) and, while work runs, the info line
// and the dialog's previews say so. Closing the dialog cancels the work and
// drops its result.
// GUI thread only.
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

#include "base/progress.h"

class QDialog;
class QLabel;
class QPushButton;

namespace zorncad::dialogs {

class PreviewWorker : public QObject {
    Q_OBJECT

public:
    // Shows a result; runs on the GUI thread.
    using Show = std::function<void()>;
    // Runs on the worker; may throw.
    using Work = std::function<Show()>;
    // Told, on the GUI thread, the error of the newest work.
    using Failed = std::function<void(const std::exception& error)>;

    // `working` is the info line while work runs.
    PreviewWorker(QDialog& dialog, QPushButton& ok, QLabel& info, Failed failed,
                  QString working = QStringLiteral("Working out the preview\u2026"));
    // Cancels the running work without waiting for it: it holds only copies.
    ~PreviewWorker() override;

    // Hands over the work of the fields as they are now.
    void run(Work work);
    // The fields changed and their work is still to come: OK waits for it.
    void hold();
    // True from run() until the newest work's result is shown.
    bool busy() const { return running_ != nullptr; }
    // Blocks until the newest work's result is shown.
    void settle();

signals:
    // The newest work's result, or its failure, is shown.
    void shown();

private:
    struct Outcome {
        Show show;
        std::exception_ptr error;
    };

    void start(Work work);
    void take();
    // Cancels the running work and forgets the waiting one.
    void drop();

    // Puts `text` across the top of the dialog's previews.
    void note(const QString& text);

    QDialog& dialog_;
    QPushButton& ok_;
    QLabel& info_;
    Failed failed_;
    QString working_;
    QFutureWatcher<Outcome> watcher_;
    std::shared_ptr<base::Progress> running_;  // of the work running, if any
    Work next_;                                // handed over while other work ran
    bool held_ = false;                        // fields changed since the newest work was handed over
};

}  // namespace zorncad::dialogs
