// The Edit and Modify menu entries as the window wires them: each entry runs
// its command on the drawing, takes one undo step, and a paste hands the
// copies to the real Move tool.
#include <QAction>
#include <QDialog>
#include <QSpinBox>

#include "geom/entities/entity_kinds.h"
#include "support/finish_job.h"
#include "window_fixture.h"
#include "zorncad/commands/ui/array_dialog.h"
#include "zorncad/window/tool_factory.h"
#include "support/shapes.h"

namespace zorncad::window::testing {
namespace {

// Triggers Edit and Modify entries on two overlapping squares and checks the drawing, the
// selection and the number of undo steps. The squares measure 2 by 2 and start at 0,0 and 1,1, and
// both are selected before each test. Real tools are used, so a paste can be finished by typing a
// distance.
class EditWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w->tool_maker = [](const QString& name, canvas::Canvas& cv) { return make_tool(name, cv); };
        a = test_support::rect_size(0, 0, 2, 2);
        b = test_support::rect_size(1, 1, 2, 2);
        w->doc.add({a, b});
        // Adding the squares is not meant to count, so the tests measure undo steps from zero.
        w->doc.undo_stack.clear();
        w->canvas->set_selection({a->id, b->id});
    }
    void trigger(actions::ActionId id) {
        QAction* act = w->actions_by_id.at(id);
        // Qt ignores a trigger on a disabled action, so without this check a disabled entry would
        // fail only later and less clearly.
        ASSERT_TRUE(act->isEnabled()) << actions::action_label(id).toStdString();
        act->trigger();
    }
    std::shared_ptr<geom::Poly> a;
    std::shared_ptr<geom::Poly> b;
};

TEST_F(EditWindowTest, CopyAndPasteHandTheCopiesToTheMoveTool) {
    trigger(actions::ActionId::CopyToClipboard);
    trigger(actions::ActionId::Paste);
    ASSERT_EQ(w->doc.entities.size(), 4u);
    ASSERT_NE(active_tool(), nullptr);
    EXPECT_EQ(active_tool()->NAME, "Move");
    EXPECT_EQ(w->canvas->sel.size(), 2u);
    EXPECT_NE(w->canvas->sel.front(), a->id) << "the copies are selected, under fresh ids";
    type(QStringLiteral("@5,0"));
    EXPECT_EQ(w->canvas->tool, nullptr);
    // The copies follow the originals in the list, so index 2 is the copy of the first square,
    // moved from x = 0 to 5.
    EXPECT_DOUBLE_EQ(w->doc.entities[2]->bbox().x0, 5.0);
    EXPECT_EQ(w->doc.undo_stack.size(), 2u) << "the paste, then the move";
}

TEST_F(EditWindowTest, WeldAlignAndArrayEachTakeOneUndoStep) {
    trigger(actions::ActionId::Weld);
    // The weld runs as a job, and the drawing can be checked only when that has finished.
    test_support::finish_job(w->edits->reworking);
    ASSERT_EQ(w->doc.entities.size(), 1u);
    EXPECT_EQ(w->doc.entities.front()->bbox().x1, 3.0);
    EXPECT_EQ(w->doc.undo_stack.size(), 1u);
    trigger(actions::ActionId::Undo);
    ASSERT_EQ(w->doc.entities.size(), 2u);

    w->canvas->set_selection({a->id, b->id});
    trigger(actions::ActionId::AlignRight);
    // The common right edge is 3, so the first square, 2 wide, moves from x = 0 to 1.
    EXPECT_EQ(w->doc.entities[0]->bbox().x0, 1.0);
    EXPECT_EQ(w->doc.entities[0]->id, a->id);
    EXPECT_EQ(w->doc.undo_stack.size(), 1u);

    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.push_back([](QDialog& d) {
        auto& array = dynamic_cast<commands::ui::ArrayDialog&>(d);
        // One row and two columns give each selected square one copy, so 2 + 2 = 4 entities.
        array.rows->setValue(1);
        array.cols->setValue(2);
        return true;
    });
    trigger(actions::ActionId::Array);
    EXPECT_EQ(w->doc.entities.size(), 4u);
    EXPECT_EQ(history().last(), QStringLiteral("Array: added 2 objects."));
    EXPECT_EQ(w->doc.undo_stack.size(), 2u);
    EXPECT_TRUE(w->last_action) << "Array is there for Repeat Last";
}

}  // namespace
}  // namespace zorncad::window::testing
