/*
 * Asks for the name, category, price and notes of a design, and holds the overwrite question and
 * size text that the catalog window shares. The dialog writes nothing itself: callers fill its
 * fields, run it, read the fields back and save. The size is measured once, at construction, from
 * the entities passed in.
 */
#include "zorncad/catalog/ui/catalog_save_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <set>

#include "zorncad/canvas/canvas.h"
#include "zorncad/catalog/catalog_folder.h"
#include "zorncad/catalog/ui/catalog_home.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/document/document.h"

namespace zorncad::catalog::ui {

const QStringList FIXED_CATEGORIES = {"Address signs", "Brackets", "Clocks",   "Fire rings",
                                      "Monograms",     "Signs",    "Trophies", "Wall art"};

// The existence test is made on the path design_path gives for the name, and the question shows
// that file's base name, so the user sees what would be replaced. Without such a file no question
// is asked.
std::optional<bool> may_save(dialogs::Prompter& prompter, const QString& folder, const QString& name) {
    const QString target = design_path(folder, name);
    if (!QFileInfo::exists(target)) return false;
    const QString question =
        QStringLiteral("Replace the design '%1' in the catalog?").arg(QFileInfo(target).completeBaseName());
    if (!prompter.confirm(QStringLiteral("Catalog"), question)) return std::nullopt;
    return true;
}

// Takes inches; cv.fmt does the formatting and the document's unit is written once, after the
// height.
QString size_text(const canvas::Canvas& cv, double w_in, double h_in) {
    return QString::fromStdString(cv.fmt(w_in) + " x " + cv.fmt(h_in) + " " + cv.doc.units);
}

CatalogSaveDialog::CatalogSaveDialog(canvas::Canvas& cv, const std::vector<geom::EntityPtr>& ents,
                                     const QString& folder, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Save to Design Catalog"));
    // The set merges the catalog's categories with the fixed ones, so a name found in both appears
    // once. Names differing in case stay separate.
    std::set<QByteArray> categories;  // UTF-8 order is code point order
    for (const Item& item : catalog_items(folder.isEmpty() ? catalog_dir() : folder))
        categories.insert(item_text(item, "category").toUtf8());
    for (const QString& fixed : FIXED_CATEGORIES) categories.insert(fixed.toUtf8());
    // Without extents size_txt stays empty, and the Size row is blank.
    if (const std::optional<geom::Box> box = cv.doc.extents(ents))
        size_txt = size_text(cv, box->x1 - box->x0, box->y1 - box->y0);

    auto* form = new QFormLayout(this);
    name = new QLineEdit;
    cat = new QComboBox;
    // Editable, so a category not in the list can be typed in.
    cat->setEditable(true);
    for (const QByteArray& category : categories) cat->addItem(QString::fromUtf8(category));
    price = new QLineEdit;
    price->setPlaceholderText(QStringLiteral("$85"));
    notes = new QPlainTextEdit;
    notes->setPlaceholderText(QStringLiteral("Material, finish, sizes you offer\u2026"));
    notes->setMaximumHeight(90);
    auto* size_label = new QLabel(size_txt);
    size_label->setTextFormat(Qt::PlainText);
    form->addRow(QStringLiteral("Design name"), name);
    form->addRow(QStringLiteral("Category"), cat);
    form->addRow(QStringLiteral("Price"), price);
    form->addRow(QStringLiteral("Size"), size_label);
    form->addRow(QStringLiteral("Notes"), notes);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

}  // namespace zorncad::catalog::ui
