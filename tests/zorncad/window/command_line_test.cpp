// Typed commands: aliases while idle, the running tool first while one runs.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "window_fixture.h"
#include "geom/entities/entity_kinds.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/window/action_off.h"
#include "zorncad/window/tool_factory.h"

namespace zorncad::window::testing {
namespace {

// Types words into the command line and checks where each one goes. With no tool running, a word
// is looked up as an alias that starts a tool or triggers an action; with one running, the tool is
// offered the word first, and only a tool alias it does not take replaces it. Most tests run on
// probe tools, which record the texts, points and Enters they are given, while those that set the
// tool maker to make_tool drive the real ones. The history holds the echo and the replies, so its
// last line tells how a word was answered.
TEST_F(WindowTest, IdleWordsStartToolsOrTriggerActions) {
    struct Case {
        const char* typed;
        const char* tool;  // tool started, or "" when none
    };
    for (const Case& c : std::vector<Case>{{"l", "Line"},
                                           {"LiNe", "Line"},
                                           {"cp", "Copy"},
                                           {"DI", "Measure"},
                                           {"dli", "Dimension"},
                                           {"drill", "Drill Mark"}}) {
        type(QString::fromUtf8(c.typed));
        ASSERT_NE(running(), nullptr) << c.typed;
        EXPECT_EQ(running()->NAME, c.tool) << c.typed;
        // Without the cancel the next word would be offered to the tool still running instead of
        // meeting an idle window.
        w->canvas->cancel();
    }
    // Case is ignored for the lookup, yet the echo keeps the word as it was typed.
    EXPECT_TRUE(history().contains(QStringLiteral("> LiNe")));
    // An action word starts no tool; it switches the menu entry's check mark and the canvas flag
    // together.
    type("POLAR");
    EXPECT_TRUE(w->actions_by_id.at(actions::ActionId::PolarTracking)->isChecked());
    EXPECT_TRUE(w->canvas->polar);
}

TEST_F(WindowTest, UnknownWordsAndLaterCommandsAreReported) {
    // Coordinates mean something only to a running tool, so an idle window treats them as an
    // unknown word.
    type("4,2");
    EXPECT_EQ(history().last(), QStringLiteral("Unknown command: 4,2"));
    // Blanks around a word are dropped, but a mere beginning of "Line" is not accepted as its
    // alias.
    type("  lin  ");
    EXPECT_EQ(history().last(), QStringLiteral("Unknown command: lin"));
    // What cannot run now says why, never that it is still to come.
    switch_off(*w->actions_by_id.at(actions::ActionId::Catalog), QStringLiteral("no catalog folder is set"));
    type("cat");
    EXPECT_EQ(history().last(), QStringLiteral("Design Catalog\u2026 cannot run now: no catalog folder is set."));
    type("slot");
    EXPECT_EQ(history().last(), QStringLiteral("Slot cannot start: this build has no such tool."));
    type("u");
    EXPECT_EQ(history().last(), QStringLiteral("Nothing to undo."));
    type("redo");
    EXPECT_EQ(history().last(), QStringLiteral("Nothing to redo."));
    // None of the refused words may leave a tool behind or be recorded for repeating, and the
    // entry is emptied even after a failure.
    EXPECT_EQ(w->canvas->tool, nullptr);
    EXPECT_FALSE(w->last_action);
    EXPECT_TRUE(w->cmd->text().isEmpty());
}

TEST_F(WindowTest, RunningToolGetsItsLettersAndPoints) {
    type("PL");
    ProbeTool* pl = running();
    ASSERT_NE(pl, nullptr);
    // The probe accepts just the words listed here; when idle, both would be aliases of something
    // else.
    pl->takes = {"c", "u"};
    type("c");  // close, not the Circle tool
    type("u");  // undo the last point, not the Undo command
    EXPECT_EQ(running(), pl);
    EXPECT_EQ(pl->texts, (std::vector<std::string>{"c", "u"}));
    type("4,2");
    ASSERT_EQ(pl->points.size(), 1u);
    EXPECT_DOUBLE_EQ(pl->points[0].x, 4.0);
    EXPECT_DOUBLE_EQ(pl->points[0].y, 2.0);
    // A word that is neither taken by the tool, nor a point, nor an alias is reported, with a
    // different message from the idle one.
    type("zz");
    EXPECT_EQ(history().last(), QStringLiteral("Invalid input: zz"));
}

TEST_F(WindowTest, AnAliasOutsideTheToolsLettersStartsAnotherTool) {
    type("REC");
    // The Rectangle probe has no letters of its own, so "c" falls through to the Circle alias,
    // which cancels the rectangle first.
    type("c");
    const QStringList h = history();
    EXPECT_TRUE(h.contains(QStringLiteral("*Cancel*")));
    ASSERT_NE(running(), nullptr);
    EXPECT_EQ(running()->NAME, "Circle");
    running()->takes = {"D"};
    type("D");  // diameter, also with the Circle tool running
    EXPECT_EQ(running()->texts, (std::vector<std::string>{"D"}));
    type("E");  // an action word goes to the tool while one runs
    EXPECT_EQ(running()->NAME, "Circle");
    EXPECT_EQ(history().last(), QStringLiteral("Invalid input: E"));
}

TEST_F(WindowTest, AnEndlessPasteIsCutToALineThatStillRuns) {
    w->tool_maker = make_tool;
    type("L");
    w->cmd->insert(QString(30000, QLatin1Char('9')));  // what a paste does
    // The entry limits its own length, so the test measures what was kept instead of relying on an
    // exact limit.
    const qsizetype kept = w->cmd->text().size();
    EXPECT_GE(kept, 64);  // room for any real value
    EXPECT_LT(kept, 1000);
    w->on_command();
    // The reply repeats all the kept digits, and the refused input leaves the Line tool running.
    EXPECT_EQ(history().last(), QStringLiteral("Invalid input: ") + QString(kept, QLatin1Char('9')));
    EXPECT_EQ(active_tool()->NAME, "Line");
}

TEST_F(WindowTest, ARunningSplineKeepsItsCloseAndUndoLetters) {
    w->tool_maker = make_tool;
    type("SPL");
    // "u" removes 9,9 before 2,3 is added, which leaves the three points 0,0, 4,0 and 2,3.
    for (const char* typed : {"0,0", "4,0", "9,9", "u", "2,3"}) type(QString::fromLatin1(typed));
    EXPECT_EQ(active_tool()->pts, (std::vector<geom::Pt>{{0, 0}, {4, 0}, {2, 3}}));
    type("C");  // close, not the Circle tool
    EXPECT_EQ(w->canvas->tool, nullptr);
    EXPECT_FALSE(history().contains(QStringLiteral("*Cancel*")));
    ASSERT_EQ(w->doc.entities.size(), 1u);
    const auto* curve = w->doc.entities[0]->as<geom::Poly>();
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(curve->closed);
}

TEST_F(WindowTest, WindowShortcutsWorkInTheCommandLine) {
    w->doc.add({std::make_shared<geom::Line>(geom::Pt{0, 0}, geom::Pt{1, 0}),
                std::make_shared<geom::Line>(geom::Pt{0, 1}, geom::Pt{1, 1})});
    w->show();
    QApplication::setActiveWindow(w.get());
    // Shortcuts and keyboard focus work only in the active window, so the key must wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->cmd->setFocus();
    w->cmd->setText(QStringLiteral("abc"));
    QTest::keyClick(w->cmd, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->canvas->sel.size(), 2u);
    EXPECT_EQ(w->prompt_label->text(), QStringLiteral("2 selected - type a command or pick a tool"));
    // Ctrl+A would also select the text of a line edit; an empty selection here shows that the
    // window took the key alone.
    EXPECT_TRUE(w->cmd->selectedText().isEmpty());
    // The key of an action that is off stays with the entry.
    w->actions_by_id.at(actions::ActionId::SelectAll)->setEnabled(false);
    w->canvas->clear_selection();
    QTest::keyClick(w->cmd, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(w->canvas->sel.empty());
    EXPECT_EQ(w->cmd->selectedText(), QStringLiteral("abc"));
}

TEST_F(WindowTest, EmptyEnterFinishesTheStepOrRepeatsTheLastCommand) {
    // An entry of blanks alone counts as an empty Enter.
    type("   ");
    EXPECT_EQ(w->canvas->tool, nullptr);  // nothing to repeat yet
    type("L");
    ProbeTool* first = running();
    type("");
    EXPECT_EQ(first->enters, 1);
    // Once the tool has ended, the same empty Enter repeats the last command by starting a second
    // Line tool.
    w->canvas->finish_tool();
    type("");
    ASSERT_NE(running(), nullptr);
    EXPECT_NE(running(), first);
    EXPECT_EQ(running()->NAME, "Line");
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(WindowTest, RepeatLastRunsTheRecordedAction) {
    w->last_action = actions::ActionId::Grid;
    // The grid is on in a new window, so running the toggle once leaves it off.
    w->repeat_last();
    EXPECT_FALSE(w->canvas->grid_on);
}

TEST_F(WindowTest, SpaceEndsAWordOnlyWhileIdle) {
    const auto press = [&](Qt::Key key, const QString& text) {
        // The event goes straight to the entry, so this test needs neither a shown window nor the
        // focus.
        QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w->cmd, &ev);
    };
    w->cmd->setText("REC");
    press(Qt::Key_Space, " ");
    ASSERT_NE(running(), nullptr);
    EXPECT_EQ(running()->NAME, "Rectangle");
    EXPECT_TRUE(w->cmd->text().isEmpty());
    w->cmd->setText("4,");
    press(Qt::Key_Space, " ");  // a blank inside a value
    EXPECT_EQ(w->cmd->text(), QStringLiteral("4, "));
    // Escape does both jobs in one press: it empties the entry and cancels the running Rectangle
    // tool.
    w->cmd->setText("abc");
    press(Qt::Key_Escape, {});
    EXPECT_TRUE(w->cmd->text().isEmpty());
    EXPECT_EQ(w->canvas->tool, nullptr);
    EXPECT_EQ(history().last(), QStringLiteral("*Cancel*"));
}

TEST_F(WindowTest, StartingAToolRecordsItAndCancelsTheRunningOne) {
    w->start_tool("Circle");
    w->start_tool("Circle");
    EXPECT_EQ(history().last(), QStringLiteral("*Cancel*"));
    EXPECT_EQ(started.size(), 2u);
    EXPECT_EQ(w->last_action, actions::ActionId::Circle);
    ProbeTool* current = running();
    // The name is checked before anything is cancelled, so an unknown one leaves the running tool
    // and the recorded action alone.
    w->start_tool("Tool");  // not a registered name
    EXPECT_EQ(running(), current);
    EXPECT_EQ(w->last_action, actions::ActionId::Circle);
}

TEST_F(WindowTest, TypedWordsStartTheRegisteredTools) {
    w->tool_maker = make_tool;
    MainWindow& w = *this->w;
    w.cmd->setText("l");
    w.on_command();
    ASSERT_NE(w.canvas->tool, nullptr);
    EXPECT_EQ(active_tool()->NAME, "Line");
    w.cmd->setText("4,2");
    w.on_command();
    EXPECT_EQ(active_tool()->pts.size(), 1u);
    w.cmd->setText("c");  // stays with the line tool
    w.on_command();
    EXPECT_EQ(active_tool()->NAME, "Line");
    // REC is not one of the Line tool's words, so it ends that tool and starts the next.
    w.cmd->setText("REC");
    w.on_command();
    EXPECT_EQ(active_tool()->NAME, "Rectangle");
}

}  // namespace
}  // namespace zorncad::window::testing
