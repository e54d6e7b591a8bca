#include "zorncad/commands/ui/print_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include "zorncad/platform/settings.h"

namespace zorncad::commands::ui {

using platform::bool_text;
using platform::stored_flag;
using platform::stored_int;

PrintDialog::PrintDialog(canvas::Canvas&, bool has_sel, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print / PDF / Image"));
    const platform::Settings settings;
    auto* form = new QFormLayout(this);

    kind = new QComboBox;
    kind->addItems({QStringLiteral("PDF \u2014 fit to one page (shop drawing)"),
                    QStringLiteral("PDF \u2014 full size 1:1, tiled pages (paper template)"),
                    QStringLiteral("PNG image \u2014 outlines"), QStringLiteral("PNG image \u2014 filled silhouette")});
    const int stored_kind = stored_int(settings, QStringLiteral("pr_kind"), dialogs::PDF_FIT);
    kind->setCurrentIndex(stored_kind >= 0 && stored_kind < kind->count() ? stored_kind : dialogs::PDF_FIT);
    page = new QComboBox;
    page->addItems({QStringLiteral("Letter"), QStringLiteral("Legal"), QStringLiteral("Tabloid"), QStringLiteral("A4"),
                    QStringLiteral("A3")});
    page->setCurrentText(settings.value(QStringLiteral("pr_page"), QStringLiteral("Letter")).toString());
    land = new QCheckBox(QStringLiteral("Landscape"));
    land->setChecked(stored_flag(settings, QStringLiteral("pr_land"), true));
    colors = new QCheckBox(QStringLiteral("Cut-side colors (red / blue / green)"));
    colors->setChecked(stored_flag(settings, QStringLiteral("pr_col"), false));
    dims = new QCheckBox(QStringLiteral("Include dimensions"));
    dims->setChecked(stored_flag(settings, QStringLiteral("pr_dims"), true));
    dpi = new QSpinBox;
    dpi->setRange(36, 1200);
    dpi->setValue(stored_int(settings, QStringLiteral("pr_dpi"), 150));
    sel = new QCheckBox(QStringLiteral("Selected objects only"));
    sel->setEnabled(has_sel);
    sel->setChecked(has_sel);

    form->addRow(QStringLiteral("Output"), kind);
    form->addRow(QStringLiteral("Paper"), page);
    form->addRow(land);
    form->addRow(colors);
    form->addRow(dims);
    form->addRow(QStringLiteral("Image DPI"), dpi);
    form->addRow(sel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

dialogs::PrintChoices PrintDialog::choices() const {
    return {kind->currentIndex(), page->currentText(), land->isChecked(), colors->isChecked(),
            dims->isChecked(),    dpi->value(),        sel->isChecked()};
}

void PrintDialog::save() const {
    platform::Settings settings;
    choices().save(settings);
}

}  // namespace zorncad::commands::ui
