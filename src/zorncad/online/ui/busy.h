#pragma once
// Work on the GUI thread under the wait cursor, restored exactly once however
// the work ends.
#include <QApplication>
#include <QCursor>

namespace zorncad::online::ui {

template <class Work>
auto busy(Work&& work) {
    struct Restore {
        Restore() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Restore() { QApplication::restoreOverrideCursor(); }
        Restore(const Restore&) = delete;
        Restore& operator=(const Restore&) = delete;
    } restore;
    return work();
}

}  // namespace zorncad::online::ui
