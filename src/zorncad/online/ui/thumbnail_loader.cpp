#include "zorncad/online/ui/thumbnail_loader.h"

#include <QCoreApplication>
#include <QThread>
#include <list>

#include "zorncad/online/library_cache.h"

namespace zorncad::online::ui {

namespace {

struct Running {
    QThread* thread;
    std::shared_ptr<net::Cancel> cancel;
};

// The loaders now running; touched on the GUI thread only.
std::list<Running>& running() {
    static std::list<Running> all;
    return all;
}

void work(ThumbState& state, const ServerConfig& server, const std::vector<Json>& want,
          int gen, ThumbRelay* relay, const net::Cancel& cancel) {
    const std::size_t count = std::min<std::size_t>(want.size(), MAX_THUMB_REQUESTS);
    for (std::size_t i = 0; i < count; ++i) {
        if (state.gen.load() != gen || cancel.cancelled()) return;
        const Json& m = want[i];
        const std::optional<qint64> id = design_id(m);
        if (!id) continue;
        QByteArray png;
        try {
            Call call{"GET", QStringLiteral("/api/v1/designs/%1/thumb").arg(*id)};
            call.timeout_s = THUMB_TIMEOUT_S;
            call.max_body = THUMB_ANSWER_CAP;
            png = call_raw(server, call, &cancel);
        } catch (const std::exception&) {
            if (cancel.cancelled()) return;
            state.mark_failed(*id);
            continue;
        }
        try {
            if (const std::optional<QString> path = cache_file(cache_dir(), m, QStringLiteral(".png")))
                write_cache_file(*path, png);
        } catch (const std::exception&) {
            // No cache: the picture still goes to the window.
        }
        emit relay->thumbReady(*id, png);
    }
}

}  // namespace

bool ThumbState::failed(qint64 id) const {
    const std::lock_guard<std::mutex> hold(lock_);
    return no_thumb_.count(id) != 0;
}

void ThumbState::mark_failed(qint64 id) {
    const std::lock_guard<std::mutex> hold(lock_);
    no_thumb_.insert(id);
}

void start_thumbnail_loader(std::shared_ptr<ThumbState> state, ServerConfig server, std::vector<Json> want, int gen,
                            ThumbRelay* relay) {
    static const bool hooked = [] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, &stop_thumbnail_loaders);
        return true;
    }();
    (void)hooked;
    auto cancel = std::make_shared<net::Cancel>();
    QThread* thread = QThread::create([state, server = std::move(server), want = std::move(want), gen, relay, cancel] {
        work(*state, server, want, gen, relay, *cancel);
    });
    running().push_back({thread, cancel});
    QObject::connect(thread, &QThread::finished, relay, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, [thread] {
        running().remove_if([thread](const Running& r) { return r.thread == thread; });
        thread->deleteLater();
    });
    thread->start();
}

void stop_thumbnail_loaders() {
    for (const Running& r : running()) r.cancel->cancel();
    for (const Running& r : running()) r.thread->wait();
    // Their finished signals still clean up once the event loop runs; without
    // one (at exit) the threads have ended and nothing waits on them.
}

int running_thumbnail_loaders() {
    int n = 0;
    for (const Running& r : running())
        if (!r.thread->isFinished()) ++n;
    return n;
}

}  // namespace zorncad::online::ui
