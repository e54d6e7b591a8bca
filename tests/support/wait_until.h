#pragma once
// Tests wait for a state, never for a time: the event loop runs until the
// state holds, however busy the machine is. The guard is there only to end a
// test that would otherwise hang on a fault; it is far beyond any delay that
// load causes, and below the test runner's own time-out.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <chrono>
#include <functional>

namespace zorncad::test_support {

inline constexpr std::chrono::seconds HANG_GUARD{120};

// Runs the event loop until `done` holds; false when it still does not after
// HANG_GUARD. Between looks the thread sleeps until an event comes, so the
// wait costs no processor; a ticking timer makes sure it looks again soon
// when another thread changes the state without an event.
inline bool wait_until(const std::function<bool()>& done) {
    const QDeadlineTimer guard(HANG_GUARD);
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (guard.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace zorncad::test_support
