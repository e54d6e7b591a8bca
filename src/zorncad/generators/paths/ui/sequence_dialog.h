#pragma once
// "Numbered Copies": a selected tag (outline and a text with "###") copied in
// a grid, every copy's texts numbered, rebuilt at once on every change. The
// values live under "sq_" keys (gaps in inches); save() writes them when the
// opening command calls it.
#include <QDialog>
#include <vector>

#include "geom/entities/entity_fwd.h"

class QDoubleSpinBox;
class QSpinBox;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Preview;
}

namespace zorncad::generators::paths::ui {

// The preview paints at most this many entities of a large grid.
inline constexpr std::size_t SEQUENCE_PREVIEW_LIMIT = 4000;

class SequenceDialog : public QDialog {
    Q_OBJECT

public:
    SequenceDialog(canvas::Canvas& cv, std::vector<geom::EntityPtr> ents, QWidget* parent = nullptr);

    canvas::Canvas& cv;
    const std::vector<geom::EntityPtr> ents;  // the tag; never changed
    QSpinBox* start = nullptr;                // first number
    QSpinBox* count = nullptr;                // how many copies
    QSpinBox* step = nullptr;                 // count by
    QSpinBox* cols = nullptr;
    QDoubleSpinBox* gx = nullptr;  // gap across, display unit
    QDoubleSpinBox* gy = nullptr;  // gap down
    dialogs::Preview* prev = nullptr;
    // The copies of the latest refresh, copy by copy, each in the order of
    // `ents`; empty when the tag has no outline to lay copies out by or the
    // values build nothing (the caption says why).
    std::vector<geom::EntityPtr> result;

    void refresh();
    // Stores the six values.
    void save() const;

private:
    double ufac_;  // inches per display unit
};

}  // namespace zorncad::generators::paths::ui
