/*
 * Runs the library window as a chain of background jobs whose results come back to the window's
 * own methods. A reload brings records, which become the category choices and then the list;
 * making an item current starts a design load, and accepting hands over copies of what was loaded.
 * Reloads are numbered, so a late answer to an older one is dropped. Widgets are refilled with
 * their signals blocked, because those signals would otherwise start further fills or loads
 * halfway through.
 */
#include "zorncad/online/ui/library_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "geom/entities/entity.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/document/document.h"
#include "zorncad/files/native_stream.h"
#include "zorncad/online/ui/background.h"

namespace zorncad::online::ui {

namespace {

const QString ALL_CATEGORIES = QStringLiteral("All categories");
// How often the preview's caption follows a design download.
constexpr int DOWNLOAD_TICK_MS = 100;

}  // namespace

// Runs on a background thread: the listing fetched and read, its records kept.
LibraryDialog::Listed LibraryDialog::fetch_listing(const ServerConfig& server, const QString& path,
                                                   const net::Cancel& cancel) {
    // The function is static and works only on its arguments, so the job touches no member of the
    // window. An answer without a designs array gives an empty list and no error, and entries that
    // are not objects are skipped.
    Listed out;
    try {
        const Json answer = call_json(server, {"GET", path}, &cancel);
        const auto designs = answer.find("designs");
        if (designs != answer.end() && designs->is_array())
            for (const Json& m : *designs)
                if (m.is_object()) out.designs.push_back(m);
    } catch (const std::exception& e) {
        // Records already copied before the exception are dropped, so a result carries either
        // designs or an error, not a partial list with both.
        out.designs.clear();
        out.error = QString::fromUtf8(e.what());
    }
    return out;
}

// Works through the text once, character by character, so the ampersands it writes are not escaped
// again: a<b becomes a&lt;b. The details label shows rich text, so names and notes from the server
// go through here before they join the markup.
QString html_escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#x27;"); break;
        default: out += c;
        }
    }
    return out;
}

LibraryDialog::LibraryDialog(LibraryHost host)
    : QDialog(host.parent), scope(new QComboBox(this)), cat(new QComboBox(this)), search(new QLineEdit(this)),
      list(new QListWidget(this)), b_up(new QPushButton(QStringLiteral("Upload selection / drawing\u2026"), this)),
      b_edit(new QPushButton(QStringLiteral("Edit / share\u2026"), this)),
      b_del(new QPushButton(QStringLiteral("Delete"), this)), b_ref(new QPushButton(QStringLiteral("Refresh"), this)),
      prev(new dialogs::Preview(this)), details(new QLabel(this)), host_(std::move(host)) {
    // The widgets must be laid out and connected before the first reload, since its result is
    // delivered into the category box, the buttons and the list.
    build();
    reload();
}

// A thumbnail loader still running goes on filling the cache; its pictures
// reach no one. A design load is of no use to anyone any more.
LibraryDialog::~LibraryDialog() { stop_load(); }

void LibraryDialog::build() {
    setWindowTitle(LIBRARY_TITLE);
    resize(1180, 720);
    auto* root = new QHBoxLayout(this);
    auto* left_panel = new QWidget(this);
    auto* left = new QVBoxLayout(left_panel);
    auto* filters = new QHBoxLayout;
    scope->addItems({QStringLiteral("My designs"), QStringLiteral("Halvane shared library")});
    search->setPlaceholderText(QStringLiteral("Search\u2026"));
    filters->addWidget(scope);
    filters->addWidget(cat);
    filters->addWidget(search, 1);
    left->addLayout(filters);
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(150, 120));
    list->setGridSize(QSize(176, 168));
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setWordWrap(true);
    left->addWidget(list, 1);
    auto* buttons_row = new QHBoxLayout;
    for (QPushButton* b : {b_up, b_edit, b_del, b_ref}) {
        // Push buttons in a QDialog are auto-default by default, and Enter could then press one of
        // them. Turning this off keeps Enter in the search field from starting an upload or a
        // delete.
        b->setAutoDefault(false);
        buttons_row->addWidget(b);
    }
    buttons_row->addStretch(1);
    left->addLayout(buttons_row);
    root->addWidget(left_panel, 3);

    auto* right_panel = new QWidget(this);
    right_panel->setFixedWidth(380);
    auto* right = new QVBoxLayout(right_panel);
    right->addWidget(prev, 1);
    details->setWordWrap(true);
    details->setTextFormat(Qt::RichText);
    right->addWidget(details);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    insert_ = box->button(QDialogButtonBox::Ok);
    insert_->setText(QStringLiteral("Insert into drawing"));
    right->addWidget(box);
    root->addWidget(right_panel);

    // The scope entries were added before this connection, so filling the box does not start a
    // listing; the constructor's own reload does. Only a scope change asks the server again, while
    // category and search text just filter the records already held.
    connect(scope, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    connect(cat, &QComboBox::currentIndexChanged, this, [this] { fill(); });
    connect(search, &QLineEdit::textChanged, this, [this] { fill(); });
    connect(list, &QListWidget::currentItemChanged, this, &LibraryDialog::show_item);
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(b_up, &QPushButton::clicked, this, &LibraryDialog::upload);
    connect(b_edit, &QPushButton::clicked, this, &LibraryDialog::edit);
    connect(b_del, &QPushButton::clicked, this, &LibraryDialog::delete_design);
    connect(b_ref, &QPushButton::clicked, this, &LibraryDialog::reload);
    connect(box, &QDialogButtonBox::accepted, this, &LibraryDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &LibraryDialog::reject);
    // Pictures arrive through the window's own signal, so whatever emits it needs no direct call
    // to set_thumb.
    connect(this, &LibraryDialog::thumbReady, this, &LibraryDialog::set_thumb);
    download_tick_ = new QTimer(this);
    download_tick_->setInterval(DOWNLOAD_TICK_MS);
    connect(download_tick_, &QTimer::timeout, this, &LibraryDialog::show_progress);
}

bool LibraryDialog::mine() const { return scope->currentIndex() == 0; }

int LibraryDialog::generation() const { return thumbs_->gen.load(); }

std::optional<Json> LibraryDialog::current() const {
    // The record travels with the list item as user data, so it stays correct when the filters
    // make row numbers differ from positions in items.
    const QListWidgetItem* it = list->currentItem();
    if (!it) return std::nullopt;
    return it->data(Qt::UserRole).value<Json>();
}

void LibraryDialog::reload() {
    // Each reload takes the next number and its result carries it back. If reloads 4 and 5 overlap
    // and 4 answers last, its number no longer matches and the result is ignored.
    const int ticket = ++listing_ticket_;
    listing_ = true;
    const QString path = QStringLiteral("/api/v1/designs?scope=") +
                         (mine() ? QStringLiteral("mine") : QStringLiteral("shared"));
    // The job gets copies of the server settings and the path, so it reads nothing from the window
    // while running on its own thread. The second function takes the result into the window.
    in_background<Listed>(
        this, [server = host_.server, path](JobStop& stop) { return fetch_listing(server, path, stop.net()); },
        [this, ticket](Listed listed) { take_listing(ticket, std::move(listed)); });
}

bool LibraryDialog::loading() const {
    return listing_ || filling_ != nullptr || design_load_.has_value() || drawing_ > 0;
}

void LibraryDialog::take_listing(int ticket, Listed listed) {
    // Returning before listing_ is cleared matters: loading() must stay true while the newer
    // request is still out.
    if (ticket != listing_ticket_) return;  // a newer reload is on its way
    listing_ = false;
    if (listed.error) {
        items.clear();
        // A filling still under way works from the old records, so it is dropped together with
        // them.
        filling_.reset();
        {
            // Clearing the list would report a change of current item. The preview is reset
            // explicitly just below instead.
            const QSignalBlocker quiet(list);
            list->clear();
        }
        show_nothing(QString());
        explain(host_.prompter, LibraryError(listed.error->toStdString()));
        return;
    }
    items = std::move(listed.designs);
    // The category is remembered by its text, not its index, because the new records may bring
    // other categories and shift the positions.
    const QString remembered = cat->currentText();
    QStringList found;
    for (const Json& m : items) {
        const QString c = text_of(m, "category");
        if (!found.contains(c)) found << c;
    }
    std::sort(found.begin(), found.end());  // by character codes, no locale
    {
        // Clearing and refilling the box changes its index several times, and each change would
        // call fill(). With signals blocked, the list is rebuilt once, by the call at the end.
        const QSignalBlocker quiet(cat);
        cat->clear();
        cat->addItem(ALL_CATEGORIES);
        cat->addItems(found);
        const int again = cat->findText(remembered);
        // A category that no longer occurs gives -1 from findText, and the choice falls back to
        // index 0, all categories.
        cat->setCurrentIndex(again >= 0 ? again : 0);
    }
    b_edit->setEnabled(mine());
    b_del->setEnabled(mine());
    fill();
}

void LibraryDialog::show_nothing(const QString& caption) {
    // The load is stopped before the entities are cleared, so the emptied preview is not left with
    // a design still on its way.
    stop_load();
    ents.clear();
    prev->set_ents({}, caption);
}

void LibraryDialog::show_item(QListWidgetItem* it, QListWidgetItem*) {
    // A null item comes when the list loses its current item; nothing is started then, and the
    // preview is left to whoever emptied the list.
    if (it) start_load(it->data(Qt::UserRole).value<Json>());
}

void LibraryDialog::show_design(const Json& m, std::size_t unread, QImage drawn) {
    QString caption;
    const auto w = m.find("w");
    const auto h = m.find("h");
    // The size caption depends on the width: without a numeric w it stays empty, even if h is
    // present. A width with no numeric h is shown with a height of 0.
    if (is_set(m, "w") && w->is_number()) {
        const double height = h != m.end() && h->is_number() ? h->get<double>() : 0.0;
        caption = QString::fromStdString(host_.canvas.fmt(w->get<double>())) + QStringLiteral(" x ") +
                  QString::fromStdString(host_.canvas.fmt(height)) + QLatin1Char(' ') +
                  QString::fromStdString(host_.canvas.doc.units);
    }
    prev->set_ents(ents, QString::fromStdString(files::caption_with_unread(caption.toStdString(), unread)),
                   std::move(drawn));
    QString html = QStringLiteral("<b>") + html_escape(text_of(m, "name")) + QStringLiteral("</b> \u2014 ") +
                   html_escape(text_of(m, "category"));
    // The share state appears only for the account's own designs, while a review note is shown in
    // either scope when the record has one.
    if (mine())
        html += QStringLiteral("<br><span style='color:#8a93a6'>") + html_escape(share_text(m)) +
                QStringLiteral("</span>");
    if (is_set(m, "review_note"))
        html += QStringLiteral("<br><span style='color:#ff9a3c'>") + html_escape(text_of(m, "review_note")) +
                QStringLiteral("</span>");
    html += QStringLiteral("<br>") + html_escape(text_of(m, "notes"));
    details->setText(html);
}

void LibraryDialog::accept() {
    // The wish to insert is only noted here, because ents does not yet hold the design being
    // loaded.
    if (design_load_) {
        insert_when_loaded_ = true;  // a double-click on a design still loading
        return;
    }
    const std::optional<Json> m = current();
    // Without a current record or loaded entities the method returns without closing the window,
    // so an accepted result comes with something to place.
    if (!m || ents.empty()) return;
    std::vector<geom::EntityPtr> copies;
    copies.reserve(ents.size());
    for (const geom::EntityPtr& e : ents) copies.push_back(e->copy());  // fresh ids, same cut side and lead
    ents = std::move(copies);
    picked_name = text_of(*m, "name");
    QDialog::accept();
}

// QDialog's accept and reject both end in done(), so stopping the load here covers insertion,
// Cancel and Escape alike.
void LibraryDialog::done(int result) {
    stop_load();
    QDialog::done(result);
}

}  // namespace zorncad::online::ui
