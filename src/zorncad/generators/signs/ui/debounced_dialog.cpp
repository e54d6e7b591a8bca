/*
 * Puts off rebuilding until edits pause: restart() rearms a single-shot timer whose timeout calls
 * the derived class's refresh(), and accept() first settles whatever is still waiting.
 */
#include "zorncad/generators/signs/ui/debounced_dialog.h"

#include <QTimer>

namespace zorncad::generators::signs::ui {

DebouncedDialog::DebouncedDialog(canvas::Canvas& canvas, int interval_ms, QWidget* parent)
    : QDialog(parent), cv(canvas) {
    timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(interval_ms);
    connect(timer, &QTimer::timeout, this, [this] { refresh(); });
}

void DebouncedDialog::restart() { timer->start(); }

void DebouncedDialog::settle() {
    if (timer->isActive()) {
        // Stopped first so that the same edit does not trigger a second refresh() later.
        timer->stop();
        refresh();
    }
}

void DebouncedDialog::accept() {
    // Virtual, so a derived dialog's own settling also runs before the dialog closes.
    settle();
    QDialog::accept();
}

}  // namespace zorncad::generators::signs::ui
