#pragma once
// Every command of the main window as data: label (the registry key), the
// command it runs, icon key, shortcut, check state and tip. The window turns
// each row into one QAction; menus, toolbars, the status bar, typed words and
// Repeat Last find them by label.
#include <QString>
#include <vector>

namespace zorncad::window {

struct ActionSpec {
    QString label;
    QString command;   // the window command it runs ("file_new", "set_cut", "start_tool", ...)
    QString arg;       // the fixed argument of the command ("inside", "4", a tool name), or empty
    QString icon;      // icon key, or empty
    QString shortcut;  // key sequence text, or empty
    bool checkable = false;
    bool checked = false;
    QString tooltip;  // the whole tooltip, built by action_tooltip
};

struct ToolRow {
    QString name;  // display name, the key of the tool registry
    QString icon;
    QString tip;
};

// The 31 tools in action-table order.
const std::vector<ToolRow>& tool_list();

// The 136 actions in the order they are made.
const std::vector<ActionSpec>& action_table();

// Label; then "  (" shortcut ")" when there is one; then a line feed and the tip.
QString action_tooltip(const QString& label, const QString& shortcut, const QString& tip);

// A tool action's tip: "Command: " + command word + two blanks + tip, or the
// tip alone for a tool without alias.
QString tool_action_tip(const QString& tool_name, const QString& tip);

}  // namespace zorncad::window
