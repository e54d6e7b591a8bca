/*
 * Stores the reason in a dynamic property of the QAction itself, so it lives exactly as long as
 * the action.
 */
#include "zorncad/window/action_off.h"

#include <QAction>

namespace zorncad::window {

namespace {

const char* const WHY_OFF = "whyOff";

}  // namespace

void switch_off(QAction& action, const QString& why) {
    action.setProperty(WHY_OFF, why);
    action.setEnabled(false);
}

QString why_off(const QAction& action) {
    const QString why = action.property(WHY_OFF).toString();
    // Also covers an action disabled without switch_off.
    return why.isEmpty() ? QStringLiteral("it is switched off") : why;
}

}  // namespace zorncad::window
