#pragma once
// The options of Offset Selection: distance, number of rings, side, corner
// style and whether the originals stay. Nothing is remembered between openings.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::commands::ui {

class OffsetDialog : public QDialog {
    Q_OBJECT

public:
    OffsetDialog(const canvas::Canvas& cv, QWidget* parent = nullptr);

    QDoubleSpinBox* dist;  // display unit, always positive
    QSpinBox* count;       // rings per side
    QComboBox* side;       // 0 outside, 1 inside, 2 both
    QComboBox* join;       // "round", "miter" or "bevel"
    QCheckBox* keep;
};

}  // namespace zorncad::commands::ui
