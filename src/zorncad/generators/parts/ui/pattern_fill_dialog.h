#pragma once
// "Pattern Fill / Perforate": the closed shapes handed in filled with a grid
// of equal whole holes, previewed 250 ms after the last change with the hole
// count and the web between neighbours. A large plate takes thousands of
// holes, so the fill is worked out on a worker and OK waits until the
// preview matches the fields; so is the search for the holes already in the
// shapes, which on a large drawing takes long. The values live under "pf_" keys (lengths in
// inches); save() writes them when the opening command calls it. Accepting
// runs a rebuild that is still pending and waits for it.
#include <QDialog>
#include <QImage>
#include <QString>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "zorncad/generators/parts/pattern_fill.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QTimer;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Preview;
class PreviewWorker;
}

namespace zorncad::generators::parts::ui {

class PatternFillDialog : public QDialog {
    Q_OBJECT

public:
    PatternFillDialog(canvas::Canvas& cv, std::vector<geom::EntityPtr> ents, QWidget* parent = nullptr);

    canvas::Canvas& cv;
    const std::vector<geom::EntityPtr> ents;  // the shapes to fill; never changed
    // Holes cut in those shapes already (holes_in_part of what is exported): the fill
    // keeps clear of them and the preview shows them. Found by the first fill.
    std::vector<geom::EntityPtr> existing;
    QComboBox* kind = nullptr;                // the rows of HOLE_SHAPES
    QDoubleSpinBox* size = nullptr;           // display unit
    QDoubleSpinBox* px = nullptr;
    QDoubleSpinBox* py = nullptr;
    QCheckBox* stagger = nullptr;
    QDoubleSpinBox* margin = nullptr;
    QDoubleSpinBox* rot = nullptr;  // degrees
    QLabel* info = nullptr;         // count and web, and why a fill stopped or failed
    dialogs::Preview* prev = nullptr;
    QTimer* timer = nullptr;  // single shot, 250 ms, runs refresh()
    // The holes of the latest fill, on the document's current layer; empty
    // after a fill that failed.
    std::vector<geom::EntityPtr> holes;

    // Hands the values shown to the worker, which fills again. A fill that
    // stops at the hole limit says so in `info` and the caption; one that
    // fails empties `holes` and shows its message.
    void refresh();
    // True while the preview is behind the fields.
    bool busy() const;
    // Brings the holes up to the fields: a fill waiting for its timer runs
    // now, and the worker is waited for.
    void settle();
    // Stores the seven values.
    void save() const;

    void accept() override;

private:
    void changed();
    void show_fill(PatternFill fill, const std::vector<geom::EntityPtr>& clear, QImage ahead);
    void show_failure(const std::exception& error);

    double ufac_;  // inches per display unit
    // What is exported, and what the worker reads of it and of `ents`.
    const std::vector<geom::EntityPtr> drawing_;
    const std::vector<geom::EntityPtr> work_drawing_;
    const std::vector<geom::EntityPtr> work_shapes_;
    // The holes already in the shapes among work_drawing_, once a fill has found them.
    std::shared_ptr<std::optional<std::vector<geom::EntityPtr>>> work_clear_;
    dialogs::PreviewWorker* previews_ = nullptr;
};

}  // namespace zorncad::generators::parts::ui
