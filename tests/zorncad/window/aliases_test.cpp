// The command-word tables and the action table agree with each other.
#include <QRegularExpression>
#include <QSet>
#include <set>
#include <gtest/gtest.h>

#include "zorncad/window/action_table.h"
#include "zorncad/window/aliases.h"

namespace zorncad::window {
namespace {

// Cross-checks two word tables, ALIASES, whose ids must be tools, and ACTION_ALIASES, against the
// action table. The tests go from the form of the words, through the ids they lead to, to
// lookup_alias() and command_word(), which turn a word into an id and an id back into a word. A
// new tool therefore touches several of them: its word, the counts and the expected word list.
TEST(Aliases, KeysAreUniqueUpperCaseAndInOneTableOnly) {
    // One set serves both loops, so a word from ALIASES that turns up again in ACTION_ALIASES
    // fails in the second loop.
    QSet<QString> seen;
    const QRegularExpression tool_key(QStringLiteral("^[A-Z]{1,8}$"));
    // Digits are allowed in this table only, for words such as S2R and 3D.
    const QRegularExpression action_key(QStringLiteral("^[A-Z0-9]{1,10}$"));
    for (const auto& [key, tool] : ALIASES) {
        EXPECT_TRUE(tool_key.match(key).hasMatch()) << key.toStdString();
        EXPECT_FALSE(seen.contains(key)) << key.toStdString();
        seen.insert(key);
    }
    for (const auto& [key, label] : ACTION_ALIASES) {
        EXPECT_TRUE(action_key.match(key).hasMatch()) << key.toStdString();
        EXPECT_FALSE(seen.contains(key)) << "twice: " << key.toStdString();
        seen.insert(key);
    }
    EXPECT_EQ(ALIASES.size(), 61u);
    EXPECT_EQ(ACTION_ALIASES.size(), 100u);
}

TEST(Aliases, EveryWordResolvesToAToolOrAnAction) {
    std::set<actions::ActionId> tools;
    // An action counts as a tool when tool_name() gives it a non-empty name.
    for (const ActionSpec& a : action_table())
        if (!actions::tool_name(a.id).isEmpty()) tools.insert(a.id);
    EXPECT_EQ(tools.size(), 31u);
    std::set<actions::ActionId> aliased_tools;
    for (const auto& [key, tool] : ALIASES) {
        EXPECT_TRUE(tools.contains(tool)) << key.toStdString() << " -> " << actions::action_label(tool).toStdString();
        aliased_tools.insert(tool);
    }
    // Equal sets mean no tool is left without a word; the loop above already names any word that
    // leads elsewhere.
    EXPECT_EQ(aliased_tools, tools) << "every tool has a word";
    std::set<actions::ActionId> aliased_actions;
    for (const auto& [key, id] : ACTION_ALIASES) aliased_actions.insert(id);
    EXPECT_EQ(aliased_actions.size(), 63u);
}

TEST(Aliases, WholeWordLookupWithoutPrefixes) {
    const std::vector<std::tuple<const char*, const AliasTable*, actions::ActionId>> cases = {
        {"CP", &ALIASES, actions::ActionId::Copy},
        {"DI", &ALIASES, actions::ActionId::Measure},
        {"DIM", &ALIASES, actions::ActionId::Dimension},
        {"DLI", &ALIASES, actions::ActionId::Dimension},
        {"DRILL", &ALIASES, actions::ActionId::DrillMark},
        {"DL", &ACTION_ALIASES, actions::ActionId::DrillList},
        {"CDM", &ACTION_ALIASES, actions::ActionId::ConvertToDrillMarks},
        {"S2R", &ACTION_ALIASES, actions::ActionId::FlatPatterns},
        {"3D", &ACTION_ALIASES, actions::ActionId::LayeredSign},
        {"E", &ACTION_ALIASES, actions::ActionId::Delete},
        {"AI", &ACTION_ALIASES, actions::ActionId::AiFix},
    };
    for (const auto& [word, table, target] : cases) {
        const std::optional<actions::ActionId> got = lookup_alias(*table, QString::fromUtf8(word));
        // Has to stop the test on a miss, because dereferencing an empty optional below is
        // undefined.
        ASSERT_TRUE(got) << word;
        EXPECT_EQ(*got, target) << word;
    }
    EXPECT_FALSE(lookup_alias(ALIASES, QStringLiteral("LIN")));
    EXPECT_FALSE(lookup_alias(ACTION_ALIASES, QStringLiteral("l")));
}

TEST(Aliases, ToolActionsShowTheShortestFirstWord) {
    // In the order of the alias table.
    const QStringList expected = {"L",  "PL", "REC", "C",   "A",   "EL", "POL", "STAR", "SLOT", "T",  "M",
                                  "CO", "RO", "SC",  "MI",  "O",   "TR", "EX",  "F",    "BR",   "DI", "SU",
                                  "N",  "H",  "DM",  "SPL", "REF", "AL", "DIM", "CHA",  "BK"};
    QStringList got;
    // Each tool's word is kept once, where the tool first appears in ALIASES, so 61 entries shrink
    // to 31 words and reordering the table can break the expected list. CP leads to Copy, for
    // example, but adds CO.
    for (const auto& [key, tool] : ALIASES)
        if (!got.contains(command_word(tool))) got << command_word(tool);
    EXPECT_EQ(got.join(' ').toStdString(), expected.join(' ').toStdString());
}

}  // namespace
}  // namespace zorncad::window
