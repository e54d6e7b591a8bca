#pragma once
// How the dialogs keep their choices in the settings store: booleans as the
// texts "true" and "false", whole numbers read back strictly.
#include <QSettings>
#include <QString>

namespace zorncad::dialogs {

inline QString bool_text(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// On only when the stored text is exactly "true"; `fallback` when the key is absent.
bool stored_flag(const QSettings& settings, const QString& key, bool fallback);

// The stored whole number; `fallback` when the key is absent or does not hold
// a whole number (a damaged setting must not keep a dialog from opening).
int stored_int(const QSettings& settings, const QString& key, int fallback);

}  // namespace zorncad::dialogs
