// The docks in the window, the cut-side shortcuts and text placed with the Text tool.
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDockWidget>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QWheelEvent>

#include "geom/entities/entity_kinds.h"
#include "support/wait_until.h"
#include "window_fixture.h"
#include "zorncad/docks/layers_panel.h"
#include "zorncad/docks/properties_panel.h"
#include "zorncad/text/text_build.h"

namespace zorncad::window::testing {
namespace {

// Drives the docks through the whole window: lines are put in the drawing and selected on the
// canvas, and the tests then read what the panels show or change the lines through menu actions
// and panel fields. The drawing is the shared state, so results are looked up there by id, and the
// length of its undo stack shows whether a step was taken. The text builder is installed for each
// test, because one of them places a real text entity.
class DocksWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        text::install_text_builder();
    }
    // Adds a horizontal line two units long that starts at x = 0, so line(3, "MARK") runs from 0,3
    // to 2,3. Position checks in the tests build on these numbers.
    geom::EntityPtr line(double y, const std::string& layer = "CUT") {
        auto e = std::make_shared<geom::Line>(geom::Pt{0, y}, geom::Pt{2, y}, layer);
        w->doc.add({e});
        return e;
    }
    // Returns the object that now stands in the drawing under this id, or null when there is none.
    // An edit may put another object in its place, so a pointer kept from before need not show the
    // current values.
    geom::EntityPtr in_doc(const std::string& id) const {
        for (const geom::EntityPtr& e : w->doc.entities)
            if (e->id == id) return e;
        return nullptr;
    }
};

TEST_F(DocksWindowTest, ThreeDocksOnTheRightFollowTheSelectionAndTheViewMenu) {
    const std::vector<QDockWidget*> docks{w->panels.opt_dock, w->panels.prop_dock, w->panels.layer_dock};
    QStringList names;
    for (QDockWidget* dock : docks) {
        names << dock->objectName();
        EXPECT_EQ(w->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    }
    EXPECT_EQ(names, QStringList({"dock_opts", "dock_props", "dock_layers"}));
    EXPECT_EQ(w->panels.layers->layer_table->rowCount(), 5);

    const auto a = line(0);
    const auto b = line(1, "MARK");
    w->canvas->set_selection({a->id, b->id});
    EXPECT_EQ(w->panels.properties->p_info->text(), QStringLiteral("2 objects: 2 Line"));

    QMenu* view = nullptr;
    // The menu is found by its text, which includes the & that marks the keyboard letter.
    for (QAction* entry : w->menuBar()->actions())
        if (entry->text() == QStringLiteral("&View")) view = entry->menu();
    ASSERT_NE(view, nullptr);
    QAction* toggle = nullptr;
    for (QAction* entry : view->actions())
        if (entry->text() == QStringLiteral("Layers")) toggle = entry;
    ASSERT_NE(toggle, nullptr);
    w->show();
    // The same entry hides the dock and brings it back.
    toggle->trigger();
    EXPECT_TRUE(w->panels.layer_dock->isHidden());
    toggle->trigger();
    EXPECT_FALSE(w->panels.layer_dock->isHidden());
}

TEST_F(DocksWindowTest, CutSideShortcutsChangeTheEditableSelectionInOneStep) {
    const auto a = line(0);
    const auto b = line(1);
    const auto locked = line(2, "MARK");
    // The lock sits on the layer, not on the line, which can still be selected.
    w->doc.layers.find("MARK")->locked = true;
    w->canvas->set_selection({a->id, b->id, locked->id});
    struct Case {
        actions::ActionId action;
        const char* shortcut;
        const char* side;
        const char* label;
    };
    for (const Case& c : {Case{actions::ActionId::CutInside, "Ctrl+1", "inside", "INSIDE (red)"},
                          Case{actions::ActionId::CutOutside, "Ctrl+2", "outside", "OUTSIDE (blue)"},
                          Case{actions::ActionId::CutOnLine, "Ctrl+3", "online", "ON LINE (green)"},
                          Case{actions::ActionId::CutAuto, "Ctrl+4", "auto", "AUTO"}}) {
        SCOPED_TRACE(actions::action_label(c.action).toStdString());
        QAction* action = w->actions_by_id.at(c.action);
        EXPECT_EQ(action->shortcut().toString(), QString::fromLatin1(c.shortcut));
        action->trigger();
        // Three lines are selected but the message counts two, as the one on the locked layer is
        // passed over.
        EXPECT_EQ(history().back(), QStringLiteral("Cut side \u2192 ") + QString::fromLatin1(c.label) +
                                        QStringLiteral(" for 2 object(s)."));
        EXPECT_EQ(in_doc(a->id)->cut, c.side);
        EXPECT_EQ(in_doc(locked->id)->cut, "auto");
    }
    // One undo takes back the last action, AUTO, so the line returns to the side that Ctrl+3 gave
    // it. The locked line is still on auto, and the panel, which covers all three selected lines,
    // therefore reads "(mixed)".
    ASSERT_TRUE(w->doc.undo());
    EXPECT_EQ(in_doc(b->id)->cut, "online");
    EXPECT_EQ(w->canvas->selected().size(), 3u);
    EXPECT_EQ(w->panels.properties->p_cut->currentText(), QStringLiteral("(mixed)"));

    w->canvas->set_selection({locked->id});
    const std::size_t steps = w->doc.undo_stack.size();
    // With only a locked line selected there is nothing to edit, so the action answers as if
    // nothing were selected and adds no undo step.
    w->actions_by_id.at(actions::ActionId::CutInside)->trigger();
    EXPECT_EQ(history().back(), QStringLiteral("Select an object first."));
    EXPECT_EQ(w->doc.undo_stack.size(), steps);
}

// Turns the mouse wheel `notches` notches away from the user over `target`.
void turn_wheel(QWidget* target, int notches) {
    const QPointF inside(4, 4);
    // Qt counts wheel turns in eighths of a degree and a usual notch is 15 degrees, hence 120 for
    // each. Two notches give 240, and a negative count turns the wheel towards the user.
    QWheelEvent wheel(inside, target->mapToGlobal(inside), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

TEST_F(DocksWindowTest, TheWheelOverANumberFieldChangesNothingUntilTheFieldHasTheFocus) {
    const auto a = line(0);
    w->canvas->set_selection({a->id});
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(test_support::wait_until([&] { return w->isActiveWindow(); }));
    // The focus is parked in the command line so that none of the panel's fields holds it when the
    // wheel turns.
    w->cmd->setFocus();
    docks::PropertiesPanel& panel = *w->panels.properties;
    const std::size_t steps = w->doc.undo_stack.size();
    for (QDoubleSpinBox* field : {panel.p_x, panel.p_y, panel.p_w, panel.p_h}) {
        // Qt's WheelFocus would let the first turn focus the field and the following ones change
        // it; StrongFocus takes only Tab and clicks.
        EXPECT_EQ(field->focusPolicy(), Qt::StrongFocus) << "a wheel must not hand the field the focus";
        turn_wheel(field, 2);
    }
    for (QComboBox* choice : {panel.p_layer, panel.p_cut}) {
        EXPECT_EQ(choice->focusPolicy(), Qt::StrongFocus) << "a wheel must not hand the box the focus";
        // Turning towards the user moves a combo box on to its next entry, so a box standing on
        // its first entry would still show a change.
        turn_wheel(choice, -1);
    }
    // This compares pointers: the very same object must still be in the drawing.
    EXPECT_EQ(in_doc(a->id), a) << "the line stays where it was, as long as it was, on its layer and side";
    EXPECT_EQ(w->doc.undo_stack.size(), steps);
    EXPECT_NEAR(panel.p_x->value(), 0.0, 1e-9);

    panel.p_x->setFocus();  // clicked or tabbed into: now the wheel steps it
    ASSERT_TRUE(panel.p_x->hasFocus());
    turn_wheel(panel.p_x, 2);
    // Two notches move the line from x = 0 to x = 2, one unit each, and the drawing follows at
    // once.
    EXPECT_NEAR(in_doc(a->id)->bbox().x0, 2.0, 1e-9);
}

TEST_F(DocksWindowTest, NewWithDiscardLeavesNoValueOfTheOldDrawingInTheProperties) {
    const auto a = line(3, "MARK");
    w->canvas->set_selection({a->id});
    // The line now differs from a plain one in height, layer and cut side, so a value left behind
    // would show up below.
    w->actions_by_id.at(actions::ActionId::CutInside)->trigger();
    docks::PropertiesPanel& panel = *w->panels.properties;
    ASSERT_NEAR(panel.p_y->value(), 3.0, 1e-9);
    ASSERT_EQ(panel.p_cut->currentText(), QStringLiteral("Inside (red)"));

    // The drawing has unsaved changes, so New asks before it throws them away.
    prompter.expect(Ask::Save);
    prompter.save_answer = dialogs::SaveAnswer::Discard;
    w->actions_by_id.at(actions::ActionId::New)->trigger();
    EXPECT_EQ(panel.p_info->text(), QStringLiteral("Nothing selected\n0 objects in drawing"));
    for (QDoubleSpinBox* field : {panel.p_x, panel.p_y, panel.p_w, panel.p_h, panel.p_extra}) {
        EXPECT_FALSE(field->isEnabled());
        // The fields must be blank, not merely disabled, since a 0 would look like a real value.
        EXPECT_TRUE(field->cleanText().isEmpty()) << field->text().toStdString();
    }
    EXPECT_TRUE(panel.p_layer->currentText().isEmpty());
    EXPECT_TRUE(panel.p_cut->currentText().isEmpty());

    // A new selection must fill the blanked fields again, with its own values and not those of the
    // discarded line.
    const auto b = line(1);
    w->canvas->set_selection({b->id});
    EXPECT_NEAR(panel.p_y->value(), 1.0, 1e-9);
    EXPECT_EQ(panel.p_y->cleanText(), QStringLiteral("1.0000"));
    EXPECT_EQ(panel.p_layer->currentText(), QStringLiteral("CUT"));
    EXPECT_EQ(panel.p_cut->currentText(), QStringLiteral("Auto"));
}

TEST_F(DocksWindowTest, TheTextToolPlacesATextThatRepeatLastStartsAgain) {
    prompter.expect(Ask::TextParams);
    prompter.text_answer = [](const std::optional<geom::Record>& given) {
        // A new text has no earlier parameters to offer to the dialog.
        EXPECT_FALSE(given.has_value());
        return dialogs::TextChoice{geom::Record{{"text", "HI"}, {"height", 0.5}}, false};
    };
    w->doc.current_layer = "MARK";
    w->new_text_at({5, 2});
    ASSERT_EQ(w->doc.entities.size(), 1u);
    const geom::EntityPtr& t = w->doc.entities.front();
    EXPECT_EQ(t->layer, "MARK");
    // The text's own origin is mapped by its matrix onto the point given to new_text_at.
    EXPECT_EQ(t->as<geom::Text>()->M.apply({0, 0}).x, 5.0);
    EXPECT_EQ(w->canvas->sel, std::vector<std::string>{t->id});
    EXPECT_EQ(w->last_action, actions::ActionId::Text);
    EXPECT_EQ(w->panels.properties->p_extra_lbl->text(), QStringLiteral("Cap height"));

    prompter.expect(Ask::TextParams);
    prompter.text_answer = nullptr;  // cancelled
    w->new_text_at({1, 1});
    // A cancelled dialog leaves the drawing with just the first text.
    EXPECT_EQ(w->doc.entities.size(), 1u);
}

}  // namespace
}  // namespace zorncad::window::testing
