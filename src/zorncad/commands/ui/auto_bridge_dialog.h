#pragma once
// The options of Auto Bridge: bridge width, direction and whether every
// island is held on both sides. The answers are remembered in the settings
// store (shared with the Fix and Bridge window) by save(), after OK only.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSettings;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::commands::ui {

// The remembered bridge width in inches when none or a damaged one is stored.
inline constexpr double AUTO_BRIDGE_WIDTH_DEFAULT = 0.125;

class AutoBridgeDialog : public QDialog {
    Q_OBJECT

public:
    AutoBridgeDialog(const canvas::Canvas& cv, QSettings& settings, QWidget* parent = nullptr);

    QDoubleSpinBox* width;  // display unit
    QComboBox* dir;         // "vertical" or "horizontal"
    QCheckBox* both;

    // The width in inches.
    double width_in() const;
    // Stores bridge_width (inches), bridge_dir and bridge_both.
    void save();

private:
    const canvas::Canvas& cv_;
    QSettings& settings_;
};

}  // namespace zorncad::commands::ui
