// The library window's icon list: filtering, share marks, tooltips, cached
// pictures at once and the missing ones from a background loader. The list
// is filled in slices, so a long listing never holds up the GUI thread.
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QTimer>

#include "zorncad/dialogs/preview.h"
#include "zorncad/online/library_cache.h"
#include "zorncad/online/ui/library_dialog.h"

namespace zorncad::online::ui {

namespace {

// Longest the list is filled in one go before events get their turn.
constexpr qint64 FILL_SLICE_MS = 4;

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
    list->clear();
    auto run = std::make_unique<Filling>();
    run->gen = thumbs_->gen.fetch_add(1) + 1;  // an older loader stops before its next request
    run->query = search->text().trimmed().toLower();
    run->category = cat->currentText();
    try {
        run->folder = cache_dir();
    } catch (const std::exception&) {
        // No cache: every picture is fetched, none is kept.
    }
    filling_ = std::move(run);
    fill_slice(filling_->gen);
}

void LibraryDialog::add_item(const Json& m, Filling& run) {
    if (!passes(m, run.category, run.query)) return;
    const QString state = text_of(m, "share");
    auto* it = new QListWidgetItem(text_of(m, "name") + (mine() ? share_mark(state) : QString()));
    it->setData(Qt::UserRole, QVariant::fromValue(m));
    const std::optional<qint64> id = design_id(m);
    if (id) it->setData(ID_ROLE, *id);
    const QString tip =
        mine() ? text_of(m, "category") + QStringLiteral(" \u00b7 ") + share_text(m) : text_of(m, "category");
    it->setToolTip(html_escape(tip));
    const std::optional<QString> picture =
        run.folder.isEmpty() ? std::nullopt : cache_file(run.folder, m, QStringLiteral(".png"));
    if (picture && QFileInfo(*picture).isFile()) {
        it->setIcon(QIcon(*picture));
    } else if (is_set(m, "has_thumb") && id && !thumbs_->failed(*id)) {
        run.want.push_back(m);
    }
    list->addItem(it);
}

void LibraryDialog::fill_slice(int gen) {
    if (!filling_ || filling_->gen != gen) return;  // a newer filling took over
    QElapsedTimer clock;
    clock.start();
    while (filling_->next < items.size() && clock.elapsed() < FILL_SLICE_MS)
        add_item(items[filling_->next++], *filling_);
    // The first design starts loading as soon as it is listed.
    if (list->count() > 0 && !list->currentItem()) list->setCurrentRow(0);
    if (filling_->next < items.size()) {
        QTimer::singleShot(0, this, [this, gen] { fill_slice(gen); });
        return;
    }
    end_filling();
}

void LibraryDialog::end_filling() {
    const std::unique_ptr<Filling> run = std::move(filling_);
    if (list->count() == 0) {
        show_nothing(mine() ? QStringLiteral("No designs here yet.")
                            : QStringLiteral("Nothing shared in this category yet."));
        details->setText(QString());
    }
    if (run->want.empty()) return;
    auto* relay = new ThumbRelay;
    connect(relay, &ThumbRelay::thumbReady, this, &LibraryDialog::thumbReady, Qt::QueuedConnection);
    start_thumbnail_loader(thumbs_, host_.server, std::move(run->want), run->gen, relay);
}

void LibraryDialog::set_thumb(qint64 id, const QImage& picture) {
    const QIcon icon(QPixmap::fromImage(picture));
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* it = list->item(row);
        const QVariant item_id = it->data(ID_ROLE);
        if (item_id.isValid() && item_id.toLongLong() == id) it->setIcon(icon);
    }
}

}  // namespace zorncad::online::ui
