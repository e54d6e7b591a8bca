#pragma once
// The Properties dock: what is selected on the canvas (an info line, its
// layer and cut side, the position and size of its bounding box, and for one
// circle, line or text its diameter, length or cap height) with fields that
// change it. Lengths are inches in the drawing and display units in the
// fields. Every refresh rebuilds the panel from the selection with the
// fields' signals blocked, so filling the panel never edits anything; every
// edit is one undo step.
#include <QWidget>
#include <functional>
#include <string>

#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::docks {

class PropertiesPanel : public QWidget {
    Q_OBJECT

public:
    explicit PropertiesPanel(canvas::Canvas& cv, QWidget* parent = nullptr);

    canvas::Canvas& cv;
    QLabel* p_info = nullptr;
    QComboBox* p_layer = nullptr;   // every layer; its choice moves the selection
    QComboBox* p_cut = nullptr;     // "Auto", "Inside (red)", "Outside (blue)", "On line (green)", "(mixed)"
    QComboBox* p_anchor = nullptr;  // "Bottom-left", "Center" of the selection's box
    QDoubleSpinBox* p_x = nullptr;
    QDoubleSpinBox* p_y = nullptr;
    QDoubleSpinBox* p_w = nullptr;
    QDoubleSpinBox* p_h = nullptr;
    QCheckBox* p_lock = nullptr;
    QLabel* p_extra_lbl = nullptr;
    QDoubleSpinBox* p_extra = nullptr;
    QPushButton* p_edit_text = nullptr;

    // What the panel's two combos run: the cut side command with a side
    // word, and the move of the selection to p_layer's layer.
    std::function<void(const std::string& side)> set_cut;
    std::function<void()> set_selection_layer;

    void refresh_properties();
    // A typed X or Y ('x', 'y') moves the selection so that its anchor point
    // lands on the point the two fields show; a typed Width or Height ('w',
    // 'h') scales it about the anchor point, both ways when the aspect is
    // locked. A size of 0 or less is refused.
    void apply_geom_props(char which);
    // A typed diameter, length or cap height of the one selected entity,
    // when its layer may be edited; 0 is refused.
    void apply_extra_prop();
    // A choice in p_cut: its side for indices 0 to 3, nothing for "(mixed)".
    void on_prop_cut(int idx);

private:
    geom::Pt anchor_point(const geom::Box& box) const;
    void fill_extra_row(const std::vector<geom::EntityPtr>& sel, double k);
};

}  // namespace zorncad::docks
