/*
 * Keeps one part loaded at a time. Typing in the search box or deleting a part runs fill(), which
 * rebuilds the list and makes row 0 current; that change of row triggers show_item(), which reads
 * the part's file into `ents` and the preview. So `ents` follows the current row, and Insert or a
 * double click only closes the dialog and leaves `ents` for the caller.
 */
#include "zorncad/shop/ui/library_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/files/native_file.h"
#include "zorncad/files/native_stream.h"
#include "zorncad/shop/part_library.h"

namespace zorncad::shop::ui {

LibraryDialog::LibraryDialog(canvas::Canvas& canvas, QString library, dialogs::Prompter& prompter, QWidget* parent)
    : QDialog(parent), cv(canvas), folder(std::move(library)), prompter_(prompter) {
    setWindowTitle(QStringLiteral("Part Library"));
    resize(820, 520);
    search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("Search\u2026"));
    list = new QListWidget;
    auto* remove = new QPushButton(QStringLiteral("Delete"));
    auto* browse = new QPushButton(QStringLiteral("Open folder"));
    auto* left = new QWidget;
    left->setFixedWidth(280);
    auto* left_layout = new QVBoxLayout(left);
    left_layout->addWidget(search);
    left_layout->addWidget(list, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(remove);
    row->addWidget(browse);
    left_layout->addLayout(row);

    prev = new dialogs::Preview;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Insert"));
    auto* right = new QVBoxLayout;
    right->addWidget(prev, 1);
    right->addWidget(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(left);
    layout->addLayout(right, 1);

    connect(remove, &QPushButton::clicked, this, &LibraryDialog::delete_part);
    connect(browse, &QPushButton::clicked, this, &LibraryDialog::open_folder);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(search, &QLineEdit::textChanged, this, &LibraryDialog::fill);
    connect(list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) { show_item(item); });
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Comes last: it needs the preview, and the signals must already be connected for the first
    // row to be loaded.
    fill();
}

void LibraryDialog::fill() {
    // Both sides are compared in lower case: " Gate" becomes "gate" and finds "Iron Gate 2". An
    // empty text keeps every part.
    const QString wanted = search->text().trimmed().toLower();
    list->clear();
    for (const QString& entry : library_files(folder)) {
        const QString name = part_name_of(entry);
        if (!wanted.isEmpty() && !name.toLower().contains(wanted)) continue;
        auto* item = new QListWidgetItem(name, list);
        item->setData(Qt::UserRole, QDir(folder).filePath(entry));
    }
    if (list->count()) {
        // clear() left no current row, so this counts as a change and reaches show_item() through
        // the signal.
        list->setCurrentRow(0);
        return;
    }
    // Nothing listed is nothing to insert: the part shown before must not come back.
    ents.clear();
    prev->set_ents({}, QStringLiteral("Library is empty \u2014 select parts and use Save Selection to Library."));
}

void LibraryDialog::show_item(QListWidgetItem* item) {
    // The signal can pass null when the list loses its current entry, as in clear(); `ents` is
    // then left for fill() to settle.
    if (!item) return;
    try {
        files::NativeContent part = files::load_native(item->data(Qt::UserRole).toString());
        ents = std::move(part.entities);
        std::string caption;
        // A box from x 1 to 5 and y 2 to 4.5 gives the sizes 4 and 2.5, labelled with the open
        // drawing's units; a part without extents gets no size.
        if (const std::optional<geom::Box> box = cv.doc.extents(ents))
            caption = cv.fmt(box->x1 - box->x0) + " x " + cv.fmt(box->y1 - box->y0) + " " + cv.doc.units;
        prev->set_ents(ents, QString::fromStdString(files::caption_with_unread(caption, part.unread)));
    } catch (const std::exception& e) {
        // A failed load leaves the previous part's entities in `ents`; without this, Insert would
        // hand those over.
        ents.clear();
        prev->set_ents({}, QStringLiteral("Can't read: ") + QString::fromStdString(e.what()));
    }
}

void LibraryDialog::delete_part() {
    QListWidgetItem* item = list->currentItem();
    if (!item) return;
    if (!prompter_.confirm(QStringLiteral("Delete"),
                           QStringLiteral("Delete '") + item->text() + QStringLiteral("' from the library?")))
        return;
    // The path is read before fill(), which deletes the entry that `item` points to. Asking for
    // the files again also keeps the list in step with the folder.
    QFile::remove(item->data(Qt::UserRole).toString());
    fill();
}

void LibraryDialog::open_folder() { prompter_.open_file_externally(folder); }

}  // namespace zorncad::shop::ui
