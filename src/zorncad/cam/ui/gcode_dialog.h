#pragma once
// The settings dialog both G-code exports show first: controller, units,
// plate, kerf and feed, plate corner and auto-bridge, the trace's shape,
// clearance, speed and corner stop, and the lead settings' summary with the
// button that edits them. Values start from the settings store and go back
// there only through save_prefs().
#include <QDialog>
#include <QStringList>
#include <functional>

#include "zorncad/cam/gcode_export.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSettings;

namespace zorncad::cam::ui {

// The default controller profile.
inline constexpr const char* ACORN = "Centroid CNC12 Plasma (M61/M62)";
// The plate thicknesses offered; any typed text goes to the plan unread.
extern const QStringList THICKNESSES;

class GCodeDialog : public QDialog {
    Q_OBJECT
public:
    // Runs a dialog modally; true when it was accepted.
    using DialogRunner = std::function<bool(QDialog&)>;

    // `settings` must outlive the dialog. A stored value that does not read
    // as its field's type gives that field's default. The lead settings
    // dialog runs through `run` (null: its own exec()).
    GCodeDialog(QSettings& settings, bool trace, QWidget* parent = nullptr, DialogRunner run = nullptr);

    // Writes the values to the store: the gcode/* keys, and the trace/* keys
    // in trace mode only.
    void save_prefs();
    // The values as the export reads them.
    GCodeChoices choices() const;

    QSettings& settings;
    const bool trace;
    QComboBox* ctrl;
    QComboBox* units;
    QComboBox* thk;
    QDoubleSpinBox* kerf;
    QDoubleSpinBox* feed;
    QCheckBox* corner;
    QCheckBox* bridge;
    // Trace mode only; null in export mode.
    QComboBox* mode = nullptr;
    QDoubleSpinBox* clear = nullptr;
    QDoubleSpinBox* tfeed = nullptr;
    QCheckBox* pause = nullptr;
    QPushButton* leads_btn;
    QLabel* leads_lbl;

private:
    // The lead settings' summary; the button is disabled when they cannot be read.
    void show_leads();
    // Opens the lead settings dialog; the summary follows a Save.
    void edit_leads();

    DialogRunner run_;
};

}  // namespace zorncad::cam::ui
