#pragma once
// Every command of the main window as the window makes it: the rows of
// actions::action_rows() with the tooltip each shows. The window turns each
// into one QAction; menus, toolbars, the status bar, typed words and Repeat
// Last find them by ActionId.
#include <QString>
#include <vector>

#include "zorncad/actions/action_rows.h"

namespace zorncad::window {

struct ActionSpec {
    actions::ActionId id;
    QString label;
    QString command;   // the window command it runs ("file_new", "set_cut", "start_tool", ...)
    QString arg;       // the fixed argument of the command ("inside", "4", a tool name), or empty
    QString icon;      // icon key, or empty
    QString shortcut;  // key sequence text, or empty
    bool checkable = false;
    bool checked = false;
    QString tooltip;  // the whole tooltip, built by action_tooltip
};

// The 136 actions in the order they are made.
const std::vector<ActionSpec>& action_table();

// Label; then "  (" shortcut ")" when there is one; then a line feed and the tip.
QString action_tooltip(const QString& label, const QString& shortcut, const QString& tip);

// A tool action's tip: "Command: " + command word + two blanks + tip, or the
// tip alone for a tool without alias.
QString tool_action_tip(actions::ActionId tool, const QString& tip);

}  // namespace zorncad::window
