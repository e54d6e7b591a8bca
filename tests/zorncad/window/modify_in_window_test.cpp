// The modify tools and the selection commands as the window wires them: the
// command line starts the registered tools, the transform reaches the drawing
// through the window, and Undo, Redo and Delete act from their menu entries.
#include <QAction>

#include "geom/entities/entity_kinds.h"
#include "window_fixture.h"
#include "zorncad/window/tool_factory.h"

namespace zorncad::window::testing {
namespace {

class ModifyWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w->tool_maker = [](const QString& name, canvas::Canvas& cv) { return make_tool(name, cv); };
        square =
            std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, std::nullopt, true);
        square->cut = "inside";
        w->doc.add({square});
        w->canvas->set_selection({square->id});
    }
    void trigger(actions::ActionId id) { w->actions_by_id.at(id)->trigger(); }
    std::shared_ptr<geom::Poly> square;
};

TEST_F(ModifyWindowTest, TypedMoveIsOneStepThatUndoAndRedoWalk) {
    type(QStringLiteral("m"));
    ASSERT_NE(active_tool(), nullptr);
    EXPECT_EQ(active_tool()->NAME, "Move");
    type(QStringLiteral("0,0"));
    type(QStringLiteral("@3,1"));
    EXPECT_EQ(w->canvas->tool, nullptr);
    ASSERT_EQ(w->doc.entities.size(), 1u);
    const geom::EntityPtr moved = w->doc.entities.front();
    EXPECT_EQ(moved->id, square->id);
    EXPECT_EQ(moved->cut, "inside");
    EXPECT_EQ(moved->bbox().x0, 3.0);

    // The move is undone and redone by its vector.
    trigger(actions::ActionId::Undo);
    EXPECT_EQ(w->doc.entities.front()->to_dict(), square->to_dict());
    EXPECT_EQ(w->doc.entities.front()->id, square->id);
    EXPECT_EQ(history().last(), QStringLiteral("Undo"));
    trigger(actions::ActionId::Redo);
    EXPECT_EQ(w->doc.entities.front()->to_dict(), moved->to_dict());
    EXPECT_EQ(history().last(), QStringLiteral("Redo"));
}

TEST_F(ModifyWindowTest, UndoDropsARunningToolAndDeleteSaysHowMany) {
    type(QStringLiteral("ro"));
    ASSERT_NE(active_tool(), nullptr);
    EXPECT_EQ(active_tool()->NAME, "Rotate");
    trigger(actions::ActionId::Undo);
    EXPECT_EQ(w->canvas->tool, nullptr);
    EXPECT_TRUE(w->doc.entities.empty()) << "the square's add is undone";
    EXPECT_EQ(history().last(), QStringLiteral("Undo"));

    trigger(actions::ActionId::Redo);
    w->canvas->set_selection({square->id});
    trigger(actions::ActionId::Delete);
    EXPECT_TRUE(w->doc.entities.empty());
    EXPECT_EQ(history().last(), QStringLiteral("Deleted 1 object(s)."));
}

}  // namespace
}  // namespace zorncad::window::testing
