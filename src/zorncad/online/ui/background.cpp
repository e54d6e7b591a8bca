#include "zorncad/online/ui/background.h"

#include <QCoreApplication>
#include <QThread>
#include <list>
#include <memory>

namespace zorncad::online::ui {

namespace {

struct Running {
    QThread* thread;
    std::shared_ptr<JobStop> stop;
};

// The jobs now running; touched on the GUI thread only.
std::list<Running>& running() {
    static std::list<Running> all;
    return all;
}

}  // namespace

std::shared_ptr<JobStop> start_background(std::function<void(JobStop&)> work, QObject* relay) {
    static const bool hooked = [] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, &stop_background);
        return true;
    }();
    (void)hooked;
    auto stop = std::make_shared<JobStop>();
    QThread* thread = QThread::create([work = std::move(work), stop] { work(*stop); });
    running().push_back({thread, stop});
    if (relay) QObject::connect(thread, &QThread::finished, relay, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, [thread] {
        running().remove_if([thread](const Running& r) { return r.thread == thread; });
        thread->deleteLater();
    });
    thread->start();
    return stop;
}

void stop_background() {
    for (const Running& r : running()) r.stop->stop();
    for (const Running& r : running()) r.thread->wait();
    // Their finished signals still clean up once the event loop runs; without
    // one (at exit) the threads have ended and nothing waits on them.
}

int running_background() {
    int n = 0;
    for (const Running& r : running())
        if (!r.thread->isFinished()) ++n;
    return n;
}

}  // namespace zorncad::online::ui
