#pragma once
// "Part Info / Estimate": measures a set of entities once and shows size,
// parts and holes, net area, cut length, pierces, weight, cut time and
// machine cost for the chosen material, thickness, speed, pierce delay and
// rate; the five choices are remembered on every change.
#include <QDialog>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "zorncad/generators/parts/part_info.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::shop::ui {

class PartInfoDialog : public QDialog {
    Q_OBJECT

public:
    // `info` is the measurement of the entities (generators::parts::part_info).
    PartInfoDialog(canvas::Canvas& cv, generators::parts::PartInfo info, QWidget* parent = nullptr);

    canvas::Canvas& cv;
    const generators::parts::PartInfo info;  // measured once

    QComboBox* mat = nullptr;
    QComboBox* thk = nullptr;
    QDoubleSpinBox* ipm = nullptr;     // inches per minute
    QDoubleSpinBox* pierce = nullptr;  // seconds
    QDoubleSpinBox* rate = nullptr;    // dollars per hour
    QLabel* out = nullptr;

    // Recomputes the text from `info` and the controls and stores the choices.
    void refresh();
};

}  // namespace zorncad::shop::ui
