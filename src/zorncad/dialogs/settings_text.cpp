/*
 * Reads dialog choices back from the settings store, falling back when a value cannot be used.
 */
#include "zorncad/dialogs/settings_text.h"

#include <limits>

#include "base/numbers.h"

namespace zorncad::dialogs {

bool stored_flag(const QSettings& settings, const QString& key, bool fallback) {
    // A present text other than "true", such as "1", reads as off even when fallback is true.
    return settings.value(key, bool_text(fallback)).toString() == QStringLiteral("true");
}

int stored_int(const QSettings& settings, const QString& key, int fallback) {
    const QVariant stored = settings.value(key);
    if (!stored.isValid()) return fallback;
    const auto value = base::try_parse_int(stored.toString().toStdString());
    // 3000000000 gives the fallback instead of being narrowed by the cast.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(*value);
}

}  // namespace zorncad::dialogs
