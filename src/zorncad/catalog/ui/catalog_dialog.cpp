/*
 * Shows the catalog as a filtered icon list with a preview, and hands out copies of the chosen
 * design at its drawn size or resized. Data runs one way: reload reads the folder into items, fill
 * turns the matching items into list entries, and show_item loads an entry's design file into
 * ents, which insertion later copies. Thumbnails not yet in the shared cache are added after the
 * list is built, by a zero-delay timer that works in short slices. The resize note depends on
 * ents, the tick box and the width, so it is worked out again when one of them changes.
 */
#include "zorncad/catalog/ui/catalog_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <set>

#include "zorncad/canvas/canvas.h"
#include "geom/regions/thin_areas.h"
#include "zorncad/catalog/design_resize.h"
#include "zorncad/catalog/ui/catalog_home.h"
#include "zorncad/catalog/ui/catalog_save_dialog.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/document/document.h"
#include "zorncad/files/native_file.h"
#include "zorncad/files/native_stream.h"
#include "zorncad/tolerances.h"

namespace zorncad::catalog::ui {

namespace {

// An entry's thumbnail path, and whether its thumbnail is still to be decoded.
constexpr int THUMB_ROLE = Qt::UserRole + 1;
// Set only on entries whose icon was not cached; on the others the role is unset, which reads as
// false, so load_thumbnails passes over them.
constexpr int THUMB_PENDING_ROLE = Qt::UserRole + 2;
// The time one slice of thumbnail decoding may hold the GUI thread.
constexpr int THUMB_SLICE_MS = 25;

QString entry_text(const Item& item) {
    QString text = item_text(item, "name");
    if (const QString price = item_text(item, "price"); !price.isEmpty()) text += QLatin1Char('\n') + price;
    return text;
}

// The fields are joined into one lower-case string and fill looks for the whole query in it, so a
// match may span two fields: name "Oak" and category "Signs" give "oak signs", which "oak sign"
// finds.
QString search_text(const Item& item) {
    QStringList parts;
    for (const char* key : {"name", "category", "notes", "tags"}) parts << item_text(item, key);
    return parts.join(QLatin1Char(' ')).toLower();
}

}  // namespace

CatalogDialog::CatalogDialog(canvas::Canvas& canvas, dialogs::Prompter& prompter, QSettings& settings,
                             const QString& given_folder, QWidget* parent)
    : QDialog(parent), cv(canvas), folder(given_folder.isEmpty() ? catalog_dir() : given_folder), prompter_(prompter),
      settings_(settings) {
    setWindowTitle(QStringLiteral("Design Catalog"));
    resize(1180, 720);
    auto* box = new QHBoxLayout(this);

    auto* left = new QWidget;
    auto* left_box = new QVBoxLayout(left);
    auto* filter_row = new QHBoxLayout;
    cat = new QComboBox;
    search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("Search\u2026"));
    filter_row->addWidget(cat);
    filter_row->addWidget(search, 1);
    left_box->addLayout(filter_row);
    list = new QListWidget;
    list->setViewMode(QListView::IconMode);
    list->setIconSize(THUMB_SIZE);
    list->setGridSize(QSize(176, 168));
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setWordWrap(true);
    left_box->addWidget(list, 1);
    auto* button_row = new QHBoxLayout;
    // The handlers are member functions without arguments, so one loop can build and connect the
    // whole row; a new command needs just a line here.
    const std::pair<QString, void (CatalogDialog::*)()> buttons[] = {
        {QStringLiteral("Add customer DXF\u2026"), &CatalogDialog::add_customer},
        {QStringLiteral("Edit info\u2026"), &CatalogDialog::edit_info},
        {QStringLiteral("Delete"), &CatalogDialog::delete_current},
        {QStringLiteral("Print catalog PDF\u2026"), &CatalogDialog::print_pdf},
        {QStringLiteral("Open folder"), &CatalogDialog::open_folder},
    };
    for (const auto& [text, operation] : buttons) {
        auto* button = new QPushButton(text);
        // Push buttons in a dialog are auto-default, so Enter could otherwise press one of these,
        // Delete included, instead of Insert.
        button->setAutoDefault(false);
        // The member pointer is captured by value because the array it comes from is gone once the
        // constructor returns.
        connect(button, &QPushButton::clicked, this, [this, operation = operation] { (this->*operation)(); });
        button_row->addWidget(button);
    }
    left_box->addLayout(button_row);
    box->addWidget(left, 3);

    auto* right = new QWidget;
    auto* right_box = new QVBoxLayout(right);
    prev = new dialogs::Preview;
    right_box->addWidget(prev, 1);
    details = new QLabel;
    details->setWordWrap(true);
    // Rich text, so show_item has to escape what it takes from the record before putting it in
    // here.
    details->setTextFormat(Qt::RichText);
    right_box->addWidget(details);
    auto* form = new QFormLayout;
    auto* resize_row = new QHBoxLayout;
    resize_chk = new QCheckBox(QStringLiteral("Resize to width"));
    const double ufac = cv.ufac();
    // The lengths are written in inches and divided by ufac to get display units; insertion
    // multiplies by ufac to come back. With a ufac of 0.5, 12 inches would show as 24.
    width_box = dialogs::dspin(12.0 / ufac, 0.5 / ufac, 400.0 / ufac, 3, 0.5, QString::fromStdString(cv.doc.units));
    resize_row->addWidget(resize_chk);
    resize_row->addWidget(width_box);
    form->addRow(resize_row);
    resize_note = new QLabel;
    resize_note->setWordWrap(true);
    resize_note->setTextFormat(Qt::PlainText);
    form->addRow(resize_note);
    right_box->addLayout(form);
    auto* accept_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    accept_box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Insert"));
    // Insert only closes the dialog as accepted; nothing is put on the canvas here. The copies
    // come from insertion or result_ents, which read the widgets and ents as they stand when
    // called.
    connect(accept_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(accept_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    right_box->addWidget(accept_box);
    right->setFixedWidth(380);
    box->addWidget(right);

    connect(cat, &QComboBox::currentIndexChanged, this, [this] { fill(); });
    connect(search, &QLineEdit::textChanged, this, [this] { fill(); });
    connect(list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* it) { show_item(it); });
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(resize_chk, &QCheckBox::toggled, this, [this] { update_resize_note(); });
    connect(width_box, &QDoubleSpinBox::valueChanged, this, [this] { update_resize_note(); });
    thumb_timer_ = new QTimer(this);
    // Single shot with no delay: each start gives one call of load_thumbnails once control is back
    // in the event loop, and that call starts the timer again if rows are left.
    thumb_timer_->setSingleShot(true);
    thumb_timer_->setInterval(0);
    connect(thumb_timer_, &QTimer::timeout, this, &CatalogDialog::load_thumbnails);
    // Must stay last: it runs fill and show_item, which use the list, the preview, the labels, the
    // width box and the timer created above.
    reload();
}

void CatalogDialog::reload() {
    items = catalog_items(folder);
    // Read before the combo box is cleared, since clearing loses the choice.
    const QString chosen = cat->currentText();
    std::set<QByteArray> categories;  // UTF-8 order is code point order
    for (const Item& item : items) categories.insert(item_text(item, "category").toUtf8());
    {
        // Clearing and adding items moves the current index, and each move would run fill on a
        // half-built category list. With the signals blocked, the single fill below does the work.
        const QSignalBlocker quiet(cat);
        cat->clear();
        cat->addItem(ALL_CATEGORIES);
        for (const QByteArray& category : categories) cat->addItem(QString::fromUtf8(category));
        // The first item added to the empty box became current, so a category that no longer
        // exists falls back to all categories.
        if (const int at = cat->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive); at >= 0)
            cat->setCurrentIndex(at);
    }
    fill();
}

// Works from items alone and never reads the folder, so it is cheap enough to run on each
// keystroke in the search box. Changes on disk show up only after reload.
void CatalogDialog::fill() {
    const QString query = search->text().trimmed().toLower();
    const QString category = cat->currentText();
    const bool any_category = category.isEmpty() || category == ALL_CATEGORIES;
    {
        // Keeps currentItemChanged from loading designs while the list is torn down and rebuilt;
        // the entry to show is picked explicitly at the end.
        const QSignalBlocker quiet(list);
        list->clear();
        for (const Item& item : items) {
            if (!any_category && item_text(item, "category") != category) continue;
            if (!query.isEmpty() && !search_text(item).contains(query)) continue;
            // Giving the list as parent appends the entry and makes the list its owner, so clear()
            // deletes it.
            auto* entry = new QListWidgetItem(entry_text(item), list);
            const QString thumb = item_text(item, "thumb");
            entry->setData(THUMB_ROLE, thumb);
            if (const std::optional<QIcon> icon = ThumbnailCache::shared().cached(thumb)) entry->setIcon(*icon);
            else entry->setData(THUMB_PENDING_ROLE, true);
            // The entry carries its whole record as text, because filtered rows don't line up with
            // the indexes of items. show_item and current parse it back.
            entry->setData(Qt::UserRole, QVariant::fromValue(QString::fromStdString(item.dump())));
        }
    }
    // The rows are new, so decoding starts over from the top. Starting the timer again also
    // replaces a slice still due for the old list.
    next_thumb_row_ = 0;
    thumb_timer_->start();
    if (list->count() > 0) {
        list->setCurrentRow(0);
        show_item(list->item(0));
    } else {
        show_nothing(EMPTY_CAPTION);
    }
}

bool CatalogDialog::thumbnails_pending() const {
    // Rows above next_thumb_row_ are done, so the search can begin there.
    for (int row = next_thumb_row_; row < list->count(); ++row)
        if (list->item(row)->data(THUMB_PENDING_ROLE).toBool()) return true;
    return false;
}

void CatalogDialog::load_thumbnails() {
    QElapsedTimer slice;
    slice.start();
    for (; next_thumb_row_ < list->count(); ++next_thumb_row_) {
        // Checked before each decode and not during it, so a slice can overrun by one thumbnail.
        // The row is not advanced on this return, and the next slice resumes at this same row.
        if (slice.elapsed() >= THUMB_SLICE_MS) {
            thumb_timer_->start();
            return;
        }
        QListWidgetItem* entry = list->item(next_thumb_row_);
        if (!entry->data(THUMB_PENDING_ROLE).toBool()) continue;
        entry->setIcon(ThumbnailCache::shared().icon(entry->data(THUMB_ROLE).toString()));
        entry->setData(THUMB_PENDING_ROLE, false);
    }
}

void CatalogDialog::show_nothing(const QString& caption) {
    // Dropping the entities matters as much as clearing the preview: insertion then returns an
    // empty design instead of the one shown before.
    ents.clear();
    prev->set_ents({}, caption);
    details->clear();
    resize_note->clear();
}

void CatalogDialog::show_item(QListWidgetItem* it) {
    // The current item can become null when the list loses its entries; what is shown then is left
    // to the caller that emptied it.
    if (it == nullptr) return;
    const Item item = Item::parse(it->data(Qt::UserRole).toString().toStdString());
    files::NativeContent design;
    try {
        design = files::load_native(QString::fromStdString(item.value("file", "")));
    } catch (const std::exception& e) {
        // An unreadable file leaves its entry in the list but no design loaded, with the reason as
        // the preview's caption.
        show_nothing(QStringLiteral("Can't read: ") + QString::fromUtf8(e.what()));
        return;
    }
    ents = std::move(design.entities);
    const std::optional<geom::Box> box = cv.doc.extents(ents);
    const QString size = box ? size_text(cv, box->x1 - box->x0, box->y1 - box->y0) : QString();
    prev->set_ents(ents, QString::fromStdString(files::caption_with_unread(size.toStdString(), design.unread)));
    // The width starts at the drawn width, so ticking the resize box alone changes next to
    // nothing. ents must already hold the new design, because this can fire valueChanged and so
    // update_resize_note.
    if (box) width_box->setValue((box->x1 - box->x0) / cv.ufac());
    // Still needed after setValue, which emits nothing when the new design has the same width as
    // the last one.
    update_resize_note();
    const QString price = item_text(item, "price");
    details->setText(QStringLiteral("<b>") + item_text(item, "name").toHtmlEscaped() + QStringLiteral("</b> \u2014 ") +
                     item_text(item, "category").toHtmlEscaped() + QStringLiteral("<br>Price: ") +
                     (price.isEmpty() ? QStringLiteral("\u2014") : price.toHtmlEscaped()) + QStringLiteral("<br>") +
                     item_text(item, "notes").toHtmlEscaped());
}

std::optional<Item> CatalogDialog::current() const {
    const QListWidgetItem* it = list->currentItem();
    if (it == nullptr) return std::nullopt;
    return Item::parse(it->data(Qt::UserRole).toString().toStdString());
}

std::vector<geom::EntityPtr> CatalogDialog::result_ents() const { return insertion().ents; }

// Measures the design, turns the wanted width into one scale for both axes, and leaves the
// treatment of holes cut to size to resized_design. Unticked, empty or without a usable width, the
// design comes back as plain copies with no scaled holes.
ResizedDesign CatalogDialog::insertion() const {
    std::vector<geom::EntityPtr> copies = design_copies(ents);
    if (!resize_chk->isChecked() || copies.empty()) return {std::move(copies), {}};
    const std::optional<geom::Box> box = cv.doc.extents(copies);
    // A design without width, such as a single vertical line, would mean dividing by zero below.
    // Written as a negated comparison, the test also turns away a width that is not a number.
    if (!box || !(box->x1 - box->x0 > ZERO_LENGTH)) return {std::move(copies), {}};
    // Both widths are in inches here: a design 10 inches wide and a box value that comes to 15
    // inches give 1.5, and the height grows by the same factor.
    const double s = width_box->value() * cv.ufac() / (box->x1 - box->x0);
    // Takes ents rather than the copies, since resized_design makes new entities itself. The
    // lower-left corner is the fixed point of the scale.
    return resized_design(ents, s, geom::Pt{box->x0, box->y0});
}

void CatalogDialog::update_resize_note() {
    const std::size_t sized = sized_hole_count(ents);
    if (sized == 0) {
        resize_note->clear();
        return;
    }
    QString note =
        QStringLiteral("Resizing keeps the %1 hole(s) cut to size (shaft, bolt holes) at their size.").arg(sized);
    // Runs the real resize, so the note can't disagree with what will be inserted. With the box
    // unticked the list is empty and only the general sentence is shown.
    const std::vector<ScaledHole> scaled = insertion().scaled_holes;
    const auto length = [this](double inches) {
        return QString::fromStdString(cv.fmt(inches) + " " + cv.doc.units);
    };
    const QString web = length(geom::THIN_WEB_MIN);
    if (scaled.size() == 1) {
        // A lone hole is described in full: one cut at 0.5 inches in a design scaled by 0.4 is
        // reported as 0.5 scaled to 0.2.
        const ScaledHole& h = scaled.front();
        note += QStringLiteral(" At this width the %1 hole at (%2, %3) can't keep its size without leaving under %4 "
                               "of metal around it: it is scaled to %5.")
                    .arg(length(h.diameter), QString::fromStdString(cv.fmt(h.at.x)),
                         QString::fromStdString(cv.fmt(h.at.y)), web, length(h.scaled_to));
    } else if (scaled.size() > 1) {
        note += QStringLiteral(" At this width %1 of them can't keep their size without leaving under %2 of metal "
                               "around them: they are scaled with the design.")
                    .arg(scaled.size())
                    .arg(web);
    }
    resize_note->setText(note);
}

}  // namespace zorncad::catalog::ui
