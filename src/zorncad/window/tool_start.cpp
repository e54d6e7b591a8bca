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
    refresh_tool_options();
    canvas->setFocus();
}

void MainWindow::on_tool_finished() { refresh_tool_options(); }

// The Tool Options dock arrives with the docks; until then there is no form to rebuild.
void MainWindow::refresh_tool_options() {}

// Placing a text asks for its words in the text dialog, which arrives with the docks.
void MainWindow::new_text_at(geom::Pt) { log(QStringLiteral("Text placement is not available yet.")); }

void MainWindow::record_action(const QString& name) { last_action = std::make_pair(QStringLiteral("action"), name); }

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
