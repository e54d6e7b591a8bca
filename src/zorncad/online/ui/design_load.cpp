// Loading a design of the library: from the cache design file, else
// downloaded once, kept, and given a picture when the cache has none.
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QListWidget>
#include <algorithm>
#include <cmath>

#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/files/print_png.h"
#include "zorncad/online/design_packing.h"
#include "zorncad/online/library_cache.h"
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

}  // namespace

std::vector<geom::EntityPtr> LibraryDialog::load(const Json& m) {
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
        return call_raw(host_.server, call);
    });
    std::vector<geom::EntityPtr> loaded = unpack(gz, kind);  // bytes that do not read are not kept
    write_cache_file(*design_file, gz);

    const std::optional<QString> picture = cache_file(folder, m, QStringLiteral(".png"));
    if (loaded.empty() || !picture || QFileInfo(*picture).exists()) return loaded;
    try {
        const std::optional<geom::Box> box = host_.canvas.doc.extents(loaded);
        if (!box) return loaded;
        files::export_png(*picture, loaded, picture_dpi(box->x1 - box->x0, box->y1 - box->y0), true, true);
        QListWidgetItem* it = list->currentItem();
        if (it && design_id(it->data(Qt::UserRole).value<Json>()) == id) it->setIcon(QIcon(*picture));
    } catch (const std::exception&) {
        // No picture: the list shows the design without one.
    }
    return loaded;
}

}  // namespace zorncad::online::ui
