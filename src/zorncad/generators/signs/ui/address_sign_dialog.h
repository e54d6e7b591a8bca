#pragma once
// "Address & Mailbox Signs": house numbers, address plaques, mailbox toppers
// and side plates, yard stakes. The rows suit the chosen style, a change of
// style puts its standard size in, and the sign is previewed 350 ms after the
// last change with its overall size, cuts and pieces. The values live under
// "ad_" keys (lengths in inches); save() writes them when the opening command
// calls it.
#include <QString>
#include <utility>

#include "zorncad/generators/signs/ui/lettered_dialog.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace zorncad::generators::signs::ui {

class AddressSignDialog : public LetteredDialog {
    Q_OBJECT

public:
    AddressSignDialog(canvas::Canvas& cv, dialogs::Prompter& prompter, QWidget* parent = nullptr);

    QComboBox* kind = nullptr;  // ADDRESS_STYLES
    QLineEdit* number = nullptr;
    QLineEdit* street = nullptr;
    QLineEdit* name = nullptr;
    QDoubleSpinBox* W = nullptr;  // display unit
    QDoubleSpinBox* H = nullptr;
    QComboBox* shape = nullptr;  // common::SIGN_SHAPES
    QDoubleSpinBox* radius = nullptr;
    QCheckBox* border = nullptr;
    QComboBox* holes = nullptr;
    QDoubleSpinBox* hole_d = nullptr;
    QDoubleSpinBox* bridge = nullptr;
    QDoubleSpinBox* tab_w = nullptr;
    QDoubleSpinBox* tab_h = nullptr;
    QDoubleSpinBox* stake_len = nullptr;
    QDoubleSpinBox* stake_w = nullptr;
    std::pair<QWidget*, QWidget*> r_tab;    // label and fields of the mailbox tab row
    std::pair<QWidget*, QWidget*> r_stake;  // label and fields of the stake row
    QLabel* info = nullptr;                 // overall size, cuts and pieces of the last sign made

    // Fits the rows to the chosen style; unless `first`, puts in its
    // standard size. Restarts the timer.
    void kind_changed(bool first = false);
    // The chosen style's standard size into W and H; restarts the timer once.
    void std_size();
    // The sign from the values shown, or "Type the house number" when there
    // is none; a failure leaves `info` as it was.
    void refresh() override;
    void save() const;

protected:
    QString sample_text() const override;
};

}  // namespace zorncad::generators::signs::ui
