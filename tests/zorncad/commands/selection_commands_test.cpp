/*
 * Checks the commands that act on the canvas selection: the guard that picks out editable
 * entities, moving and copying, deleting, undo and redo. The cases draw lines into a document,
 * select them by id through the canvas and run a command. They then look at the entities, the undo
 * stack, the selection and the logged lines. Locked and hidden layers run through several cases,
 * because the guard and the transforms skip what lies on them while deleting doesn't skip a locked
 * line.
 */
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "geom/entities/entity_kinds.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/selection_commands.h"
#include "zorncad/document/document.h"
#include "zorncad/tools/tool.h"
#include "zorncad/tools/tools_registry.h"

namespace zorncad::commands {
namespace {

using geom::Pt;

// The members are built in the order they are declared: the canvas needs the document, the
// settings file needs its folder, and the commands refer to all of them and so come last.
class SelectionCommandsTest : public testing::Test {
protected:
    // HELD is locked and GONE is hidden. The default layer CUT stays editable, so a case picks the
    // behaviour it wants through the layer name alone.
    SelectionCommandsTest() {
        document::Layer locked;
        locked.locked = true;
        doc.layers.set("HELD", locked);
        document::Layer hidden;
        hidden.visible = false;
        doc.layers.set("GONE", hidden);
    }
    // Draws a unit line at height y. Every call is an undo step of its own, so a case that counts
    // steps must read the stack size after its drawing is set up.
    geom::EntityPtr line(double y, const std::string& layer = "CUT", const std::string& cut = "auto") {
        auto e = std::make_shared<geom::Line>(Pt{0, y}, Pt{1, y}, layer);
        e->cut = cut;
        doc.add({e});
        return e;
    }
    void select(const std::vector<geom::EntityPtr>& ents) {
        std::vector<std::string> ids;
        for (const geom::EntityPtr& e : ents) ids.push_back(e->id);
        cv.set_selection(ids);
    }

    document::Document doc;
    canvas::Canvas cv{doc};
    // Each case has settings of its own: CTest runs the cases of this file side by side.
    QTemporaryDir scratch{QStringLiteral(MENDREL_TEST_TMP "/selection-XXXXXX")};
    QSettings settings{scratch.filePath(QStringLiteral("selection.ini")), QSettings::IniFormat};
    QStringList history;
    SelectionCommands cmds{Context{
        .canvas = cv, .doc = doc, .settings = settings, .log = [this](const QString& line) { history << line; }}};
};

// Asks for a minimum number of entities and gets either the editable ones or nullopt with a logged
// reason. The minimum applies to what is left after filtering: three are picked here, one is
// locked, so two pass and three don't.
TEST_F(SelectionCommandsTest, GuardGivesTheEditableSelectionInDrawingOrderOrWarns) {
    EXPECT_EQ(cmds.sel_or_warn(), std::nullopt);
    EXPECT_EQ(history.last(), QStringLiteral("Select an object first."));

    const auto a = line(0), held = line(1, "HELD"), b = line(2);
    select({b, held, a});  // picked in reverse
    EXPECT_EQ(cmds.sel_or_warn(), (std::vector<geom::EntityPtr>{a, b}));
    EXPECT_EQ(cmds.sel_or_warn(2), (std::vector<geom::EntityPtr>{a, b}));
    EXPECT_EQ(cmds.sel_or_warn(3), std::nullopt) << "the locked one does not count";
    EXPECT_EQ(history.last(), QStringLiteral("Select at least 3 objects first."));

    // Locked and hidden entities alone give the same message as an empty selection.
    select({held, line(3, "GONE")});
    EXPECT_EQ(cmds.sel_or_warn(), std::nullopt);
    EXPECT_EQ(history.last(), QStringLiteral("Select an object first."));
}

// A line the move doesn't concern lies between the two that move, so a command that removed them
// and appended the results would show up as a changed order.
TEST_F(SelectionCommandsTest, MoveInPlaceKeepsIdsCutSidesAndOrderAsOneStep) {
    const auto a = line(0, "CUT", "inside"), between = line(1), b = line(2, "CUT", "outside");
    select({b, a});
    const std::size_t steps = doc.undo_stack.size();
    cmds.transform_selection(geom::Affine::translate(5, 0), QStringLiteral("Move"));
    EXPECT_EQ(doc.undo_stack.size(), steps + 1);
    ASSERT_EQ(doc.entities.size(), 3u);
    EXPECT_EQ(doc.entities[0]->id, a->id);
    EXPECT_EQ(doc.entities[0]->cut, "inside");
    EXPECT_EQ(doc.entities[0]->as<geom::Line>()->p0, (Pt{5, 0}));
    // The same pointer as before: an entity outside the selection isn't rebuilt.
    EXPECT_EQ(doc.entities[1], between);
    EXPECT_EQ(doc.entities[2]->id, b->id);
    EXPECT_EQ(doc.entities[2]->cut, "outside");
    EXPECT_EQ(cv.sel.size(), 2u);
    EXPECT_TRUE(history.isEmpty()) << "the frame reports nothing itself";
    // Undo moves them back, as new objects.
    ASSERT_TRUE(doc.undo());
    ASSERT_EQ(doc.entities.size(), 3u);
    EXPECT_EQ(doc.entities[1], between);
    for (std::size_t i : {0u, 2u}) {
        const geom::EntityPtr& was = i == 0 ? a : b;
        EXPECT_EQ(doc.entities[i]->id, was->id);
        // Undo brings back new objects, so they are compared by their stored content rather than
        // by pointer.
        EXPECT_EQ(doc.entities[i]->to_dict(), was->to_dict());
    }
}

TEST_F(SelectionCommandsTest, CopiesGetFreshIdsTheirSourcesCutSidesAndOneStep) {
    const auto a = line(0, "CUT", "inside"), held = line(1, "HELD"), b = line(2, "ETCH", "online");
    select({a, held, b});
    cmds.transform_selection(geom::Affine::translate(0, 10), QStringLiteral("Copy"), true);
    ASSERT_EQ(doc.entities.size(), 5u) << "the locked one is not copied";
    // These refer to elements of the entity list, so they may only be used until the undo below
    // changes that list.
    const geom::EntityPtr& ca = doc.entities[3];
    const geom::EntityPtr& cb = doc.entities[4];
    EXPECT_NE(ca->id, a->id);
    EXPECT_NE(cb->id, b->id);
    // A new id has 12 characters.
    EXPECT_EQ(ca->id.size(), 12u);
    EXPECT_EQ(ca->cut, "inside");
    EXPECT_EQ(cb->cut, "online");
    EXPECT_EQ(cb->layer, "ETCH");
    EXPECT_EQ(ca->as<geom::Line>()->p0, (Pt{0, 10}));
    EXPECT_EQ(cv.sel, (std::vector<std::string>{a->id, held->id, b->id})) << "the sources stay selected";
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.entities.size(), 3u) << "one undo removes both copies";
}

// Moving and copying are both tried, since each could go wrong in its own way, such as an empty
// undo step or a message about zero entities.
TEST_F(SelectionCommandsTest, NothingEditableMeansNoChangeNoStepNoMessage) {
    select({line(0, "HELD"), line(1, "GONE")});
    const std::size_t steps = doc.undo_stack.size();
    const std::vector<geom::EntityPtr> before = doc.entities;
    for (const bool copy : {false, true}) cmds.transform_selection(geom::Affine::translate(1, 1), {}, copy);
    EXPECT_EQ(doc.entities, before);
    EXPECT_EQ(doc.undo_stack.size(), steps);
    EXPECT_TRUE(history.isEmpty());
}

// Deleting doesn't go through the editable filter: the locked line goes together with the free
// one, and the count in the message covers both.
TEST_F(SelectionCommandsTest, DeleteTakesLockedOnesToo) {
    cmds.delete_selection();
    EXPECT_TRUE(history.isEmpty()) << "nothing selected: nothing said";
    const auto keep = line(0);
    select({line(1), line(2, "HELD")});
    cmds.delete_selection();
    EXPECT_EQ(doc.entities, std::vector<geom::EntityPtr>{keep});
    EXPECT_EQ(history.last(), QStringLiteral("Deleted 2 object(s)."));
    EXPECT_TRUE(cv.sel.empty());
}

// One call to undo does two things in order: it drops the running tool, which the canvas announces
// as a cancel, and then takes back the last drawing step. Two lines were added as two steps, so
// one line remains.
TEST_F(SelectionCommandsTest, UndoCancelsTheToolFirstRedoLeavesIt) {
    cmds.undo();
    EXPECT_EQ(history, QStringList{QStringLiteral("Nothing to undo.")}) << "an empty stack says why nothing happened";
    history.clear();
    line(0);
    line(1);
    QStringList messages;
    QObject::connect(&cv, &canvas::Canvas::message, [&](const QString& m) { messages << m; });
    cv.set_tool(tools::make_tool("Line", cv));
    // The tool has taken its first point, so it is in the middle of its work when undo arrives.
    cv.feed_point({5, 5});
    cmds.undo();
    EXPECT_EQ(cv.tool, nullptr);
    EXPECT_EQ(messages, QStringList{QStringLiteral("*Cancel*")});
    EXPECT_EQ(history, QStringList{QStringLiteral("Undo")});
    EXPECT_EQ(doc.entities.size(), 1u);

    // A new tool is needed because undo removed the earlier one. Redo then brings back the second
    // line while this tool stays active.
    cv.set_tool(tools::make_tool("Line", cv));
    cmds.redo();
    EXPECT_NE(cv.tool, nullptr) << "redo leaves the tool running";
    EXPECT_EQ(history.last(), QStringLiteral("Redo"));
    EXPECT_EQ(doc.entities.size(), 2u);
    // The only undone step has been used up, so this call reports that and leaves the drawing as
    // it is.
    cmds.redo();
    EXPECT_EQ(history.last(), QStringLiteral("Nothing to redo."));
    EXPECT_EQ(doc.entities.size(), 2u);
}

}  // namespace
}  // namespace zorncad::commands
