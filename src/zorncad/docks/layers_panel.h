#pragma once
// The Layers dock: the drawing's layers, one row each (colour swatch, name,
// Show, Lock, Export), with New, Delete and "Selection → layer". A click on
// a name makes the layer current; on the swatch it recolours the layer; on a
// check column it flips that flag. Clicks take no undo step; creating,
// renaming, deleting and moving the selection are one undo step each.
// Questions go through the Prompter.
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QTableWidget;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Prompter;
}

namespace zorncad::docks {

class LayersPanel : public QWidget {
    Q_OBJECT

public:
    // `target` is the Properties dock's layer box, whose text names the
    // layer the selection moves to.
    LayersPanel(canvas::Canvas& cv, dialogs::Prompter& asks, QComboBox& target, QWidget* parent = nullptr);

    canvas::Canvas& cv;
    QTableWidget* layer_table = nullptr;
    // Refreshes the window title after a click marked the drawing modified.
    std::function<void()> update_title;

    void refresh_layers();
    // The layer named in the row's name cell; nothing for a row without one.
    std::optional<std::string> _layer_name(int row) const;
    void on_layer_click(int row, int col);
    // A double click on a name asks for a new name.
    void on_layer_dbl(int row, int col);
    void layer_new();
    // Deletes the layer of the table's current row with its entities, after
    // asking when it holds any; never the only layer.
    void layer_delete();
    // The selection to the table's current row's layer (else the current layer).
    void layer_move_sel();
    // The selection to the layer that the Properties dock's layer box shows.
    void set_selection_layer();

private:
    dialogs::Prompter& asks_;
    QComboBox& target_;
};

}  // namespace zorncad::docks
