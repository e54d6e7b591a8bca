#pragma once
// "Holes Along Edge": rivet or mounting holes evenly around the outside edge
// of the closed shapes handed in, a set distance in, at an approximate
// spacing or an exact number per outline, leaving out holes with too little
// metal around them. Worked out again on a worker on every change (a large
// drawing holds thousands of outlines); OK waits until the preview matches
// the fields. The values live under
// "ha_" keys (lengths in inches); save() writes them when the opening
// command calls it.
#include <QDialog>
#include <exception>
#include <vector>

#include "geom/entities/entity_fwd.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Preview;
class PreviewWorker;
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

    // Enables spacing or count and hands the values shown to the worker,
    // which places the holes again; a failure empties `holes` and shows its message.
    void refresh();
    // True while the preview is behind the fields.
    bool busy() const;
    // Waits for the worker: the holes match the fields.
    void settle();
    // Stores the six values, the disabled one of spacing and count too.
    void save() const;

    void accept() override;

private:
    void show_failure(const std::exception& error);

    double ufac_;  // inches per display unit
    const std::vector<geom::EntityPtr> work_shapes_;  // what the worker reads of `ents`
    dialogs::PreviewWorker* previews_ = nullptr;
};

}  // namespace zorncad::generators::paths::ui
