#include "zorncad/docks/docks.h"

#include <QDockWidget>
#include <QFormLayout>
#include <QMainWindow>

#include "zorncad/docks/layers_panel.h"
#include "zorncad/docks/properties_panel.h"
#include "zorncad/docks/tool_options_form.h"

namespace zorncad::docks {
namespace {

QDockWidget* add_dock(QMainWindow& window, const QString& title, const QString& name, QWidget* content) {
    auto* dock = new QDockWidget(title, &window);
    dock->setObjectName(name);
    dock->setWidget(content);
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    return dock;
}

}  // namespace

Docks build_docks(QMainWindow& window, canvas::Canvas& cv, dialogs::Prompter& asks) {
    Docks d;
    auto* opt_widget = new QWidget;
    d.opt_form = new QFormLayout(opt_widget);
    d.opt_dock = add_dock(window, QStringLiteral("Tool Options"), QStringLiteral("dock_opts"), opt_widget);
    refresh_tool_options(*d.opt_form, cv);

    d.properties = new PropertiesPanel(cv);
    d.prop_dock = add_dock(window, QStringLiteral("Properties"), QStringLiteral("dock_props"), d.properties);

    d.layers = new LayersPanel(cv, asks, *d.properties->p_layer);
    d.layer_dock = add_dock(window, QStringLiteral("Layers"), QStringLiteral("dock_layers"), d.layers);
    d.properties->set_selection_layer = [layers = d.layers] { layers->set_selection_layer(); };

    d.layers->refresh_layers();
    d.properties->refresh_properties();
    return d;
}

}  // namespace zorncad::docks
