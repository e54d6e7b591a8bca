#pragma once
// The print, PDF and picture options: output kind, paper, orientation, cut-side
// colours, dimensions, picture resolution and selection only. Remembers its
// choices in the settings store (pr_kind, pr_page, pr_land, pr_col, pr_dims,
// pr_dpi); the selection choice follows the current selection and is never stored.
#include <QDialog>
#include <QString>

#include "zorncad/dialogs/output_choices.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::commands::ui {

class PrintDialog : public QDialog {
    Q_OBJECT

public:
    // Reads the stored choices; `cv` is not read.
    PrintDialog(canvas::Canvas& cv, bool has_sel, QWidget* parent = nullptr);

    QComboBox* kind = nullptr;
    QComboBox* page = nullptr;
    QCheckBox* land = nullptr;
    QCheckBox* colors = nullptr;
    QCheckBox* dims = nullptr;
    QSpinBox* dpi = nullptr;
    QCheckBox* sel = nullptr;

    dialogs::PrintChoices choices() const;
    // Stores the current choices in the program's settings store.
    void save() const;
};

}  // namespace zorncad::commands::ui
