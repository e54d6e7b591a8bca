#pragma once
// The shape wizard: one of the fifteen stock shapes, exactly W by H in the
// drawing's display unit, with the few extra values that shape needs, a live
// preview, and the choice of placing it with the mouse or with its lower-left
// corner at typed X, Y. The values live in the settings store under "wiz_"
// keys (lengths in inches, percentages as fractions); the dialog only reads
// them, and save() writes them when the opening command calls it.
#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

#include "geom/entities/entity.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QSpinBox;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Preview;
}

namespace zorncad::generators::shapes::ui {

class ShapeWizardDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShapeWizardDialog(canvas::Canvas& cv, QWidget* parent = nullptr);

    canvas::Canvas& cv;
    QListWidget* list = nullptr;  // one row per entry of SHAPES
    QDoubleSpinBox* W = nullptr;  // display unit
    QDoubleSpinBox* H = nullptr;
    QCheckBox* square = nullptr;  // "Keep W = H"
    QDoubleSpinBox* radius = nullptr;
    QDoubleSpinBox* inner = nullptr;
    QSpinBox* sides = nullptr;
    QDoubleSpinBox* ratio = nullptr;
    QDoubleSpinBox* hole = nullptr;
    QDoubleSpinBox* inset = nullptr;
    QDoubleSpinBox* shaft = nullptr;  // whole per cent
    QDoubleSpinBox* head = nullptr;
    // Every form row by key ("W", "H", "sq", "radius", ...), in form order.
    struct Row {
        QString key;
        QLabel* label;
        QWidget* field;
    };
    std::vector<Row> rows;
    QRadioButton* place_mouse = nullptr;
    QRadioButton* place_xy = nullptr;
    QDoubleSpinBox* px = nullptr;  // display unit, never stored
    QDoubleSpinBox* py = nullptr;
    dialogs::Preview* prev = nullptr;

    // The chosen shape's name; "Rectangle" when no row is current.
    QString kind() const;
    // The extra values for make_shape, always all eight keys in order:
    // lengths in inches, the side count whole, percentages as fractions.
    geom::Record params() const;
    // The shape in inches on the document's current layer, its W by H box from
    // (0, 0); empty when it cannot be built from the current values.
    std::vector<geom::EntityPtr> entities() const;
    // Shows the chosen shape's rows, relabels the radius row, applies "Keep
    // W = H" and previews the shape.
    void refresh();
    // With "Keep W = H" ticked, H takes W's value without signalling.
    void sync_sq();
    // Stores the remembered values (everything but "Keep W = H" and the placement).
    void save() const;

private:
    // Inches per display unit, as the canvas had it when the dialog was built.
    double ufac_;
};

}  // namespace zorncad::generators::shapes::ui
