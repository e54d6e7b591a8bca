#include "zorncad/online/ui/background.h"

#include <QCoreApplication>
#include <QThread>
#include <list>
#include <memory>

namespace zorncad::online::ui {

namespace {

struct Running {
    QThread* thread;
    std::shared_ptr<net::Cancel> cancel;
};

// The jobs now running; touched on the GUI thread only.
std::list<Running>& running() {
    static std::list<Running> all;
    return all;
}

}  // namespace

void start_background(std::function<void(const net::Cancel&)> work, QObject* relay) {
    static const bool hooked = [] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, &stop_background);
        return true;
    }();
    (void)hooked;
    auto cancel = std::make_shared<net::Cancel>();
    QThread* thread = QThread::create([work = std::move(work), cancel] { work(*cancel); });
    running().push_back({thread, cancel});
    if (relay) QObject::connect(thread, &QThread::finished, relay, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, [thread] {
        running().remove_if([thread](const Running& r) { return r.thread == thread; });
        thread->deleteLater();
    });
    thread->start();
}

void stop_background() {
    for (const Running& r : running()) r.cancel->cancel();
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
