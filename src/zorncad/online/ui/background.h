#pragma once
// Library work that must not hold up the GUI thread (listings, thumbnails)
// runs on threads of its own, started here. Each job gets a Cancel; at quit
// every job is cancelled and waited for, so none outlives the application.
// A job reaches the GUI thread only through its relay: an object made on the
// GUI thread, owned by the job from its start and deleted there once the job
// has ended, so it is alive for every signal or queued call the job sends it.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "net/http_client.h"

namespace zorncad::online::ui {

// Runs `work` on a new thread; `relay` (made by the caller, may be null) is
// deleted on the GUI thread after `work` has returned.
void start_background(std::function<void(const net::Cancel&)> work, QObject* relay);

// Runs `work` as a job and then, on the GUI thread, `done` with its result,
// unless `receiver` is gone by then or the job was cancelled.
template <class Result>
void in_background(QObject* receiver, std::function<Result(const net::Cancel&)> work,
                   std::function<void(Result)> done) {
    auto* relay = new QObject;
    const QPointer<QObject> alive(receiver);
    start_background(
        [work = std::move(work), done = std::move(done), relay, alive](const net::Cancel& cancel) {
            auto result = std::make_shared<Result>(work(cancel));
            if (cancel.cancelled()) return;
            QMetaObject::invokeMethod(
                relay,
                [alive, done, result] {
                    if (alive) done(std::move(*result));
                },
                Qt::QueuedConnection);
        },
        relay);
}

// Cancels every running job and waits until all have ended. Runs by itself
// when the application quits.
void stop_background();

// Jobs still running (for tests and the benchmark).
int running_background();

}  // namespace zorncad::online::ui
