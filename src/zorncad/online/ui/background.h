#pragma once
// Library work that must not hold up the GUI thread (listings, thumbnails,
// designs) runs on threads of its own, started here. Each job gets a JobStop,
// which its owner may set to end it early; at quit every job is stopped and
// waited for, so none outlives the application.
// A job reaches the GUI thread only through its relay: an object made on the
// GUI thread, owned by the job from its start and deleted there once the job
// has ended, so it is alive for every signal or queued call the job sends it.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "base/progress.h"
#include "net/http_client.h"

namespace zorncad::online::ui {

// The wish to end one job early. Network calls watch `net()`, readers that
// report to a base::Progress watch `reading()` (and throw base::Cancelled):
// one stop reaches both. Set from any thread.
class JobStop {
public:
    void stop() {
        net_.cancel();
        reading_.cancel();
    }
    bool stopped() const { return net_.cancelled(); }
    const net::Cancel& net() const { return net_; }
    base::Progress& reading() { return reading_; }

private:
    net::Cancel net_;
    base::Progress reading_;
};

// Runs `work` on a new thread; `relay` (made by the caller, may be null) is
// deleted on the GUI thread after `work` has returned. Gives the job's stop.
std::shared_ptr<JobStop> start_background(std::function<void(JobStop&)> work, QObject* relay);

// Runs `work` as a job and then, on the GUI thread, `done` with its result,
// unless `receiver` is gone by then or the job was stopped. Gives the job's
// stop.
template <class Result>
std::shared_ptr<JobStop> in_background(QObject* receiver, std::function<Result(JobStop&)> work,
                                       std::function<void(Result)> done) {
    auto* relay = new QObject;
    const QPointer<QObject> alive(receiver);
    return start_background(
        [work = std::move(work), done = std::move(done), relay, alive](JobStop& stop) {
            auto result = std::make_shared<Result>(work(stop));
            if (stop.stopped()) return;
            QMetaObject::invokeMethod(
                relay,
                [alive, done, result] {
                    if (alive) done(std::move(*result));
                },
                Qt::QueuedConnection);
        },
        relay);
}

// Stops every running job and waits until all have ended. Runs by itself
// when the application quits.
void stop_background();

// Jobs still running (for tests and the benchmark).
int running_background();

}  // namespace zorncad::online::ui
