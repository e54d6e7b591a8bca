// Loading a design of the library on a thread of its own: from the cache
// design file, else downloaded once, kept, and given a picture when the cache
// has none. The window shows only the newest load's design.
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

#include "geom/entities/entity.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/worker_copy.h"
#include "zorncad/files/print_png.h"
#include "zorncad/online/design_packing.h"
#include "zorncad/online/library_cache.h"
#include "zorncad/online/ui/background.h"
#include "zorncad/online/ui/library_dialog.h"

namespace zorncad::online::ui {

namespace {

QByteArray read_cached(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read the cached design: " + file.errorString().toStdString() + ".");
    if (file.size() > FILE_ANSWER_CAP) throw std::runtime_error("The cached design file is too large.");
    return file.readAll();
}

// Dots per inch of a design's local picture: 600 over its larger side, whole,
// between 20 and 150.
double picture_dpi(double w, double h) {
    return std::clamp(std::trunc(600.0 / std::max({w, h, 1.0})), 20.0, 150.0);
}

// Draws the picture beside `path` and moves it there unless a file came
// there meanwhile (the server's own thumbnail, which is kept); false when
// no picture was put there.
bool draw_if_missing(const QString& path, const std::vector<geom::EntityPtr>& loaded, double dpi) {
    QTemporaryFile spare(path + QStringLiteral(".XXXXXX.png"));
    if (!spare.open()) return false;
    const QString drawn = spare.fileName();
    spare.close();
    try {
        files::export_png(drawn, loaded, dpi, true, true);
    } catch (const std::exception&) {
        return false;  // no picture: the list shows the design without one
    }
    // A rename never replaces an existing file.
    if (QFile::rename(drawn, path)) {
        spare.setAutoRemove(false);
        return true;
    }
    return false;
}


}  // namespace

// The preview's picture of a design too large to paint at once on the GUI
// thread; none for the others.
QImage LibraryDialog::drawn_ahead(const std::vector<geom::EntityPtr>& ents, PreviewSize shown, JobStop& stop) {
    if (dialogs::paints_at_once(ents)) return {};
    stop.reading().check();
    return dialogs::preview_picture(ents, shown.size, shown.ratio);
}

// Runs on the load's own thread: touches no widget and nothing of the window.
LibraryDialog::Loaded LibraryDialog::load(const ServerConfig& server, const Json& m, PreviewSize shown,
                                          JobStop& stop, DownloadCount& count) {
    Loaded out;
    try {
        const QString folder = cache_dir();
        const std::optional<QString> design_file = cache_file(folder, m, QStringLiteral(".zorncad.gz"));
        const std::optional<qint64> id = design_id(m);
        if (!design_file || !id) throw LibraryError("The design record has no usable id or change stamp.");
        const QString kind = m.contains("kind") ? text_of(m, "kind") : QStringLiteral("zorncad");
        if (QFileInfo(*design_file).isFile()) {
            out.design = unpack(read_cached(*design_file), kind, &stop.reading());
            out.drawn = drawn_ahead(out.design.entities, shown, stop);
            return out;
        }
        Call call{"GET", QStringLiteral("/api/v1/designs/%1/file").arg(*id)};
        call.timeout_s = TRANSFER_TIMEOUT_S;
        call.deadline_s = TRANSFER_DEADLINE_S;
        call.max_body = FILE_ANSWER_CAP;
        const QByteArray gz = call_streamed(
            server, call,
            [&count](qint64 received, qint64 total) {
                count.total.store(total);
                count.received.store(received);
            },
            &stop.net());
        out.design = unpack(gz, kind, &stop.reading());  // bytes that do not read are not kept
        write_cache_file(*design_file, gz);
        out.drawn = drawn_ahead(out.design.entities, shown, stop);

        const std::optional<QString> picture = cache_file(folder, m, QStringLiteral(".png"));
        if (out.design.entities.empty() || !picture || QFileInfo(*picture).exists()) return out;
        const geom::Box box = geom::entities_bbox(out.design.entities);
        if (box.x0 == std::numeric_limits<double>::infinity()) return out;
        out.picture = picture;
        out.picture_dpi = picture_dpi(box.x1 - box.x0, box.y1 - box.y0);
    } catch (const std::exception& e) {
        out = Loaded{};
        out.error = QString::fromUtf8(e.what());
    }
    return out;
}

void LibraryDialog::start_load(const Json& m) {
    // A list filled anew with the same design current goes on with its load.
    if (design_load_ && design_load_->record == m) return;
    show_nothing(QString());
    const int ticket = ++design_ticket_;
    auto count = std::make_shared<DownloadCount>();
    const PreviewSize shown{prev->size(), prev->devicePixelRatioF()};
    std::shared_ptr<JobStop> stop = in_background<Loaded>(
        this, [server = host_.server, m, shown, count](JobStop& job) { return load(server, m, shown, job, *count); },
        [this, ticket, m](Loaded loaded) { take_design(ticket, m, std::move(loaded)); });
    design_load_ = DesignLoad{ticket, m, std::move(stop), std::move(count)};
    insert_->setEnabled(false);
    prev->setCursor(Qt::BusyCursor);
    download_tick_->start();
}

void LibraryDialog::stop_load() {
    if (!design_load_) return;
    design_load_->stop->stop();
    end_wait();
}

// The window waits for no design any more.
void LibraryDialog::end_wait() {
    design_load_.reset();
    insert_when_loaded_ = false;
    download_tick_->stop();
    prev->unsetCursor();
    insert_->setEnabled(true);
}

void LibraryDialog::take_design(int ticket, const Json& m, Loaded loaded) {
    if (!design_load_ || design_load_->ticket != ticket) return;  // stopped, or a newer choice came
    const bool insert = insert_when_loaded_;
    end_wait();
    if (loaded.error) {
        show_nothing(QStringLiteral("Can't load: ") + *loaded.error);
        return;
    }
    ents = std::move(loaded.design.entities);
    show_design(m, loaded.design.unread, std::move(loaded.drawn));
    if (loaded.picture) draw_picture(*design_id(m), *loaded.picture, dialogs::worker_copy(ents), loaded.picture_dpi);
    if (insert) accept();
}

// The picture is drawn beside the GUI thread (it takes longer than the
// download of a small design) from entities no other thread changes or
// caches into (see dialogs::worker_copy).
void LibraryDialog::draw_picture(qint64 id, const QString& path, const std::vector<geom::EntityPtr>& loaded,
                                 double dpi) {
    ++drawing_;
    in_background<bool>(
        this, [path, loaded, dpi](JobStop&) { return draw_if_missing(path, loaded, dpi); },
        [this, id, path](bool drawn) { take_picture(id, path, drawn); });
}

void LibraryDialog::take_picture(qint64 id, const QString& path, bool drawn) {
    --drawing_;
    QListWidgetItem* it = list->currentItem();
    if (drawn && it && it->data(ID_ROLE) == QVariant(id) && it->icon().isNull()) it->setIcon(QIcon(path));
}

void LibraryDialog::show_progress() {
    if (!design_load_) return;
    const qint64 received = design_load_->count->received.load();
    const qint64 total = design_load_->count->total.load();
    if (received < 0) return;  // no download (yet)
    const qint64 kib = received / 1024;
    const QString caption = total > 0 ? QStringLiteral("Downloading the design\u2026 %1%").arg(received * 100 / total)
                                      : QStringLiteral("Downloading the design\u2026 %1 KiB").arg(kib);
    if (caption == prev->info) return;
    prev->info = caption;
    prev->update();
}

}  // namespace zorncad::online::ui
