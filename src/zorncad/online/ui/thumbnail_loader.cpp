/*
 * Fetches missing thumbnails one at a time in a background job, caches the raw bytes and emits
 * each decoded picture through the relay. The shared state links the job to the window: its
 * generation number tells an outdated loader to stop, and its set of failed ids records which
 * designs gave no picture. A failed request costs only that one picture, and the loop goes on.
 */
#include "zorncad/online/ui/thumbnail_loader.h"

#include "zorncad/online/library_cache.h"
#include "zorncad/online/ui/background.h"

namespace zorncad::online::ui {

namespace {

void work(ThumbState& state, const ServerConfig& server, const std::vector<Json>& want, int gen, ThumbRelay* relay,
          const net::Cancel& cancel) {
    const std::size_t count = std::min<std::size_t>(want.size(), MAX_THUMB_REQUESTS);
    for (std::size_t i = 0; i < count; ++i) {
        // Checked before each request: once a newer filling has raised the generation, an older
        // loader finishes at most the request it is in.
        if (state.gen.load() != gen || cancel.cancelled()) return;
        const Json& m = want[i];
        const std::optional<qint64> id = design_id(m);
        if (!id) continue;
        QByteArray png;
        try {
            Call call{"GET", QStringLiteral("/api/v1/designs/%1/thumb").arg(*id)};
            call.timeout_s = THUMB_TIMEOUT_S;
            call.deadline_s = THUMB_DEADLINE_S;
            call.max_body = THUMB_ANSWER_CAP;
            png = call_raw(server, call, &cancel);
        } catch (const std::exception&) {
            // A cancelled request can also end in an exception. Leaving first keeps the design
            // from being marked as having no picture.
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
        // Bytes that are no picture stay cached as they came and show nothing.
        const QImage picture = QImage::fromData(png);
        if (!picture.isNull()) emit relay->thumbReady(*id, picture);
    }
}

}  // namespace

bool ThumbState::failed(qint64 id) const {
    // Loader threads add ids while the window may be asking, so both sides take the lock around
    // the set.
    const std::lock_guard<std::mutex> hold(lock_);
    return no_thumb_.count(id) != 0;
}

void ThumbState::mark_failed(qint64 id) {
    const std::lock_guard<std::mutex> hold(lock_);
    no_thumb_.insert(id);
}

void start_thumbnail_loader(std::shared_ptr<ThumbState> state, ServerConfig server, std::vector<Json> want, int gen,
                            ThumbRelay* relay) {
    start_background(
        [state, server = std::move(server), want = std::move(want), gen, relay](JobStop& stop) {
            // The captured shared_ptr keeps the state alive for the whole job, even after the
            // window has released its own.
            work(*state, server, want, gen, relay, stop.net());
        },
        relay);
}

}  // namespace zorncad::online::ui
