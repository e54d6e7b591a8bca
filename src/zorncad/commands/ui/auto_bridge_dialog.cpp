#include "zorncad/commands/ui/auto_bridge_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/platform/settings.h"

namespace zorncad::commands::ui {

AutoBridgeDialog::AutoBridgeDialog(const canvas::Canvas& cv, QSettings& settings, QWidget* parent)
    : QDialog(parent), cv_(cv), settings_(settings) {
    setWindowTitle(QStringLiteral("Auto Bridge Islands"));
    auto* form = new QFormLayout(this);
    const double stored = platform::stored_float(settings, QStringLiteral("bridge_width"), AUTO_BRIDGE_WIDTH_DEFAULT);
    width = dialogs::dspin(stored / cv.ufac(), 0.001, 100.0, 4, 0.03125, QString::fromUtf8(cv.display_unit()));
    dir = new QComboBox;
    dir->addItems({QStringLiteral("vertical"), QStringLiteral("horizontal")});
    // A stored direction that is neither item leaves the first selected.
    dir->setCurrentText(settings.value(QStringLiteral("bridge_dir"), QStringLiteral("vertical")).toString());
    both = new QCheckBox(QStringLiteral("Bridge both sides of each island"));
    both->setChecked(platform::stored_flag(settings, QStringLiteral("bridge_both"), true));
    form->addRow(
        new QLabel(QStringLiteral("Only TRUE islands are bridged (pieces that would fall out).\n"
                                  "Works for stencil text alone, or text cut into a plate with a border.")));
    form->addRow(QStringLiteral("Bridge width"), width);
    form->addRow(QStringLiteral("Direction"), dir);
    form->addRow(both);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

double AutoBridgeDialog::width_in() const { return width->value() * cv_.ufac(); }

void AutoBridgeDialog::save() {
    settings_.setValue(QStringLiteral("bridge_width"), width_in());
    settings_.setValue(QStringLiteral("bridge_dir"), dir->currentText());
    settings_.setValue(QStringLiteral("bridge_both"), platform::bool_text(both->isChecked()));
}

}  // namespace zorncad::commands::ui
