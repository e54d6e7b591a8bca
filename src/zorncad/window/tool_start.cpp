// Starting tools and repeating the last command.
#include <QAction>

#include "zorncad/docks/tool_options_form.h"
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
        log(name + QStringLiteral(" cannot start: this build has no such tool."));
        return;
    }
    if (canvas->tool) canvas->cancel();
    last_action = std::make_pair(QStringLiteral("tool"), name);
    canvas->set_tool(std::move(fresh));
    refresh_tool_options();
    canvas->setFocus();
}

void MainWindow::start_move(geom::Pt base) {
    start_tool(QStringLiteral("Move"));
    auto* move = dynamic_cast<tools::Tool*>(canvas->tool.get());
    if (move == nullptr || move->NAME != "Move") return;  // not available: the parts stay where they are
    move->pts = {base};
    canvas->prompt();
}

void MainWindow::on_tool_finished() { refresh_tool_options(); }

void MainWindow::refresh_tool_options() {
    if (panels.opt_form != nullptr) docks::refresh_tool_options(*panels.opt_form, *canvas);
}

void MainWindow::new_text_at(geom::Pt p) {
    // Repeat Last then starts the Text tool again.
    if (texts->new_text_at(p)) last_action = std::make_pair(QStringLiteral("tool"), QStringLiteral("Text"));
}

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
