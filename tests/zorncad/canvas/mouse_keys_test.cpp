/*
 * Feeds mouse and key events to a canvas and checks the selection, drag state, view, prompt and
 * document that result. World points are turned into pixels through the current view, so a test
 * has to set the view before it computes where to press. Moves, nudges, deletes and typed commands
 * are read back from a recording host, while grip edits change the document directly and are
 * checked on its entities and undo stack. The first fixture starts with two lines and the second
 * with none, and both switch object snap off so that the cursor's own position decides the result.
 */
#include <QKeyEvent>

#include "canvas_fixture.h"

namespace zorncad::canvas::testing {
namespace {

using geom::Line;

class MouseTest : public CanvasTest {
protected:
    // At 50 pixels per unit with the origin at pixel (100, 500), the two lines lie on rows 500 and
    // 400. The 100 pixels between them keep a press on one from picking the other.
    void SetUp() override {
        CanvasTest::SetUp();
        view(50, 100, 500);
        line = add<Line>(Pt{0, 0}, Pt{4, 0});
        other = add<Line>(Pt{0, 2}, Pt{4, 2});
        canvas->osnap = false;
    }
    QPointF at(Pt p) const { return canvas->w2s(p); }
    // sendEvent delivers the event before it returns and does not take ownership, so the event can
    // live on the stack and the canvas's state can be checked on the next line.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent ev(QEvent::KeyPress, k, mods, text);
        QCoreApplication::sendEvent(canvas.get(), &ev);
    }
    // These keep pointing at the entities as first added. An edit puts a new object with the same
    // id into the document, so compare ids, or read doc.entities for the new shape.
    std::shared_ptr<const Line> line, other;
};

TEST_F(MouseTest, PressOnAnEntitySelectsItAndDraggingMovesIt) {
    const QPointF start = at({2, 0});
    press(start);
    EXPECT_EQ(canvas->sel, (std::vector<std::string>{line->id}));
    // The offsets along both axes are summed: 3 + 2 = 5 is still a click, 3 + 2.5 = 5.5 starts the
    // drag.
    move_to(start + QPointF(3, 2));  // 5 px: still pending
    EXPECT_FALSE(canvas->drag->active);
    move_to(start + QPointF(3, 2.5));
    EXPECT_TRUE(canvas->drag->active);
    move_to(start + QPointF(50, 0));
    release(start + QPointF(50, 0));
    ASSERT_EQ(host.transforms.size(), 1u);
    EXPECT_EQ(host.transforms[0].second, "Move");
    // 50 pixels at 50 pixels per unit make a shift of 1 in x. The host gets one transform for the
    // whole drag, not one for each mouse move.
    EXPECT_DOUBLE_EQ(host.transforms[0].first.e, 1.0);
    EXPECT_FALSE(canvas->drag);
}

// The press lands on an entity that is already selected, so it must not reduce the selection to
// that one; otherwise several entities could not be dragged together.
TEST_F(MouseTest, ClickWithoutMovingKeepsTheWholeSelection) {
    canvas->set_selection({line->id, other->id});
    press(at({2, 0}));
    release(at({2, 0}));
    EXPECT_EQ(canvas->sel.size(), 2u);
    EXPECT_TRUE(host.transforms.empty());
}

TEST_F(MouseTest, ShiftClickTogglesWithoutAMove) {
    canvas->set_selection({line->id});
    // Shift changes the selection on the press itself and starts no drag. An added id goes to the
    // end, which the ordered comparison relies on.
    press(at({2, 2}), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(canvas->sel, (std::vector<std::string>{line->id, other->id}));
    EXPECT_FALSE(canvas->drag);
    release(at({2, 2}));
    press(at({2, 0}), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(canvas->sel, (std::vector<std::string>{other->id}));
}

TEST_F(MouseTest, EmptyPressMakesAClickOrAWindow) {
    canvas->set_selection({line->id});
    const QPointF empty = at({2, 5});
    press(empty);
    // A release 3.9 pixels away still counts as a click, so it clears the selection instead of
    // making a tiny window.
    release(empty + QPointF(3.9, 0));
    EXPECT_TRUE(canvas->sel.empty());

    // Rightwards: window (only wholly inside); leftwards: crossing.
    const QPointF left = at({-1, 3}), right = at({3, -1});
    // The box spans x from -1 to 3, while both lines run from 0 to 4. Neither is wholly inside, so
    // the window takes none, and the same box drawn leftwards takes both.
    press(left);
    release(right);
    EXPECT_TRUE(canvas->sel.empty());
    press(right);
    release(left);
    EXPECT_EQ(canvas->sel, (std::vector<std::string>{line->id, other->id}));
    // Shift window: symmetric difference.
    canvas->set_selection({line->id});
    // This box reaches down to y = 1 and holds only the upper line: {line} with {other} toggled
    // gives both.
    press(at({-1, 3}), Qt::LeftButton, Qt::ShiftModifier);
    release(at({5, 1}));
    EXPECT_EQ(canvas->sel, (std::vector<std::string>{line->id, other->id}));
    canvas->set_selection({line->id});
    // Now the box holds both lines: the selected one is toggled off and the other on.
    press(at({-1, 3}), Qt::LeftButton, Qt::ShiftModifier);
    release(at({5, -1}));
    EXPECT_EQ(canvas->sel, (std::vector<std::string>{other->id}));
}

TEST_F(MouseTest, PromptFollowsEveryChangeOfTheSelection) {
    const auto third = add<Line>(Pt{0, 4}, Pt{4, 4});
    Signals sig(*canvas);
    // Reads the latest prompt only, so each check must follow directly on the change it is about.
    const auto prompt = [&] { return sig.prompts.empty() ? QString() : sig.prompts.back(); };
    const QString two = QStringLiteral("2 selected - type a command or pick a tool");
    const QString three = QStringLiteral("3 selected - type a command or pick a tool");
    canvas->set_selection({line->id, other->id, third->id});
    EXPECT_EQ(prompt(), three);
    press(at({2, 7}));  // a click on nothing clears the selection
    release(at({2, 7}));
    EXPECT_EQ(prompt(), QStringLiteral("Command:"));
    canvas->select_all();
    EXPECT_EQ(prompt(), three);
    // Removing an entity from the document also takes it out of the selection, so the count falls
    // from 3 to 2 without any click.
    doc.remove({third});
    EXPECT_EQ(prompt(), two);
    press(at({2, 0}), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(prompt(), QStringLiteral("1 selected - type a command or pick a tool"));
    // While a tool waits for a selection, the prompt stays the tool's own.
    canvas->clear_selection();
    canvas->set_tool(std::make_shared<RecordingTool>(*canvas, true));
    canvas->select_all();
    EXPECT_EQ(prompt(), QStringLiteral("Probe: Select objects, then press Enter"));
}

TEST_F(MouseTest, GripDragReshapesAsOneUndoStep) {
    canvas->set_selection({line->id});
    const std::size_t undo_before = doc.undo_stack.size();
    // The line's second end is at (4, 0). As the line is selected, its grip there wins over
    // picking the line for a move.
    press(at({4, 0}));
    ASSERT_TRUE(canvas->grip_drag);
    release(at({4, 0}));  // no move: nothing changes
    EXPECT_EQ(doc.undo_stack.size(), undo_before);

    // Created after the drag without movement, so the count below covers the real edit alone.
    Signals sig(*canvas);
    press(at({4, 0}));
    move_to(at({5, 1}));
    release(at({5, 1}));
    EXPECT_EQ(doc.undo_stack.size(), undo_before + 1);
    const auto* moved = doc.entities[0]->as<Line>();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->p1, (Pt{5, 1}));
    // The edit keeps the id, and the selection is a list of ids, so the reshaped line stays
    // selected.
    EXPECT_EQ(doc.entities[0]->id, line->id);
    EXPECT_EQ(sig.selection, 1);
    EXPECT_EQ(canvas->sel, (std::vector<std::string>{line->id}));
}

TEST_F(MouseTest, ToolTakesPressesAndTheRightButtonIsEnter) {
    auto tool = std::make_shared<RecordingTool>(*canvas);
    canvas->set_tool(tool);
    press(at({1, 1}));
    ASSERT_EQ(tool->points.size(), 1u);
    EXPECT_NEAR(tool->points[0].x, 1, 1e-12);
    EXPECT_TRUE(canvas->sel.empty());
    // The right button acts as Enter, which finishes this tool, and the canvas then lets go of it.
    press(at({1, 1}), Qt::RightButton);
    EXPECT_EQ(tool->enters, 1);
    EXPECT_FALSE(canvas->tool);
}

TEST_F(MouseTest, MiddleButtonPansWithoutMovingTheCursorReadout) {
    int readouts = 0;
    // Declared after the counter and so destroyed before it: the connection ends with this object,
    // and the lambda cannot touch a counter that is gone.
    QObject context;
    QObject::connect(canvas.get(), &Canvas::cursorMoved, &context, [&](double, double) { ++readouts; });
    press(QPointF(100, 100), Qt::MiddleButton);
    move_to(QPointF(130, 90));
    // The view's origin follows the mouse pixel for pixel: 100 + 30 = 130 and 500 - 10 = 490.
    EXPECT_EQ(canvas->ox, 130);
    EXPECT_EQ(canvas->oy, 490);
    EXPECT_EQ(readouts, 0);
    release(QPointF(130, 90), Qt::MiddleButton);
    move_to(QPointF(131, 90));
    EXPECT_EQ(readouts, 1);
}

TEST_F(MouseTest, HoverFollowsTheCursorAndLeavingClearsIt) {
    move_to(at({2, 0}));
    EXPECT_EQ(canvas->hover, line);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(canvas.get(), &leave);
    EXPECT_FALSE(canvas->hover);
}

TEST_F(MouseTest, KeysDriveTheWindowAndTheTool) {
    key(Qt::Key_Space);
    EXPECT_EQ(host.repeats, 1);
    canvas->set_selection({line->id});
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(host.transforms.size(), 2u);
    // The Shift nudge is ten times the Ctrl one, 0.625 against 0.0625. World y points up, so Down
    // gives a negative shift.
    EXPECT_DOUBLE_EQ(host.transforms[0].first.e, 0.625);
    EXPECT_DOUBLE_EQ(host.transforms[1].first.f, -0.0625);
    EXPECT_EQ(host.transforms[1].second, "Nudge");
    key(Qt::Key_Delete);
    EXPECT_EQ(host.deletes, 1);
    key(Qt::Key_L, Qt::ShiftModifier, QStringLiteral("L"));
    // Ctrl+C may arrive with a control character or a plain letter as its text; neither may start
    // a command, while Shift+L must.
    key(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    key(Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    EXPECT_EQ(host.commands, (std::vector<QString>{QStringLiteral("L")}));
    key(Qt::Key_Escape);
    EXPECT_TRUE(canvas->sel.empty());

    auto tool = std::make_shared<RecordingTool>(*canvas);
    canvas->set_tool(tool);
    key(Qt::Key_Delete);
    EXPECT_EQ(host.deletes, 1);
    // With a tool active, Space is an Enter for the tool.
    key(Qt::Key_Space);
    EXPECT_EQ(tool->enters, 1);
}

TEST_F(MouseTest, ContextMenuOffersSelectionCommandsOnlyWithASelection) {
    using Entries = std::vector<std::optional<actions::ActionId>>;
    // An empty optional stands for a separator, so !e == separators counts the separators when the
    // flag is true and the real commands when it is false.
    const auto count = [](const Entries& entries, bool separators) {
        return std::count_if(entries.begin(), entries.end(),
                             [&](const std::optional<actions::ActionId>& e) { return !e == separators; });
    };
    Entries entries = canvas->context_menu_entries();
    EXPECT_EQ(count(entries, false), 6);
    EXPECT_EQ(count(entries, true), 2);
    canvas->set_selection({line->id});
    entries = canvas->context_menu_entries();
    // A selection adds 11 commands and 3 separators to the 6 and 2 offered without one, and they
    // come first.
    EXPECT_EQ(count(entries, false), 17);
    EXPECT_EQ(count(entries, true), 5);
    EXPECT_EQ(entries.front(), actions::ActionId::Move);
}

TEST_F(MouseTest, FailingHandlersReportInsteadOfThrowing) {
    struct Failing : RecordingTool {
        using RecordingTool::RecordingTool;
        // Qt does not support exceptions leaving an event handler, so the canvas has to catch this
        // one and turn it into a message, which is logged as well.
        void on_point(Pt) override { throw std::runtime_error("tool broke"); }
    };
    Signals sig(*canvas);
    canvas->set_tool(std::make_shared<Failing>(*canvas));
    EXPECT_NO_THROW(press(at({1, 1})));
    ASSERT_FALSE(sig.messages.empty());
    EXPECT_TRUE(sig.messages.back().contains("tool broke"));
    EXPECT_EQ(host.logged.back(), sig.messages.back());
}

}  // namespace
}  // namespace zorncad::canvas::testing

namespace zorncad::canvas::testing {
namespace {

// Adds no entities of its own, so doc.entities[0] is the first one that a test adds.
class GripEditTest : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        view(50, 100, 500);
        canvas->osnap = false;
    }
};

TEST_F(GripEditTest, FailedGripEditKeepsTheShapeAndSaysWhy) {
    // A polyline grip key that names no vertex cannot be applied.
    const auto poly = add<geom::Poly>(std::vector<Pt>{{0, 0}, {2, 0}, {2, 2}});
    canvas->set_selection({poly->id});
    Signals sig(*canvas);
    // The drag is set by hand, without a press, to give it a key that the three-vertex shape does
    // not have.
    canvas->grip_drag = GripDrag{{0, 0}, poly, "v9", false};
    move_to(canvas->w2s({1, 1}));
    release(canvas->w2s({1, 1}));
    ASSERT_FALSE(sig.messages.empty());
    EXPECT_TRUE(sig.messages.back().startsWith("Grip edit failed: "));
    // Compares pointers: the very same object must still be in the document, not an equal copy.
    EXPECT_EQ(doc.entities[0], poly);
    EXPECT_EQ(sig.selection, 0);
}

TEST_F(GripEditTest, EscapeDuringAGripEditClearsTheSelectionButTheEditGoesOn) {
    const auto line = add<geom::Line>(Pt{0, 0}, Pt{2, 0});
    canvas->set_selection({line->id});
    press(canvas->w2s({2, 0}));
    ASSERT_TRUE(canvas->grip_drag);
    // The grip drag holds its own entity, so emptying the selection does not end it and the
    // release still applies the edit.
    canvas->cancel();
    EXPECT_TRUE(canvas->sel.empty());
    move_to(canvas->w2s({3, 0}));
    release(canvas->w2s({3, 0}));
    EXPECT_EQ(doc.entities[0]->as<geom::Line>()->p1, (Pt{3, 0}));
}

TEST_F(GripEditTest, ShiftOnAGripPicksTheEntityInstead) {
    const auto line = add<geom::Line>(Pt{0, 0}, Pt{2, 0});
    canvas->set_selection({line->id});
    press(canvas->w2s({2, 0}), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(canvas->grip_drag);
    EXPECT_TRUE(canvas->sel.empty());  // shift toggled the line off
}

TEST_F(GripEditTest, SelectionPhaseWindowsAddAndClicksOnNothingKeep) {
    const auto a = add<geom::Line>(Pt{0, 0}, Pt{1, 0});
    const auto b = add<geom::Line>(Pt{0, 3}, Pt{1, 3});
    auto tool = std::make_shared<RecordingTool>(*canvas, true);
    canvas->set_tool(tool);
    ASSERT_TRUE(tool->selecting);
    press(canvas->w2s({0.5, 0}));
    release(canvas->w2s({0.5, 0}));
    EXPECT_EQ(canvas->sel, (std::vector<std::string>{a->id}));
    press(canvas->w2s({5, 5}));
    release(canvas->w2s({5, 5}));
    // Outside a tool a click on nothing clears the selection; while a tool is collecting objects
    // it must keep what was picked so far.
    EXPECT_EQ(canvas->sel, (std::vector<std::string>{a->id}));
    // The box spans y from 2 to 4 and holds only the line at y = 3, which is added to the first.
    // Without a tool, a window without Shift would replace the selection.
    press(canvas->w2s({-1, 4}));
    release(canvas->w2s({2, 2}));
    EXPECT_EQ(canvas->sel, (std::vector<std::string>{a->id, b->id}));
    EXPECT_TRUE(tool->points.empty());
}

TEST_F(GripEditTest, ToolPreviewsArePaintedOnlyOutsideTheSelectionPhase) {
    struct Painting : RecordingTool {
        using RecordingTool::RecordingTool;
        int world = 0, screen = 0;
        void paint(QPainter&) override { ++world; }
        void paint_screen(QPainter&) override { ++screen; }
    };
    auto tool = std::make_shared<Painting>(*canvas, true);
    canvas->set_tool(tool);
    QImage img(canvas->size(), QImage::Format_ARGB32);
    canvas->render(&img);
    EXPECT_EQ(tool->world + tool->screen, 0);
    const auto line = add<geom::Line>(Pt{0, 0}, Pt{1, 0});
    canvas->set_selection({line->id});
    // Enter with something selected ends the selection phase, and from then on each render calls
    // both paint hooks once.
    canvas->enter();
    canvas->render(&img);
    EXPECT_EQ(tool->world, 1);
    EXPECT_EQ(tool->screen, 1);
}

}  // namespace
}  // namespace zorncad::canvas::testing
