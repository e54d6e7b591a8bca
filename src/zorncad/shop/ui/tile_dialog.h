#pragma once
// The table tiling dialog: largest piece size, splice plates, bolts and gap,
// with a live preview of the pieces and plates. The pieces are worked out on a
// worker thread (a large design takes seconds), Split waiting for the latest
// fields' result. It never changes the drawing: the opening command reads
// `tiles`, `splices` and `keep` after an accepted run.
#include <QDialog>
#include <QImage>
#include <memory>
#include <vector>

#include "geom/entities/entity_fwd.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Preview;
class PreviewWorker;
}

namespace zorncad::shop {
struct Tiling;
struct TileDesign;
}

namespace zorncad::shop::ui {

class TileDialog : public QDialog {
    Q_OBJECT

public:
    // Reads the last choices from the settings store and runs refresh once.
    TileDialog(canvas::Canvas& cv, std::vector<geom::EntityPtr> ents, QWidget* parent = nullptr);
    // The read design is let go beside the GUI thread.
    ~TileDialog() override;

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

    // Recomputes the pieces from the fields on a worker; runs on every change
    // of a length field or of `splice`. A change while a computation runs
    // stops it and starts another once it has stopped. A failure shows in the
    // summary line and keeps the previous result.
    void refresh();
    // True from a refresh until the result of the latest fields is shown.
    bool busy() const;
    // Waits until the result of the latest fields is shown.
    void settle();
    // Stores the fields, in inches; the opening command calls it after acceptance.
    void save() const;
    // Waits for the latest fields' result first, so what is split matches
    // the fields on screen.
    void accept() override;

signals:
    // The result of the latest fields is shown.
    void refreshed();

private:
    // `ahead`: the preview's picture, drawn on the worker.
    void show_result(Tiling& result, QImage ahead);

    // What the workers read of `ents`, read by the first work that gets to
    // the end of it and kept for the works after: a change of the fields
    // leaves the design as it is.
    struct ReadDesign;
    std::shared_ptr<ReadDesign> design_;
    dialogs::PreviewWorker* worker_ = nullptr;
};

}  // namespace zorncad::shop::ui
