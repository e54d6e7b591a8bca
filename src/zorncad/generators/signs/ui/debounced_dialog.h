#pragma once
// A dialog whose preview is rebuilt a moment after the last of a burst of
// edits: every edit restarts one single-shot timer, whose timeout runs
// refresh(). Accepting settles first, so what the caller takes is what the
// user last typed.
#include <QDialog>

class QTimer;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Preview;
}

namespace zorncad::generators::signs::ui {

class DebouncedDialog : public QDialog {
    Q_OBJECT

public:
    canvas::Canvas& cv;
    dialogs::Preview* prev = nullptr;  // made by the dialog's layout
    QTimer* timer = nullptr;           // single shot, runs refresh()

    // Rebuilds the result and the preview from the values shown; reports its
    // own failures in the dialog and never throws.
    virtual void refresh() = 0;
    // Brings the result up to the fields: a rebuild waiting for its timer runs
    // now. A dialog that rebuilds on a worker also waits for it.
    virtual void settle();

    void accept() override;

protected:
    DebouncedDialog(canvas::Canvas& canvas, int interval_ms, QWidget* parent);

    // Starts the timer again with its full interval. A dialog that rebuilds on
    // a worker also tells it that newer fields are on their way.
    virtual void restart();
};

}  // namespace zorncad::generators::signs::ui
