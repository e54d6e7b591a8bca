#pragma once
// The main window's three docks on its right-hand side, one below the other:
// "Tool Options" (object name dock_opts), "Properties" (dock_props) and
// "Layers" (dock_layers). The saved window state finds them by these names.
class QDockWidget;
class QFormLayout;
class QMainWindow;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Prompter;
}

namespace zorncad::docks {

class LayersPanel;
class PropertiesPanel;

struct Docks {
    QDockWidget* opt_dock = nullptr;
    QDockWidget* prop_dock = nullptr;
    QDockWidget* layer_dock = nullptr;
    QFormLayout* opt_form = nullptr;
    PropertiesPanel* properties = nullptr;
    LayersPanel* layers = nullptr;
};

// Builds the docks into the window's right dock area and fills each once:
// the running tool's options, the layers and the empty selection. The
// Properties dock's layer box moves the selection through the Layers dock.
Docks build_docks(QMainWindow& window, canvas::Canvas& cv, dialogs::Prompter& asks);

}  // namespace zorncad::docks
