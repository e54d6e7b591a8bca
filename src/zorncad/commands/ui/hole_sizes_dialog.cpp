#include "zorncad/commands/ui/hole_sizes_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace zorncad::commands::ui {

HoleSizesDialog::HoleSizesDialog(int holes, const QString& units, double ufac, const QStringList& modes,
                                 const platform::HoleSizeChoices& last, QWidget* parent)
    : QDialog(parent), ufac_(ufac) {
    setWindowTitle(QStringLiteral("Set hole sizes"));
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel(QStringLiteral("%1 hole(s) selected. Centers stay put.").arg(holes)));
    size = new QLineEdit(last.size);
    form->addRow(QStringLiteral("Finished size (%1, e.g. 1/2 or 0.5)").arg(units), size);
    how = new QComboBox;
    how->addItems(modes);
    // A stored mode the list does not have shows (and runs) the first.
    how->setCurrentIndex(last.mode >= 0 && last.mode < modes.size() ? last.mode : 0);
    form->addRow(QStringLiteral("How"), how);
    corr = new QDoubleSpinBox;
    corr->setRange(-1, 1);
    corr->setDecimals(4);
    corr->setSingleStep(0.005);
    corr->setValue(last.corr / ufac);
    form->addRow(QStringLiteral("Hole correction (+ = bigger)"), corr);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

platform::HoleSizeChoices HoleSizesDialog::choices() const {
    return {size->text(), how->currentIndex(), corr->value() * ufac_};
}

}  // namespace zorncad::commands::ui
