#pragma once
// The typed command words: ALIASES start a tool, ACTION_ALIASES trigger an
// action of the action table. Keys are upper case and match the whole typed
// line; the order of ALIASES decides which word a tool action shows.
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "zorncad/actions/action_rows.h"

namespace zorncad::window {

using AliasTable = std::vector<std::pair<QString, actions::ActionId>>;  // (word, the action it triggers)

extern const AliasTable ALIASES;
extern const AliasTable ACTION_ALIASES;

// The action stored under `word` (already upper case), or nothing.
std::optional<actions::ActionId> lookup_alias(const AliasTable& table, const QString& word);

// The tool action's command word: the shortest of its ALIASES, the first in
// table order among equals; empty when the tool has none.
QString command_word(actions::ActionId tool);

}  // namespace zorncad::window
