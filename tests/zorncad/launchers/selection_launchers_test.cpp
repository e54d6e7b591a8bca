// The launchers that work on the selection: pattern fill, holes along an edge
// and numbered copies. Their warnings, what they add or replace, what they
// select and store, and that one undo takes it back.
#include <QDoubleSpinBox>
#include <QSpinBox>

#include "zorncad/generators/parts/ui/pattern_fill_dialog.h"
#include "zorncad/generators/paths/ui/holes_along_dialog.h"
#include "zorncad/generators/paths/ui/sequence_dialog.h"
#include "zorncad/launchers/launcher_fixture.h"

namespace zorncad::launchers {
namespace {

using generators::parts::ui::PatternFillDialog;
using generators::paths::ui::HolesAlongDialog;
using generators::paths::ui::SequenceDialog;

// Hides or locks a layer of the drawing.
void set_layer(document::Document& doc, const std::string& name, bool visible, bool locked) {
    // Only the two flags are set here; the other fields keep the defaults of a new Layer.
    document::Layer layer;
    layer.visible = visible;
    layer.locked = locked;
    doc.layers.set(name, layer);
}

// Two kinds of refusal are told apart. With nothing usable selected, the general line comes first
// and the command's own hint second; with something usable of the wrong kind, the hint comes
// alone.
TEST_F(LauncherTest, SelectionWarningsChangeNothing) {
    set_layer(doc, "HIDDEN", false, false);
    set_layer(doc, "LOCKED", true, true);
    add({std::make_shared<geom::Line>(geom::Pt{0, 0}, geom::Pt{5, 0}), rect_size(0, 0, 4, 2, "HIDDEN"),
         text("TAG ###", "LOCKED"), rect_size(10, 0, 4, 2)});
    // These names rely on add() keeping the order of the list above.
    const geom::EntityPtr line = doc.entities[0], hidden = doc.entities[1], locked_text = doc.entities[2],
                          outline = doc.entities[3];
    const QString no_object = QStringLiteral("Select an object first.");
    struct Case {
        const char* command;
        std::vector<geom::EntityPtr> selection;
        QStringList lines;
    };
    // Objects on hidden or locked layers count as not selected. A hidden rectangle alone gives the
    // same two lines as an empty selection; next to the line it is still not accepted as a closed
    // shape; and a locked text leaves the outline without its Text.
    const std::vector<Case> cases = {
        {"do_pattern_fill", {}, {no_object, "Select the closed shape(s) to fill with holes."}},
        {"do_pattern_fill", {line, hidden}, {"Select the closed shape(s) to fill with holes."}},
        {"do_holes_along", {hidden}, {no_object, "Select the closed shape(s) to put holes around."}},
        {"do_holes_along", {line}, {"Select the closed shape(s) to put holes around."}},
        {"do_sequence", {}, {no_object, "Select the tag (outline + text with ###) to copy."}},
        {"do_sequence", {outline}, {"The selection needs a Text object (use ### where the number goes)."}},
        {"do_sequence", {outline, locked_text}, {"The selection needs a Text object (use ### where the number goes)."}},
    };
    for (const Case& c : cases) {
        history.clear();
        cv.set_selection(ids_of(c.selection));
        run(c.command);  // the strict prompter fails the test if a dialog opens
        EXPECT_EQ(history, c.lines) << c.command;
    }
    EXPECT_EQ(doc.entities.size(), 4u);
    EXPECT_TRUE(doc.undo_stack.empty());
    // All seven refused runs are recorded, so a command is noted before its selection is checked:
    // two fills, two rows of holes and three numbered copies.
    EXPECT_EQ(recorded, (QStringList{"Pattern Fill / Perforate\u2026", "Pattern Fill / Perforate\u2026",
                                     "Holes Along Edge\u2026", "Holes Along Edge\u2026", "Numbered Copies\u2026",
                                     "Numbered Copies\u2026", "Numbered Copies\u2026"}));
}

// Both commands follow the same contract: they take the closed shapes out of a mixed selection,
// add holes without replacing anything, leave the selection as it was and need one undo.
TEST_F(LauncherTest, HoleLaunchersAddTheHolesAndKeepTheSelection) {
    struct Case {
        const char* command;
        const char* line;  // %1: the number of holes
        const char* stored_key;
    };
    for (const Case& c : {Case{"do_pattern_fill", "Pattern fill: %1 holes added.", "pf_size"},
                          Case{"do_holes_along", "Added %1 holes along the edge.", "ha_dia"}}) {
        doc.clear();
        history.clear();
        add({rect_size(0, 0, 6, 4), std::make_shared<geom::Line>(geom::Pt{0, 0}, geom::Pt{5, 0})});
        // The copy holds the entity pointers themselves, so the last comparison asks undo to bring
        // back the very same objects in the same order, not equal-looking ones.
        const std::vector<geom::EntityPtr> before = doc.entities;
        cv.set_selection(ids_of(before));
        std::size_t handed_in = 0;
        answer_dialog([&handed_in](QDialog& d) {
            // Casting to a pointer gives null for the other dialog, so one answer serves both
            // commands. If neither dialog matched, handed_in would stay 0 and the check below
            // would fail.
            if (auto* fill = dynamic_cast<PatternFillDialog*>(&d)) handed_in = fill->ents.size();
            if (auto* along = dynamic_cast<HolesAlongDialog*>(&d)) handed_in = along->ents.size();
            return true;
        });
        run(c.command);
        EXPECT_EQ(handed_in, 1u) << c.command;  // the closed shape only
        const std::size_t added = doc.entities.size() - before.size();
        EXPECT_GT(added, 0u) << c.command;
        EXPECT_EQ(history, QStringList{QString::fromLatin1(c.line).arg(added)});
        EXPECT_EQ(cv.sel, ids_of(before));
        // Settings are not cleared between the rounds, which does no harm here because each
        // command is checked by a key of its own.
        EXPECT_TRUE(stored(c.stored_key).isValid()) << c.command;
        EXPECT_EQ(doc.undo_stack.size(), 1u);
        doc.undo();
        EXPECT_EQ(doc.entities, before) << c.command;
    }
}

// The half-inch square is too small for a hole at the default sizes, so accepting the dialog
// untouched yields an empty result. That has to end like a cancel: no undo step, no log line, no
// stored field.
TEST_F(LauncherTest, HoleLaunchersWithNoHoleMadeChangeAndStoreNothing) {
    add({rect_size(0, 0, 0.5, 0.5)});
    cv.set_selection(ids_of(doc.entities));
    for (const char* command : {"do_pattern_fill", "do_holes_along"}) {
        answer_dialog([](QDialog&) { return true; });
        run(command);
    }
    // Cancelled after an edit.
    answer_dialog([](QDialog& d) {
        // The edit comes before the cancel so that a changed field has the chance to leak into the
        // settings.
        dynamic_cast<PatternFillDialog&>(d).size->setValue(0.1);
        return false;
    });
    run("do_pattern_fill");
    EXPECT_EQ(doc.entities.size(), 1u);
    EXPECT_TRUE(doc.undo_stack.empty());
    EXPECT_TRUE(history.empty());
    EXPECT_TRUE(platform::Settings().allKeys().isEmpty());
}

// The selected tag is consumed: its outline and text give way to the copies, while the part
// outside the selection keeps its place at the front of the drawing.
TEST_F(LauncherTest, NumberedCopiesReplaceTheTagAsOneUndoStep) {
    add({rect_size(500, 500, 1, 1), rect_size(0, 0, 4, 2), text("TAG ###")});
    const std::vector<geom::EntityPtr> before = doc.entities;
    cv.set_selection({before[1]->id, before[2]->id});
    answer_dialog([](QDialog& d) {
        auto& seq = dynamic_cast<SequenceDialog&>(d);
        EXPECT_EQ(seq.ents.size(), 2u);
        return true;
    });
    run("do_sequence");
    // The count is 1 + 10 * 2 = 21.
    ASSERT_EQ(doc.entities.size(), 21u);  // the other part, then ten copies of two
    EXPECT_EQ(doc.entities[0], before[0]);
    // Each copy adds its outline and then its text, so the text of copy n sits at index 2n: the
    // first at 2, the tenth at 20. Three # signs give three digits, padded with zeros.
    EXPECT_EQ(doc.entities[2]->as<geom::Text>()->params->at("text"), "TAG 001");
    EXPECT_EQ(doc.entities[20]->as<geom::Text>()->params->at("text"), "TAG 010");
    EXPECT_EQ(cv.sel, ids_of({doc.entities.begin() + 1, doc.entities.end()}));
    EXPECT_EQ(history, QStringList{QStringLiteral("Made 10 numbered copies.")});
    EXPECT_EQ(stored("sq_count").toInt(), 10);
    EXPECT_EQ(doc.undo_stack.size(), 1u);
    // Undo must return the original tag and take all twenty new entities away in one step, so
    // removing and adding may not be recorded apart.
    doc.undo();
    EXPECT_EQ(doc.entities, before);
}

TEST_F(LauncherTest, NumberedCopiesCancelledOrWithoutOutlineChangeNothing) {
    // The fixture's text builder draws no box for a space, so this text has no outline to copy.
    add({text("   ")});
    cv.set_selection(ids_of(doc.entities));
    // The answer accepts only if the dialog built something, so a blank tag ends as a cancel and
    // an unexpected result would be placed and show up in the checks below.
    answer_dialog([](QDialog& d) { return !dynamic_cast<SequenceDialog&>(d).result.empty(); });
    run("do_sequence");
    add({rect_size(0, 0, 4, 2), text("TAG ###")});
    cv.set_selection(ids_of(doc.entities));
    answer_dialog([](QDialog& d) {
        dynamic_cast<SequenceDialog&>(d).count->setValue(3);
        return false;
    });
    run("do_sequence");
    // One blank text from the first half and two entities from the second make three, so neither
    // run added or removed anything.
    EXPECT_EQ(doc.entities.size(), 3u);
    EXPECT_TRUE(doc.undo_stack.empty());
    EXPECT_TRUE(history.empty());
    EXPECT_FALSE(stored("sq_count").isValid());
}

}  // namespace
}  // namespace zorncad::launchers
