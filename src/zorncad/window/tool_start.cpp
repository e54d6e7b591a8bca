// Starting tools and repeating the last command.
#include <QAction>

#include "zorncad/tools/tool.h"
#include "zorncad/window/action_table.h"
#include "zorncad/window/main_window.h"

namespace zorncad::window {

namespace {

bool is_tool_name(const QString& name) {
    for (const ToolRow& row : tool_list())
        if (row.name == name) return true;
    return false;
}

}  // namespace

void MainWindow::start_tool(const QString& name) {
    if (!is_tool_name(name)) return;
    std::shared_ptr<tools::Tool> fresh = tool_maker(name, *canvas);
    if (!fresh) {
        log(name + QStringLiteral(" is not available yet."));
        return;
    }
    if (canvas->tool) canvas->cancel();
    last_action = std::make_pair(QStringLiteral("tool"), name);
    canvas->set_tool(std::move(fresh));
    on_tool_finished();
    canvas->setFocus();
}

// The tool options panel arrives with the docks; nothing to refresh until then.
void MainWindow::on_tool_finished() {}

void MainWindow::_action(const QString& name) { last_action = std::make_pair(QStringLiteral("action"), name); }

void MainWindow::repeat_last() {
    if (!last_action) return;
    const auto [kind, name] = *last_action;
    if (kind == QStringLiteral("tool")) {
        start_tool(name);
    } else if (QAction* a = action_by_name(name)) {
        a->trigger();
    }
}

}  // namespace zorncad::window
