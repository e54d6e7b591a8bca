/*
 * Shows an estimate that follows its controls. The measurement comes in ready-made and stays
 * fixed; each change of a control runs refresh(), which combines it with the current choices into
 * one text and writes the choices to the settings. The next dialog starts from those stored
 * values.
 */
#include "zorncad/shop/ui/part_info_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/platform/settings.h"
#include "zorncad/shop/part_info_text.h"
#include "zorncad/shop/ui/shop_form.h"

namespace zorncad::shop::ui {

PartInfoDialog::PartInfoDialog(canvas::Canvas& canvas, generators::parts::PartInfo measured, QWidget* parent)
    : QDialog(parent), cv(canvas), info(std::move(measured)) {
    setWindowTitle(QStringLiteral("Part Info / Estimate"));
    resize(480, 460);
    const platform::Settings s;
    mat = material_box(s, QStringLiteral("pi_mat"), QStringLiteral("Mild steel"));
    thk = gauge_box(s, QStringLiteral("pi_thk"), QStringLiteral("10GA"));
    ipm = dialogs::dspin(platform::stored_float(s, QStringLiteral("pi_ipm"), 90), 1, 2000, 0, 5, QStringLiteral("IPM"));
    pierce =
        dialogs::dspin(platform::stored_float(s, QStringLiteral("pi_pierce"), 0.5), 0, 10, 2, 0.1, QStringLiteral("s"));
    rate =
        dialogs::dspin(platform::stored_float(s, QStringLiteral("pi_rate"), 0), 0, 10000, 2, 5, QStringLiteral("$/hr"));
    out = monospace_label();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Material"), mat);
    form->addRow(QStringLiteral("Thickness"), thk);
    form->addRow(QStringLiteral("Cut speed"), ipm);
    form->addRow(QStringLiteral("Pierce delay"), pierce);
    form->addRow(QStringLiteral("Shop rate (optional)"), rate);
    form->addRow(out);
    form->addRow(buttons);

    // Connected after all controls and `out` exist, because refresh() reads or writes every one of
    // them. Filling in the stored values above therefore triggers nothing, and the first text
    // needs the explicit refresh() below.
    connect(mat, &QComboBox::currentIndexChanged, this, &PartInfoDialog::refresh);
    connect(thk, &QComboBox::currentIndexChanged, this, &PartInfoDialog::refresh);
    for (QDoubleSpinBox* field : {ipm, pierce, rate})
        connect(field, &QDoubleSpinBox::valueChanged, this, &PartInfoDialog::refresh);
    refresh();
}

void PartInfoDialog::refresh() {
    const PartInfoChoices choices{mat->currentText().toStdString(), thk->currentText().toStdString(), ipm->value(),
                                  pierce->value(), rate->value()};
    // The canvas supplies the units, the factor and the number format, so lengths follow the
    // settings of the open drawing.
    const LengthDisplay display{cv.doc.units, cv.ufac(), [this](double v) { return cv.fmt(v); }};
    out->setText(QString::fromStdString(part_info_text(info, choices, display)));
    // All five are written whichever one changed, under the same keys the constructor reads; a key
    // renamed in one place only would lose that choice between runs.
    platform::Settings s;
    s.setValue(QStringLiteral("pi_mat"), mat->currentText());
    s.setValue(QStringLiteral("pi_thk"), thk->currentText());
    s.setValue(QStringLiteral("pi_ipm"), ipm->value());
    s.setValue(QStringLiteral("pi_pierce"), pierce->value());
    s.setValue(QStringLiteral("pi_rate"), rate->value());
}

}  // namespace zorncad::shop::ui
