#include "zorncad/commands/ui/export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>

#include "zorncad/canvas/canvas.h"
#include "zorncad/platform/settings.h"

namespace zorncad::commands::ui {

using platform::bool_text;
using platform::stored_flag;

ExportDialog::ExportDialog(canvas::Canvas& cv, bool has_sel, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Export DXF"));
    const platform::Settings settings;
    auto* form = new QFormLayout(this);

    units = new QComboBox;
    units->addItems({QStringLiteral("in"), QStringLiteral("mm")});
    units->setCurrentText(platform::export_units(settings, cv.doc.units));
    ver = new QComboBox;
    ver->addItems({QStringLiteral("R2000"), QStringLiteral("R2010"), QStringLiteral("R2018"), QStringLiteral("R12")});
    ver->setCurrentText(platform::export_version(settings));

    fit = new QCheckBox(QStringLiteral("Arc-fit curves (smoother cuts, smaller file)"));
    fit->setChecked(stored_flag(settings, QStringLiteral("exp_fit"), true));
    explode = new QCheckBox(QStringLiteral("Explode to LINE / ARC only (older controllers)"));
    explode->setChecked(stored_flag(settings, QStringLiteral("exp_explode"), false));
    sides = new QCheckBox(QStringLiteral("Cut side as layers + colors (INSIDE red / OUTSIDE blue / ONLINE green)"));
    sides->setChecked(platform::export_cut_sides(settings));
    sel = new QCheckBox(QStringLiteral("Selected objects only"));
    sel->setEnabled(has_sel);
    sel->setChecked(has_sel);

    form->addRow(QStringLiteral("Units"), units);
    form->addRow(QStringLiteral("DXF version"), ver);
    form->addRow(fit);
    form->addRow(explode);
    form->addRow(sides);
    form->addRow(sel);
    form->addRow(new QLabel(QStringLiteral("Layers with Export unchecked (e.g. REFERENCE) are left out.")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

dialogs::ExportChoices ExportDialog::choices() const {
    return {units->currentText(), ver->currentText(), fit->isChecked(),
            explode->isChecked(), sides->isChecked(), sel->isChecked()};
}

void ExportDialog::save() const {
    platform::Settings settings;
    choices().save(settings);
}

}  // namespace zorncad::commands::ui
