#pragma once
// The typed command words: ALIASES start a tool, ACTION_ALIASES trigger an
// action of the action table. Keys are upper case and match the whole typed
// line; the order of ALIASES decides which word a tool action shows.
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace zorncad::window {

using AliasTable = std::vector<std::pair<QString, QString>>;  // (word, tool name or action label)

extern const AliasTable ALIASES;
extern const AliasTable ACTION_ALIASES;

// The value stored under `word` (already upper case), or nothing.
std::optional<QString> lookup_alias(const AliasTable& table, const QString& word);

// The tool's command word: the shortest of its ALIASES, the first in table
// order among equals; empty when the tool has none.
QString command_word(const QString& tool_name);

}  // namespace zorncad::window
