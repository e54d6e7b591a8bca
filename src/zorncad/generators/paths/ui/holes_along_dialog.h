#pragma once
// "Holes Along Edge": rivet or mounting holes evenly around the outside edge
// of the closed shapes handed in, a set distance in, at an approximate
// spacing or an exact number per outline, leaving out holes with too little
// metal around them. Rebuilt at once on every change. The values live under
// "ha_" keys (lengths in inches); save() writes them when the opening
// command calls it.
#include <QDialog>
#include <vector>

#include "geom/entities/entity.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Preview;
}

namespace zorncad::generators::paths::ui {

class HolesAlongDialog : public QDialog {
    Q_OBJECT

public:
    HolesAlongDialog(canvas::Canvas& cv, std::vector<geom::EntityPtr> ents, QWidget* parent = nullptr);

    canvas::Canvas& cv;
    const std::vector<geom::EntityPtr> ents;  // the shapes; never changed
    QDoubleSpinBox* dia = nullptr;            // display unit
    QDoubleSpinBox* inset = nullptr;
    QDoubleSpinBox* space = nullptr;
    QCheckBox* by_count = nullptr;  // "Exact number of holes"
    QSpinBox* count = nullptr;
    QDoubleSpinBox* web = nullptr;  // min metal around a hole
    QLabel* info = nullptr;
    dialogs::Preview* prev = nullptr;
    // The circles of the latest refresh on the document's current layer;
    // empty after one that failed.
    std::vector<geom::EntityPtr> holes;

    // Enables spacing or count, places the holes again and previews them; a
    // failure empties `holes` and shows its message.
    void refresh();
    // Stores the six values, the disabled one of spacing and count too.
    void save() const;

private:
    double ufac_;  // inches per display unit
};

}  // namespace zorncad::generators::paths::ui
