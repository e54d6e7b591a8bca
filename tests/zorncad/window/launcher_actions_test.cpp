// The generator menu entries in the real window: each opens its dialog through
// the prompter, a placement leaves the Move tool waiting for the destination,
// and Repeat Last after a cancel opens the dialog again.
#include <QAction>
#include <QTabWidget>

#include <QLabel>

#include "geom/entities/drill.h"
#include "geom/entities/entity_kinds.h"
#include "window_fixture.h"
#include "zorncad/generators/parts/ui/generator_dialog.h"
#include "zorncad/window/tool_factory.h"

namespace zorncad::window::testing {
namespace {

using generators::parts::ui::GeneratorDialog;

// Triggers menu actions in a real window and answers the dialogs they open through callbacks
// queued in the prompter. A callback inspects the live dialog, then returns false to cancel or
// true to accept. Cancelled runs show which parent or tab the dialog got. Accepted ones follow the
// generated parts into the document, the selection and the Move tool. Each answer is queued before
// its trigger, because the dialog is dealt with while the trigger runs.
TEST_F(WindowTest, TheHoleAndTilingDialogsOpenOverTheWindow) {
    const auto hole = std::make_shared<geom::Circle>(geom::Pt{2, 2}, 0.5);
    const auto plate =
        std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {6, 0}, {6, 4}, {0, 4}}, std::nullopt, true);
    w->doc.add({geom::drill_mark({5, 3}, 0.25), hole, plate});
    w->canvas->set_selection({hole->id, plate->id});
    for (const actions::ActionId id :
         {actions::ActionId::DrillList, actions::ActionId::SetHoleSizes, actions::ActionId::Tile}) {
        SCOPED_TRACE(actions::action_label(id).toStdString());
        // Starts as null so that a dialog that never opens fails the comparison with the window
        // below.
        const QWidget* over = nullptr;
        prompter.expect(Ask::Dialog);
        prompter.dialog_answers.push_back([&over](QDialog& d) {
            over = d.parentWidget();
            return false;
        });
        w->actions_by_id.at(id)->trigger();
        EXPECT_EQ(over, w.get());
    }
}

TEST_F(WindowTest, GeneratorEntriesOpenTheirTab) {
    // The general entry and Gear share tab 0, so six entries cover five tabs.
    const std::vector<std::pair<actions::ActionId, int>> entries = {
        {actions::ActionId::PartGenerators, 0}, {actions::ActionId::Gear, 0},
        {actions::ActionId::Sprocket, 1},       {actions::ActionId::Flange, 2},
        {actions::ActionId::FingerJointBox, 3}, {actions::ActionId::Washers, 4}};
    for (const auto& [id, tab] : entries) {
        const std::string label = actions::action_label(id).toStdString();
        QAction* action = w->actions_by_id.at(id);
        ASSERT_TRUE(action->isEnabled()) << label;
        // No tab has index -1, so a callback that never ran cannot look like tab 0.
        int opened_on = -1;
        prompter.expect(Ask::Dialog);
        prompter.dialog_answers.push_back([&opened_on](QDialog& d) {
            // A cast to a reference throws when the dialog is of another type, so the wrong dialog
            // fails the test here.
            opened_on = dynamic_cast<GeneratorDialog&>(d).tabs->currentIndex();
            return false;
        });
        action->trigger();
        EXPECT_EQ(opened_on, tab) << label;
        // Whichever entry was used, the general one is remembered. That is why the repeat below
        // lands on tab 0 and not on the Washers tab, 4.
        EXPECT_EQ(w->last_action, actions::ActionId::PartGenerators);
    }
    // Repeat Last after the cancelled "Washers…" opens the first tab.
    int opened_on = -1;
    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.push_back([&opened_on](QDialog& d) {
        opened_on = dynamic_cast<GeneratorDialog&>(d).tabs->currentIndex();
        return false;
    });
    w->repeat_last();
    EXPECT_EQ(opened_on, 0);
    EXPECT_TRUE(w->doc.entities.empty());
}

TEST_F(WindowTest, PlacedPartsHangOnTheMoveTool) {
    prompter.expect(Ask::Dialog);
    // Accepts the dialog with the values it opened with.
    prompter.dialog_answers.push_back([](QDialog&) { return true; });
    w->actions_by_id.at(actions::ActionId::Flange)->trigger();
    ASSERT_FALSE(w->doc.entities.empty());
    ProbeTool* move = running();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->NAME, "Move");
    const geom::Pt view_centre = w->canvas->s2w(QPointF(w->canvas->rect().center()));
    // One point is already in the tool: the base point, at the centre of the view. The next point
    // given is therefore the destination.
    ASSERT_EQ(move->pts.size(), 1u);
    EXPECT_NEAR(move->pts[0].x, view_centre.x, 1e-9);
    EXPECT_NEAR(move->pts[0].y, view_centre.y, 1e-9);
    EXPECT_EQ(w->last_action, actions::ActionId::Move);
    EXPECT_EQ(history().last(), QStringLiteral("Generated part: click to place (Esc leaves it where it is)."));
    // The new parts are the whole drawing here, so equal counts mean that all of them are selected
    // for the move.
    EXPECT_EQ(w->canvas->sel.size(), w->doc.entities.size());
}

TEST_F(WindowTest, TypedDestinationMovesThePlacedPartsAsASecondStep) {
    // The fixture's recording tool only notes what it is given. Typed coordinates must really move
    // the parts here, so the real tools take its place.
    w->tool_maker = [](const QString& name, canvas::Canvas& cv) { return make_tool(name, cv); };
    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.push_back([](QDialog&) { return true; });
    w->actions_by_id.at(actions::ActionId::Washers)->trigger();
    EXPECT_EQ(w->prompt_label->text(), QStringLiteral("Move: Specify destination (or @dx,dy)"));
    // A copy of the extents before the move, which the later checks measure against.
    const std::optional<geom::Box> centred = w->doc.extents();
    ASSERT_TRUE(centred);
    // The @ makes the entry relative to the base point, so the parts shift by exactly 3 and 1
    // wherever the view centre lies.
    type(QStringLiteral("@3,1"));
    EXPECT_EQ(w->canvas->tool, nullptr);
    EXPECT_NEAR(w->doc.extents()->x0, centred->x0 + 3, 1e-9);
    EXPECT_NEAR(w->doc.extents()->y0, centred->y0 + 1, 1e-9);
    // The first undo takes back only the move and returns the parts to where they were generated;
    // the second removes the parts themselves.
    ASSERT_TRUE(w->doc.undo());
    EXPECT_NEAR(w->doc.extents()->x0, centred->x0, 1e-9);
    ASSERT_TRUE(w->doc.undo());
    EXPECT_TRUE(w->doc.entities.empty());
}

}  // namespace
}  // namespace zorncad::window::testing
