// The catalog window's maintenance commands and its PDF.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "geom/entities/entity.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/catalog/catalog_pdf.h"
#include "zorncad/catalog/ui/catalog_dialog.h"
#include "zorncad/catalog/ui/catalog_save_dialog.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/common/customer_art.h"
#include "zorncad/platform/folders.h"

namespace zorncad::catalog::ui {

namespace {

// Two semicolons separate the filters in Qt's file dialogs; the first one is offered by default.
const QString CUSTOMER_FILTER =
    QStringLiteral("Customer art (*.dxf *.svg *.zorncad);;DXF (*.dxf);;SVG (*.svg);;All files (*.*)");

// Runs a write of the catalog window; a failure becomes one warning instead of
// leaving the window halfway through.
template <class Write>
bool written(dialogs::Prompter& prompter, const QString& what, Write write) {
    // Catches what derives from std::exception and reports it under the text in `what`. The result
    // lets callers reload, count or open a file only after a write that succeeded.
    try {
        write();
        return true;
    } catch (const std::exception& e) {
        prompter.warning(QStringLiteral("Catalog"), what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// The one-line fields are trimmed, so a name of blanks comes out empty and add_customer can skip
// it. The notes are kept exactly as typed.
DesignInfo info_of(const CatalogSaveDialog& dialog) {
    return {dialog.name->text().trimmed(), dialog.cat->currentText().trimmed(), dialog.price->text().trimmed(),
            dialog.notes->toPlainText(), dialog.size_txt};
}

}  // namespace

// Takes the picked files one by one, each with its own save dialog. A file that can't be read,
// holds no entities, or is cancelled or refused is skipped, and the rest still get their turn.
void CatalogDialog::add_customer() {
    const QStringList files =
        prompter_.open_files(QStringLiteral("Add customer DXF / SVG to the catalog"),
                             settings_.value(QStringLiteral("cust_dir"), QString()).toString(), CUSTOMER_FILTER);
    if (files.isEmpty()) return;
    // Remembered as soon as files are picked, so the next run starts in this folder even if
    // nothing ends up saved.
    settings_.setValue(QStringLiteral("cust_dir"), QFileInfo(files.front()).absolutePath());
    int added = 0;
    for (const QString& file : files) {
        std::vector<geom::EntityPtr> copies;
        try {
            for (const geom::EntityPtr& e : *generators::common::load_customer_entities(file.toStdString()))
                copies.push_back(e->copy());
        } catch (const std::exception& e) {
            prompter_.warning(QStringLiteral("Catalog"),
                              QFileInfo(file).fileName() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            continue;
        }
        if (copies.empty()) continue;
        // Built anew for each file, and it reads the catalog's categories while doing so; a
        // category typed for one file is therefore on offer for the next.
        CatalogSaveDialog dialog(cv, copies, folder, this);
        // Drops only the last suffix: "gate.v2.dxf" proposes "gate.v2".
        dialog.name->setText(QFileInfo(file).completeBaseName());
        dialog.cat->setCurrentText(QStringLiteral("Customer designs"));
        if (!prompter_.run_dialog(dialog)) continue;
        const DesignInfo info = info_of(dialog);
        if (info.name.isEmpty()) continue;
        // Three outcomes: nothing when the user refuses to replace a design, false when the name
        // is free, true when replacing was agreed. The test below is for nothing, not for false.
        const std::optional<bool> replace = may_save(prompter_, folder, info.name);
        if (!replace) continue;
        // A failed write has already shown its warning and is not counted.
        if (written(prompter_, QStringLiteral("Couldn't save '") + info.name + QStringLiteral("' to the catalog"),
                    [&] { save_to_catalog(copies, info, folder, *replace); }))
            ++added;
    }
    // One reload after the whole batch, and none when nothing was added, which leaves the list and
    // the current entry alone.
    if (added > 0) reload();
}

// Reuses the save dialog, filled from the current record, to change category, price and notes. The
// shown entities are passed along so that the dialog can state the size.
void CatalogDialog::edit_info() {
    const std::optional<Item> item = current();
    if (!item) return;
    CatalogSaveDialog dialog(cv, ents, folder, this);
    dialog.setWindowTitle(QStringLiteral("Edit catalog info"));
    dialog.name->setText(item_text(*item, "name"));
    // The name is locked because write_edited_record is given no new name; a change typed here
    // would be lost.
    dialog.name->setEnabled(false);
    dialog.cat->setCurrentText(item_text(*item, "category"));
    dialog.price->setText(item_text(*item, "price"));
    dialog.notes->setPlainText(item_text(*item, "notes"));
    if (!prompter_.run_dialog(dialog)) return;
    if (written(prompter_, QStringLiteral("Couldn't save the catalog info"), [&] {
            write_edited_record(*item, dialog.cat->currentText(), dialog.price->text(), dialog.notes->toPlainText());
        }))
        reload();
}

void CatalogDialog::delete_current() {
    // A copy parsed from the entry, so it stays valid when reload clears the list.
    const std::optional<Item> item = current();
    if (!item) return;
    if (!prompter_.confirm(QStringLiteral("Delete"), QStringLiteral("Delete '") + item_text(*item, "name") +
                                                         QStringLiteral("' from the catalog?")))
        return;
    delete_design(*item);
    reload();
}

// Prints the chosen category, or the whole catalog. The search text has no effect, because the
// records are taken from items and not from the visible list.
void CatalogDialog::print_pdf() {
    const QString proposal = QDir(platform::writable_dir(QStringLiteral("Work Orders")))
                                 .filePath(QStringLiteral("Halvane Design Catalog.pdf"));
    const QString path =
        prompter_.save_file(QStringLiteral("Save catalog PDF"), proposal, QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return;
    const QString category = cat->currentText();
    std::vector<Item> chosen;
    for (const Item& item : items)
        if (category == ALL_CATEGORIES || item_text(item, "category") == category) chosen.push_back(item);
    if (written(prompter_, QStringLiteral("Couldn't write the catalog PDF"), [&] {
            // Sizes are formatted through the canvas, so the PDF uses the same number format and
            // units as this window.
            write_catalog_pdf(path, chosen, company_block(settings_),
                              [this](double w, double h) { return size_text(cv, w, h); });
        }))
        prompter_.open_file_externally(path);
}

void CatalogDialog::open_folder() { prompter_.open_file_externally(folder); }

}  // namespace zorncad::catalog::ui
