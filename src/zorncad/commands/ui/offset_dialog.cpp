#include "zorncad/commands/ui/offset_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"

namespace zorncad::commands::ui {

OffsetDialog::OffsetDialog(const canvas::Canvas& cv, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Offset / Outline selection"));
    auto* form = new QFormLayout(this);
    dist = dialogs::dspin(0.25 / cv.ufac(), 0.0001, 10000.0, 4, 0.0625, QString::fromUtf8(cv.display_unit()));
    count = new QSpinBox;
    count->setRange(1, 200);
    count->setValue(1);
    count->setToolTip(QStringLiteral("Several evenly spaced outlines (contour rings)"));
    side = new QComboBox;
    side->addItems({QStringLiteral("Outside (grow)"), QStringLiteral("Inside (shrink)"), QStringLiteral("Both")});
    join = new QComboBox;
    join->addItems({QStringLiteral("round"), QStringLiteral("miter"), QStringLiteral("bevel")});
    keep = new QCheckBox(QStringLiteral("Keep original shapes"));
    keep->setChecked(true);
    form->addRow(QStringLiteral("Distance"), dist);
    form->addRow(QStringLiteral("Number of outlines"), count);
    form->addRow(QStringLiteral("Side"), side);
    form->addRow(QStringLiteral("Corners"), join);
    form->addRow(keep);
    form->addRow(new QLabel(QStringLiteral("Tip: Outside + round on text makes a backer / sign outline.")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

}  // namespace zorncad::commands::ui
