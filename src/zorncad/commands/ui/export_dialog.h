#pragma once
// The DXF export options: unit, DXF version, arc fitting, exploding, cut sides
// as layers and selection only. Remembers its choices in the settings store
// (keys exp_units, exp_ver, exp_fit, exp_explode, exp_sides); the selection
// choice follows the current selection and is never stored.
#include <QDialog>
#include <QString>

#include "zorncad/dialogs/output_choices.h"

class QCheckBox;
class QComboBox;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::commands::ui {

class ExportDialog : public QDialog {
    Q_OBJECT

public:
    // Reads the stored choices; the unit defaults to the canvas document's unit.
    ExportDialog(canvas::Canvas& cv, bool has_sel, QWidget* parent = nullptr);

    QComboBox* units = nullptr;
    QComboBox* ver = nullptr;
    QCheckBox* fit = nullptr;
    QCheckBox* explode = nullptr;
    QCheckBox* sides = nullptr;
    QCheckBox* sel = nullptr;

    dialogs::ExportChoices choices() const;
    // Stores the current choices in the program's settings store.
    void save() const;
};

}  // namespace zorncad::commands::ui
