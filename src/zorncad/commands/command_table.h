#pragma once
// Commands by the name the action table gives them ("file_save", "toggle_grid",
// ...). Each command class adds its own; the window binds every action to the
// command of its row, so an action's code is found from its menu label through
// the action table's command name.
#include <QString>
#include <functional>
#include <map>

namespace zorncad::commands {

// Runs with the action row's fixed argument and the action's new check state
// (for checkable actions; false otherwise).
using Command = std::function<void(const QString& arg, bool on)>;
using CommandTable = std::map<QString, Command>;

// A command that takes neither the argument nor the check state.
inline Command plain(std::function<void()> run) {
    return [run = std::move(run)](const QString&, bool) { run(); };
}

// A command that takes the check state only.
inline Command toggle(std::function<void(bool)> run) {
    return [run = std::move(run)](const QString&, bool on) { run(on); };
}

}  // namespace zorncad::commands
