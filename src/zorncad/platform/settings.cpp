#include "zorncad/platform/settings.h"

#include <limits>

#include "base/errors.h"
#include "base/numbers.h"

namespace zorncad::platform {

Settings::Settings() : QSettings(QStringLiteral("Halvane"), QStringLiteral("Mendrel")) {}

bool stored_flag(const QSettings& settings, const QString& key, bool fallback) {
    return settings.value(key, bool_text(fallback)).toString() == QStringLiteral("true");
}

int stored_int(const QSettings& settings, const QString& key, int fallback) {
    const QVariant stored = settings.value(key);
    if (!stored.isValid()) return fallback;
    const auto value = base::try_parse_int(stored.toString().toStdString());
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(*value);
}

double stored_number(const QSettings& settings, const QString& key, double fallback) {
    const QVariant v = settings.value(key);
    if (!v.isValid()) return fallback;
    const std::string text = v.toString().trimmed().toStdString();
    if (const std::optional<double> d = base::try_parse_float(text)) return *d;
    throw base::ValueError("Setting '" + key.toStdString() + "' is not a number: '" + text + "'");
}

double kerf_width(const QSettings& settings) { return stored_number(settings, QStringLiteral("kerf"), KERF_DEFAULT); }

void set_kerf_width(QSettings& settings, double inches) { settings.setValue(QStringLiteral("kerf"), inches); }

std::string new_drawing_units(const QSettings& settings) {
    return settings.value(QStringLiteral("units"), QStringLiteral("in")).toString().toStdString();
}

QString export_units(const QSettings& settings, const std::string& drawing_units) {
    return settings.value(QStringLiteral("exp_units"), QString::fromStdString(drawing_units)).toString();
}

QString export_version(const QSettings& settings) {
    return settings.value(QStringLiteral("exp_ver"), QStringLiteral("R2000")).toString();
}

bool export_cut_sides(const QSettings& settings) { return stored_flag(settings, QStringLiteral("exp_sides"), true); }

}  // namespace zorncad::platform
