#include "zorncad/assist/ui/stored_lengths.h"

#include <cmath>

#include "base/numbers.h"

namespace zorncad::assist::ui {

double stored_length(const QSettings& settings, const QString& key, double fallback) {
    if (!settings.contains(key)) return fallback;
    const std::optional<double> value = base::try_parse_float(settings.value(key).toString().trimmed().toStdString());
    return value && std::isfinite(*value) ? *value : fallback;
}

}  // namespace zorncad::assist::ui
