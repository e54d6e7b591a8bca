// The command-word tables and the action table agree with each other.
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include "zorncad/window/action_table.h"
#include "zorncad/window/aliases.h"

namespace zorncad::window {
namespace {

QSet<QString> action_labels() {
    QSet<QString> out;
    for (const ActionSpec& a : action_table()) out.insert(a.label);
    return out;
}

TEST(Aliases, KeysAreUniqueUpperCaseAndInOneTableOnly) {
    QSet<QString> seen;
    const QRegularExpression tool_key(QStringLiteral("^[A-Z]{1,8}$"));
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
    QSet<QString> tools;
    for (const ToolRow& t : tool_list()) tools.insert(t.name);
    QSet<QString> aliased_tools;
    for (const auto& [key, tool] : ALIASES) {
        EXPECT_TRUE(tools.contains(tool)) << key.toStdString() << " -> " << tool.toStdString();
        aliased_tools.insert(tool);
    }
    EXPECT_EQ(aliased_tools, tools) << "every tool has a word";
    const QSet<QString> labels = action_labels();
    QSet<QString> aliased_actions;
    for (const auto& [key, label] : ACTION_ALIASES) {
        EXPECT_TRUE(labels.contains(label)) << key.toStdString() << " -> " << label.toStdString();
        aliased_actions.insert(label);
    }
    EXPECT_EQ(aliased_actions.size(), 63);
}

TEST(Aliases, WholeWordLookupWithoutPrefixes) {
    const std::vector<std::tuple<const char*, const AliasTable*, const char*>> cases = {
        {"CP", &ALIASES, "Copy"},
        {"DI", &ALIASES, "Measure"},
        {"DIM", &ALIASES, "Dimension"},
        {"DLI", &ALIASES, "Dimension"},
        {"DRILL", &ALIASES, "Drill Mark"},
        {"DL", &ACTION_ALIASES, "Drill List\u2026"},
        {"CDM", &ACTION_ALIASES, "Convert to Drill Marks\u2026"},
        {"S2R", &ACTION_ALIASES, "Flat Patterns\u2026"},
        {"3D", &ACTION_ALIASES, "3D Layered Sign\u2026"},
        {"E", &ACTION_ALIASES, "Delete"},
        {"AI", &ACTION_ALIASES, "Arvix AI \u2014 Fix and Bridge\u2026"},
    };
    for (const auto& [word, table, target] : cases) {
        const std::optional<QString> got = lookup_alias(*table, QString::fromUtf8(word));
        ASSERT_TRUE(got) << word;
        EXPECT_EQ(*got, QString::fromUtf8(target)) << word;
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
    for (const auto& [key, tool] : ALIASES)
        if (!got.contains(command_word(tool))) got << command_word(tool);
    EXPECT_EQ(got.join(' ').toStdString(), expected.join(' ').toStdString());
}

}  // namespace
}  // namespace zorncad::window
