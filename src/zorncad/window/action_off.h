#pragma once
// An action that is switched off keeps the reason, so that a typed command
// word for it can tell the user why it cannot run now.
#include <QString>

class QAction;

namespace zorncad::window {

void switch_off(QAction& action, const QString& why);
// The reason given when the action was switched off.
QString why_off(const QAction& action);

}  // namespace zorncad::window
