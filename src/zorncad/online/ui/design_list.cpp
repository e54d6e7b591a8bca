// The library window's icon list: filtering, share marks, tooltips, cached
// pictures at once and the missing ones from a background loader.
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>

#include "zorncad/dialogs/preview.h"
#include "zorncad/online/library_cache.h"
#include "zorncad/online/ui/library_dialog.h"

namespace zorncad::online::ui {

namespace {

QString share_mark(const QString& state) {
    if (state == QLatin1String("pending")) return QStringLiteral("  \u23f3");
    if (state == QLatin1String("approved")) return QStringLiteral("  \u2605");
    if (state == QLatin1String("rejected")) return QStringLiteral("  \u2716");
    return {};
}

bool passes(const Json& m, const QString& category, const QString& query) {
    if (!category.isEmpty() && category != QLatin1String("All categories") && text_of(m, "category") != category)
        return false;
    if (query.isEmpty()) return true;
    const QString hay = (text_of(m, "name") + QLatin1Char(' ') + text_of(m, "category") + QLatin1Char(' ') +
                         text_of(m, "notes"))
                            .toLower();
    return hay.contains(query);
}

}  // namespace

void LibraryDialog::fill() {
    const QString query = search->text().trimmed().toLower();
    const QString category = cat->currentText();
    list->clear();
    QString folder;
    try {
        folder = cache_dir();
    } catch (const std::exception&) {
        // No cache: every picture is fetched, none is kept.
    }
    std::vector<Json> want;
    for (const Json& m : items) {
        if (!passes(m, category, query)) continue;
        const QString state = text_of(m, "share");
        auto* it = new QListWidgetItem(text_of(m, "name") + (mine() ? share_mark(state) : QString()));
        it->setData(Qt::UserRole, QVariant::fromValue(m));
        const QString tip =
            mine() ? text_of(m, "category") + QStringLiteral(" \u00b7 ") + share_text(m) : text_of(m, "category");
        it->setToolTip(html_escape(tip));
        const std::optional<QString> picture =
            folder.isEmpty() ? std::nullopt : cache_file(folder, m, QStringLiteral(".png"));
        const std::optional<qint64> id = design_id(m);
        if (picture && QFileInfo(*picture).isFile()) {
            it->setIcon(QIcon(*picture));
        } else if (is_set(m, "has_thumb") && id && !thumbs_->failed(*id)) {
            want.push_back(m);
        }
        list->addItem(it);
    }
    if (list->count() > 0) {
        list->setCurrentRow(0);
    } else {
        show_nothing(mine() ? QStringLiteral("No designs here yet.")
                            : QStringLiteral("Nothing shared in this category yet."));
        details->setText(QString());
    }
    const int gen = thumbs_->gen.fetch_add(1) + 1;
    if (want.empty()) return;
    auto* relay = new ThumbRelay;
    connect(relay, &ThumbRelay::thumbReady, this, &LibraryDialog::thumbReady, Qt::QueuedConnection);
    start_thumbnail_loader(thumbs_, host_.server, std::move(want), gen, relay);
}

void LibraryDialog::set_thumb(qint64 id, const QByteArray& png) {
    QPixmap pm;
    if (!pm.loadFromData(png)) return;
    const QIcon icon(pm);
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* it = list->item(row);
        if (design_id(it->data(Qt::UserRole).value<Json>()) == id) it->setIcon(icon);
    }
}

}  // namespace zorncad::online::ui
