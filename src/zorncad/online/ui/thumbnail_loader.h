#pragma once
// The background loader of the library list's thumbnails. One loader runs per
// filling of the list that has pictures to fetch; it asks for them one after
// another, writes each into the cache and hands it on through a queued signal.
// It never touches a widget, and shares with the window only ThumbState. The
// window may close while a loader runs: the loader then only fills the cache,
// and its pictures reach nobody. At quit every loader is cancelled and waited
// for. The pictures are decoded on the loader's thread.
#include <QImage>
#include <QObject>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "zorncad/online/library_client.h"

namespace zorncad::online::ui {

// Most pictures one filling asks for.
inline constexpr int MAX_THUMB_REQUESTS = 400;

// What a window shares with its loaders; each side holds it by shared_ptr.
class ThumbState {
public:
    // The filling generation: a loader whose number differs stops before its
    // next request.
    std::atomic<int> gen{0};

    // Designs whose picture could not be fetched: not asked for again while
    // the window lives.
    bool failed(qint64 id) const;
    void mark_failed(qint64 id);

private:
    mutable std::mutex lock_;
    std::set<qint64> no_thumb_;
};

// Carries pictures from a loader thread to the GUI thread. It lives on the
// GUI thread; the loader only emits.
class ThumbRelay : public QObject {
    Q_OBJECT

signals:
    // The picture decoded on the loader's thread; the GUI thread only makes
    // a pixmap of it.
    void thumbReady(qint64 id, const QImage& picture);
};

// Starts a loader (a background job) for the first MAX_THUMB_REQUESTS records
// of `want` under generation `gen`. Each picture is emitted by `relay` (made
// by the caller, owned by the loader from here on).
void start_thumbnail_loader(std::shared_ptr<ThumbState> state, ServerConfig server, std::vector<Json> want, int gen,
                            ThumbRelay* relay);

}  // namespace zorncad::online::ui
