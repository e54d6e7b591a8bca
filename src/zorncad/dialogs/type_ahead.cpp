#include "zorncad/dialogs/type_ahead.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace zorncad::dialogs {
namespace {

bool is_key(const QEvent& event) {
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
}

bool is_pointer(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu: return true;
    default: return false;
    }
}

}  // namespace

TypeAhead::TypeAhead(QDialog& dialog) : dialog_(dialog) {
    qApp->installEventFilter(this);
    // What the window system queued while the dialog was being built, taken
    // in now, while the window behind is not yet blocked by the dialog.
    QCoreApplication::processEvents();
}

TypeAhead::~TypeAhead() { qApp->removeEventFilter(this); }

bool TypeAhead::eventFilter(QObject* target, QEvent* event) {
    if (!holding_) return false;
    if (target == &dialog_ && event->type() == QEvent::Show) {
        // Once the dialog has set its own focus field.
        QTimer::singleShot(0, this, [this] { hand_over(); });
        return false;
    }
    const auto* widget = qobject_cast<const QWidget*>(target);
    if (widget == nullptr || widget->window() == &dialog_) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepted: a typed key is text for the dialog, never a command of the window behind.
        event->accept();
        return true;
    }
    if (is_key(*event)) {
        keys_.emplace_back(event->clone());
        return true;
    }
    return is_pointer(*event);
}

void TypeAhead::hand_over() {
    holding_ = false;
    QWidget* field = dialog_.focusWidget() != nullptr ? dialog_.focusWidget() : &dialog_;
    for (const std::unique_ptr<QEvent>& key : keys_) QCoreApplication::sendEvent(field, key.get());
    keys_.clear();
}

}  // namespace zorncad::dialogs
