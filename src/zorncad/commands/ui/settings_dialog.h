#pragma once
// The settings dialog: the drawing's unit and sheet, the arrow-key nudge, the
// link to the sibling cutting program, an extra fonts folder and the cut-side
// colours. The caller runs apply() after OK.
#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <string>

#include "zorncad/dialogs/prompter.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::commands::ui {

// What the folder fields show when their keys were never stored; asked only
// then (finding a default folder may create it).
struct SettingsDefaults {
    std::function<QString()> handoff_dir;
    std::function<QString()> font_dir;
};

class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    SettingsDialog(canvas::Canvas& cv, dialogs::Prompter& prompter, const SettingsDefaults& defaults,
                   QWidget* parent = nullptr);

    QComboBox* units = nullptr;
    QDoubleSpinBox* sw = nullptr;           // sheet width, display unit
    QDoubleSpinBox* sh = nullptr;           // sheet height, display unit
    QDoubleSpinBox* nudge = nullptr;        // display unit
    QLineEdit* pc_path = nullptr;           // the sibling program
    QLineEdit* handoff = nullptr;           // the hand-off folder
    QLineEdit* fontdir = nullptr;           // extra fonts folder
    std::map<std::string, QString> colors;  // cut side -> "#rrggbb"
    std::map<std::string, QPushButton*> color_buttons;

    // Asks for the colour of a cut side, and for the program and folder, through the prompter.
    void pick_color(const std::string& side);
    // Makes `colour` the side's colour (not stored before apply()).
    void set_color(const std::string& side, const QColor& colour);
    void browse_pc();
    void browse_ho();

    // Writes the fields to the store, the document and the canvas. The lengths
    // are read in the unit they were shown in, before the unit changes; a new
    // unit or sheet marks the drawing modified, since they are saved with it.
    void apply();

private:
    canvas::Canvas& cv_;
    dialogs::Prompter& prompter_;
};

}  // namespace zorncad::commands::ui
