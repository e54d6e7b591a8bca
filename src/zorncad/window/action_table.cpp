/*
 * Converts the action rows into ActionSpec entries in row order, once, and keeps them for the rest
 * of the run. For tools, make puts the command word from the alias table into the tip before the
 * tooltip is joined together.
 */
#include "zorncad/window/action_table.h"

#include "zorncad/window/aliases.h"

namespace zorncad::window {

namespace {

ActionSpec make(const actions::ActionRow& row) {
    const QString label = QString::fromUtf8(row.label);
    const QString shortcut = QString::fromUtf8(row.shortcut);
    QString tip = QString::fromUtf8(row.tip);
    // Rows without a tool name keep their plain tip, even if a typed word exists for them.
    if (!actions::tool_name(row.id).isEmpty()) tip = tool_action_tip(row.id, tip);
    return ActionSpec{row.id,
                      label,
                      QString::fromUtf8(row.command),
                      QString::fromUtf8(row.arg),
                      QString::fromUtf8(row.icon),
                      shortcut,
                      row.checkable,
                      row.checked,
                      action_tooltip(label, shortcut, tip)};
}

std::vector<ActionSpec> build_table() {
    std::vector<ActionSpec> out;
    for (const actions::ActionRow& row : actions::action_rows()) out.push_back(make(row));
    return out;
}

}  // namespace

const std::vector<ActionSpec>& action_table() {
    // Built on the first call, which reads ALIASES; a call from another file's static initialiser
    // could come before that table is filled.
    static const std::vector<ActionSpec> table = build_table();
    return table;
}

QString action_tooltip(const QString& label, const QString& shortcut, const QString& tip) {
    QString out = label;
    if (!shortcut.isEmpty()) out += QStringLiteral("  (") + shortcut + QStringLiteral(")");
    if (!tip.isEmpty()) out += QStringLiteral("\n") + tip;
    return out;
}

QString tool_action_tip(actions::ActionId tool, const QString& tip) {
    const QString word = command_word(tool);
    if (word.isEmpty()) return tip;
    // For Line the word is L, so the tip begins with "Command: L".
    return QStringLiteral("Command: ") + word + QStringLiteral("  ") + tip;
}

}  // namespace zorncad::window
