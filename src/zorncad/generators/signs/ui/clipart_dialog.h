#pragma once
// "Clipart": the built-in motifs as an icon grid beside a form (height,
// mirror, the art alone or cut out of a plate as a stencil). Every change
// rebuilds the result at once. Only the height is remembered ("ca_h",
// inches); save() writes it when the opening command calls it.
#include <QDialog>
#include <QIcon>
#include <QString>
#include <optional>
#include <vector>

#include "geom/entities/entity_fwd.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Preview;
}

namespace zorncad::generators::signs::ui {

class ClipartDialog : public QDialog {
    Q_OBJECT

public:
    explicit ClipartDialog(canvas::Canvas& cv, QWidget* parent = nullptr);

    canvas::Canvas& cv;
    QListWidget* list = nullptr;       // one item per motif, its text the motif's name
    QDoubleSpinBox* height = nullptr;  // display unit
    QCheckBox* mirror = nullptr;
    QComboBox* plate = nullptr;        // 0: the art alone, 1: cut out of a plate (stencil)
    QDoubleSpinBox* margin = nullptr;  // plate around the art, stencil only
    QDoubleSpinBox* bw = nullptr;      // bridge width, stencil only
    QLabel* info = nullptr;            // size and pieces, or why nothing was made
    dialogs::Preview* prev = nullptr;
    // What Insert places; empty before the first motif and after a failure.
    std::vector<geom::EntityPtr> result;

    // The current motif's name; nothing without a current item.
    std::optional<QString> name() const;
    // Rebuilds the result, the summary and the preview for the current motif.
    void refresh();
    void save() const;

    // A 96 px tile of the motif, its larger side 80 px, centred; a plain tile
    // when the motif cannot be drawn.
    static QIcon motif_icon(const QString& motif);
};

}  // namespace zorncad::generators::signs::ui
