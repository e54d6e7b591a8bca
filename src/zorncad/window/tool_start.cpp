// Starting tools and repeating the last command.
#include <QAction>

#include "zorncad/docks/tool_options_form.h"
#include "zorncad/tools/tool.h"
#include "zorncad/actions/action_rows.h"
#include "zorncad/window/main_window.h"

namespace zorncad::window {

namespace {

// The action that starts the tool of this name, or nothing for a name no action starts.
std::optional<actions::ActionId> tool_action(const QString& name) {
    for (const actions::ActionRow& row : actions::action_rows())
        if (actions::tool_name(row.id) == name) return row.id;
    return std::nullopt;
}

}  // namespace

void MainWindow::start_tool(const QString& name) {
    const std::optional<actions::ActionId> tool = tool_action(name);
    if (!tool) return;
    std::shared_ptr<tools::Tool> fresh = tool_maker(name, *canvas);
    if (!fresh) {
        log(name + QStringLiteral(" cannot start: this build has no such tool."));
        return;
    }
    if (canvas->tool) canvas->cancel();
    last_action = tool;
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
    if (texts->new_text_at(p)) last_action = actions::ActionId::Text;
}

void MainWindow::record_action(actions::ActionId id) { last_action = id; }

void MainWindow::repeat_last() {
    if (!last_action) return;
    if (const QString tool = actions::tool_name(*last_action); !tool.isEmpty()) {
        start_tool(tool);
    } else if (QAction* a = action(*last_action)) {
        a->trigger();
    }
}

}  // namespace zorncad::window
