#pragma once
// The print, PDF and picture options: output kind, paper, orientation, cut-side
// colours, dimensions, picture resolution and selection only. Remembers its
// choices in the settings store (pr_kind, pr_page, pr_land, pr_col, pr_dims,
// pr_dpi); the selection choice follows the current selection and is never stored.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QSettings;
class QSpinBox;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::dialogs {

// Output kinds by index of the "Output" combo.
enum PrintKind { PDF_FIT = 0, PDF_TILE = 1, PNG_OUTLINES = 2, PNG_FILLED = 3 };

// What the accepted dialog hands the print command.
struct PrintChoices {
    int kind = PDF_FIT;
    QString page = QStringLiteral("Letter");
    bool land = true;
    bool colors = false;
    bool dims = true;
    int dpi = 150;
    bool sel = false;

    // Writes the six stored keys (everything but sel), booleans as "true"/"false".
    void save(QSettings& settings) const;
};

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

    PrintChoices choices() const;
    // Stores the current choices in the program's settings store.
    void save() const;
};

}  // namespace zorncad::dialogs
