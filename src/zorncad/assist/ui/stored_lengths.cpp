/*
 * Reads the check's lengths and plate label from the settings as text, with a default for what is
 * missing or unusable.
 */
#include "zorncad/assist/ui/stored_lengths.h"

#include <cmath>

#include "base/numbers.h"
#include "zorncad/cam/cut_findings.h"

namespace zorncad::assist::ui {

double stored_length(const QSettings& settings, const QString& key, double fallback) {
    if (!settings.contains(key)) return fallback;
    const std::optional<double> value = base::try_parse_float(settings.value(key).toString().trimmed().toStdString());
    return value && std::isfinite(*value) ? *value : fallback;
}

ChosenPlate chosen_plate(const QSettings& settings) {
    const QString fallback = QString::fromLatin1(cam::DEFAULT_THICKNESS_LABEL);
    const QString label = settings.value(QString::fromLatin1(cam::THICKNESS_KEY), fallback).toString().trimmed();
    // The default passed to value() covers only a missing key; a label stored as blanks trims to
    // empty and gets the default here.
    return {(label.isEmpty() ? fallback : label).toStdString(),
            stored_length(settings, QString::fromLatin1(cam::KERF_KEY), cam::DEFAULT_KERF_IN)};
}

}  // namespace zorncad::assist::ui
