#pragma once
// The table tiling dialog: largest piece size, splice plates, bolts and gap,
// with a live preview of the pieces and plates. It never changes the drawing:
// the opening command reads `tiles`, `splices` and `keep` after an accepted run.
#include <QDialog>
#include <vector>

#include "geom/entities/entity.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Preview;
}

namespace zorncad::shop::ui {

class TileDialog : public QDialog {
    Q_OBJECT

public:
    // Reads the last choices from the settings store and runs refresh once.
    TileDialog(canvas::Canvas& cv, std::vector<geom::EntityPtr> ents, QWidget* parent = nullptr);

    canvas::Canvas& cv;
    const std::vector<geom::EntityPtr> ents;  // the design to split

    // Length fields in the display unit.
    QDoubleSpinBox* mw = nullptr;  // largest piece width
    QDoubleSpinBox* mh = nullptr;  // largest piece height
    QCheckBox* splice = nullptr;
    QDoubleSpinBox* sw = nullptr;   // splice plate width
    QDoubleSpinBox* bd = nullptr;   // bolt hole diameter
    QDoubleSpinBox* bs = nullptr;   // bolt spacing
    QDoubleSpinBox* gap = nullptr;  // between pieces
    QCheckBox* keep = nullptr;      // unticked at every opening; not stored
    QLabel* info = nullptr;         // the summary line
    dialogs::Preview* prev = nullptr;

    // The result of the last refresh that succeeded.
    std::vector<geom::EntityPtr> tiles;
    std::vector<geom::EntityPtr> splices;

    // Recomputes the pieces from the fields; runs on every change of a length
    // field or of `splice`. A failure shows in the summary line and keeps the
    // previous result.
    void refresh();
    // Stores the fields, in inches; the opening command calls it after acceptance.
    void save() const;
};

}  // namespace zorncad::shop::ui
