// Keyboard handling and the right-click menu.
#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include "zorncad/canvas/canvas.h"

namespace zorncad::canvas {
namespace {

// Shift multiplies the arrow-key nudge by this.
constexpr double SHIFT_NUDGE_FACTOR = 10.0;

// Printable: not empty, and no character of the Other or Separator categories
// apart from the plain space.
bool printable(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar ch : text) {
        // The plain space is itself of the Separator_Space category, so it has to be let through
        // before the switch rejects that category.
        if (ch == QLatin1Char(' ')) continue;
        switch (ch.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph: return false;
        default: break;
        }
    }
    return true;
}

}  // namespace

void Canvas::keyPressEvent(QKeyEvent* ev) {
    guarded("key", [&] { key_press(ev); });
}

// The order of the tests matters: each key goes to the first branch that matches and returns
// there, and only what none of them claims reaches the base class.
void Canvas::key_press(QKeyEvent* ev) {
    const int key = ev->key();
    if (key == Qt::Key_Escape) {
        cancel();
        return;
    }
    // Space counts as Enter. It is tested before the printable text below, which would otherwise
    // send it to the command line.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        if (tool) enter();
        else if (host_ != nullptr) host_->repeat_last();
        return;
    }
    if (key == Qt::Key_Delete && !tool) {
        if (host_ != nullptr) host_->delete_selection();
        return;
    }
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Without a selection, or while a tool runs, an arrow key falls through; it carries no text,
    // so it ends at the base class.
    if (arrow && !sel.empty() && !tool) {
        nudge(key, ev->modifiers().testFlag(Qt::ShiftModifier));
        return;
    }
    const Qt::KeyboardModifiers mods = ev->modifiers();
    // Shift is allowed, since capitals and signs such as "@" need it; Ctrl and Alt combinations
    // are left to the base class.
    if (printable(ev->text()) && !mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier)) {
        // The typed text goes along with the focus, so the first character of a command is not
        // lost.
        if (host_ != nullptr) host_->focus_command(ev->text());
        return;
    }
    QWidget::keyPressEvent(ev);
}

void Canvas::nudge(int key, bool shift) {
    if (host_ == nullptr) return;
    const double d = host_->nudge_step() * (shift ? SHIFT_NUDGE_FACTOR : 1.0);
    double dx = 0.0, dy = 0.0;
    if (key == Qt::Key_Left) dx = -d;
    if (key == Qt::Key_Right) dx = d;
    if (key == Qt::Key_Up) dy = d;
    if (key == Qt::Key_Down) dy = -d;
    host_->transform_selection(geom::Affine::translate(dx, dy), QStringLiteral("Nudge"));
}

// An empty entry stands for a separator. The selection's commands end with one, which divides them
// from the entries that are always there.
std::vector<std::optional<actions::ActionId>> Canvas::context_menu_entries() const {
    using actions::ActionId;
    constexpr std::nullopt_t separator = std::nullopt;
    std::vector<std::optional<ActionId>> entries;
    if (!sel.empty())
        entries = {ActionId::Move,   ActionId::Copy, ActionId::Rotate,  ActionId::Scale, ActionId::Mirror,
                   ActionId::Offset, separator,      ActionId::Explode, ActionId::Join,  ActionId::Weld,
                   ActionId::Array,  separator,      ActionId::Delete,  separator};
    const std::vector<std::optional<ActionId>> always = {
        ActionId::RepeatLast,  ActionId::Undo,      ActionId::Redo, separator,
        ActionId::ZoomExtents, ActionId::ZoomSheet, separator,      ActionId::SelectAll};
    entries.insert(entries.end(), always.begin(), always.end());
    return entries;
}

// An action the host does not have is left out; without a host only separators are added.
void Canvas::context_menu(QPoint gpos) {
    QMenu menu(this);
    for (const std::optional<actions::ActionId> entry : context_menu_entries()) {
        if (!entry) {
            menu.addSeparator();
        } else if (QAction* action = host_ != nullptr ? host_->action(*entry) : nullptr) {
            menu.addAction(action);
        }
    }
    // Blocks until the menu closes. The menu does not own the actions added to it, so they outlive
    // it.
    menu.exec(gpos);
}

}  // namespace zorncad::canvas
