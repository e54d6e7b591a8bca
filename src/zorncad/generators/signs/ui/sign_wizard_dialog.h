#pragma once
// "Sign Wizard": a whole sign in one go (blank shape and size, up to four
// lines of text with relative sizes, font, letters cut out and bridged,
// border line, mounting holes), previewed 350 ms after the last change. The
// values live under "sw_" keys (lengths in inches); save() writes them when
// the opening command calls it.
#include <QString>
#include <utility>
#include <vector>

#include "zorncad/generators/signs/ui/lettered_dialog.h"

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;

namespace zorncad::generators::signs::ui {

class SignWizardDialog : public LetteredDialog {
    Q_OBJECT

public:
    SignWizardDialog(canvas::Canvas& cv, dialogs::Prompter& prompter, QWidget* parent = nullptr);

    QComboBox* shape = nullptr;   // common::SIGN_SHAPES
    QDoubleSpinBox* W = nullptr;  // display unit
    QDoubleSpinBox* H = nullptr;
    QDoubleSpinBox* rad = nullptr;
    // Per line: its text and its relative size (a plain factor).
    std::vector<std::pair<QLineEdit*, QDoubleSpinBox*>> lines;
    QDoubleSpinBox* margin = nullptr;
    QCheckBox* cutout = nullptr;
    QDoubleSpinBox* bw = nullptr;
    QCheckBox* border = nullptr;
    QDoubleSpinBox* bwidth = nullptr;
    QDoubleSpinBox* binset = nullptr;
    QComboBox* holes = nullptr;  // HOLE_MODES
    QDoubleSpinBox* hd = nullptr;
    QDoubleSpinBox* hin = nullptr;

    // The sign from the values shown; the caption gives its size and the
    // number of contours, or why it could not be made.
    void refresh() override;
    void save() const;

protected:
    QString sample_text() const override;
};

}  // namespace zorncad::generators::signs::ui
