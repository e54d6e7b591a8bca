// Loading a design of the library: from the cache design file, else
// downloaded once, kept, and given a picture when the cache has none.
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QListWidget>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/document/document.h"
#include "zorncad/files/print_png.h"
#include "zorncad/online/design_packing.h"
#include "zorncad/online/library_cache.h"
#include "zorncad/online/ui/background.h"
#include "zorncad/online/ui/busy.h"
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

UnpackedDesign LibraryDialog::load(const Json& m) {
    const QString folder = cache_dir();
    const std::optional<QString> design_file = cache_file(folder, m, QStringLiteral(".zorncad.gz"));
    const std::optional<qint64> id = design_id(m);
    if (!design_file || !id) throw LibraryError("The design record has no usable id or change stamp.");
    const QString kind = m.contains("kind") ? text_of(m, "kind") : QStringLiteral("zorncad");
    if (QFileInfo(*design_file).isFile()) return unpack(read_cached(*design_file), kind);

    const QByteArray gz = busy([&] {
        Call call{"GET", QStringLiteral("/api/v1/designs/%1/file").arg(*id)};
        call.timeout_s = TRANSFER_TIMEOUT_S;
        call.max_body = FILE_ANSWER_CAP;
        return call_streamed(host_.server, call,
                             [this](qint64 received, qint64 total) { show_progress(received, total); });
    });
    UnpackedDesign loaded = unpack(gz, kind);  // bytes that do not read are not kept
    write_cache_file(*design_file, gz);

    const std::optional<QString> picture = cache_file(folder, m, QStringLiteral(".png"));
    if (loaded.entities.empty() || !picture || QFileInfo(*picture).exists()) return loaded;
    const std::optional<geom::Box> box = host_.canvas.doc.extents(loaded.entities);
    if (box) draw_picture(*id, *picture, loaded.entities, picture_dpi(box->x1 - box->x0, box->y1 - box->y0));
    return loaded;
}

// The picture is drawn beside the GUI thread (it takes longer than the
// download of a small design); the entities are shared, never changed.
void LibraryDialog::draw_picture(qint64 id, const QString& path, const std::vector<geom::EntityPtr>& loaded,
                                 double dpi) {
    ++drawing_;
    in_background<bool>(
        this,
        [path, loaded, dpi](const net::Cancel&) { return draw_if_missing(path, loaded, dpi); },
        [this, id, path](bool drawn) { take_picture(id, path, drawn); });
}

void LibraryDialog::take_picture(qint64 id, const QString& path, bool drawn) {
    --drawing_;
    QListWidgetItem* it = list->currentItem();
    if (drawn && it && it->data(ID_ROLE) == QVariant(id) && it->icon().isNull()) it->setIcon(QIcon(path));
}

void LibraryDialog::show_progress(qint64 received, qint64 total) {
    const qint64 kib = received / 1024;
    const QString caption = total > 0 ? QStringLiteral("Downloading the design\u2026 %1%").arg(received * 100 / total)
                                      : QStringLiteral("Downloading the design\u2026 %1 KiB").arg(kib);
    if (caption == prev->info) return;
    prev->info = caption;
    prev->update();
}

}  // namespace zorncad::online::ui
