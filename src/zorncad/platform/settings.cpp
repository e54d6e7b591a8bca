/*
 * Reads typed values out of a QSettings store by turning each entry into text and judging that
 * text. Two policies exist for damaged numbers: stored_number throws, while stored_int,
 * stored_real and stored_float give way to a default or to nothing. The dialog readers and setters
 * work in pairs that share key texts, so a key changed in one must change in the other.
 */
#include "zorncad/platform/settings.h"

#include <QColor>
#include <cmath>
#include <limits>

#include "base/errors.h"
#include "base/numbers.h"

namespace zorncad::platform {

Settings::Settings() : QSettings(QStringLiteral("Halvane"), QStringLiteral("Mendrel")) {}

bool stored_flag(const QSettings& settings, const QString& key, bool fallback) {
    // The fallback passes through bool_text too, so one comparison serves both cases. A stored "1"
    // or "True" reads as off, even when the fallback is on.
    return settings.value(key, bool_text(fallback)).toString() == QStringLiteral("true");
}

int stored_int(const QSettings& settings, const QString& key, int fallback) {
    const QVariant stored = settings.value(key);
    if (!stored.isValid()) return fallback;
    const auto value = base::try_parse_int(stored.toString().toStdString());
    // Checked before the cast, so 3000000000 gives the fallback instead of a wrapped number.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(*value);
}

double stored_number(const QSettings& settings, const QString& key, double fallback) {
    const QVariant v = settings.value(key);
    if (!v.isValid()) return fallback;
    const std::string text = v.toString().trimmed().toStdString();
    if (const std::optional<double> d = base::try_parse_float(text)) return *d;
    // Only an absent key earns the fallback; an entry that is present but empty or unreadable ends
    // here.
    throw base::ValueError("Setting '" + key.toStdString() + "' is not a number: '" + text + "'");
}

std::optional<double> stored_real(const QSettings& settings, const QString& key) {
    const QVariant v = settings.value(key);
    if (!v.isValid()) return std::nullopt;
    const std::optional<double> d = base::try_parse_float(v.toString().trimmed().toStdString());
    // A text such as "nan" may parse as a float, so parsing alone is not enough to keep it out of
    // a dialog field.
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
}

double stored_float(const QSettings& settings, const QString& key, double fallback) {
    return stored_real(settings, key).value_or(fallback);
}

QString cut_side_colour(const QSettings& settings, const CutSideColour& side) {
    const QString text = settings.value(QLatin1String(side.key)).toString();
    // An absent key gives an empty text, which is no colour name and so selects the fallback.
    // Named colours such as "red" are valid and come back as stored, so callers cannot count on
    // the "#rrggbb" form.
    return QColor::isValidColorName(text) ? text : QLatin1String(side.fallback);
}

TileChoices tile_choices(const QSettings& settings) {
    const TileChoices d;
    const auto number = [&](const char* key, double fallback) {
        return stored_float(settings, QLatin1String(key), fallback);
    };
    // Filled by position: the order must follow the fields of TileChoices. Most are doubles, so
    // two swapped lines would still compile.
    return {number("tl_w", d.max_w),
            number("tl_h", d.max_h),
            stored_flag(settings, QStringLiteral("tl_sp"), d.splice),
            number("tl_sw", d.splice_w),
            number("tl_bd", d.bolt_d),
            number("tl_bs", d.bolt_space),
            number("tl_gap", d.gap)};
}

void set_tile_choices(QSettings& settings, const TileChoices& c) {
    settings.setValue(QStringLiteral("tl_w"), c.max_w);
    settings.setValue(QStringLiteral("tl_h"), c.max_h);
    settings.setValue(QStringLiteral("tl_sp"), bool_text(c.splice));
    settings.setValue(QStringLiteral("tl_sw"), c.splice_w);
    settings.setValue(QStringLiteral("tl_bd"), c.bolt_d);
    settings.setValue(QStringLiteral("tl_bs"), c.bolt_space);
    settings.setValue(QStringLiteral("tl_gap"), c.gap);
}

HoleSizeChoices hole_size_choices(const QSettings& settings) {
    const HoleSizeChoices d;
    // The size is returned as stored, without parsing; an entry that is present but empty stays
    // empty and does not become "1/2".
    return {settings.value(QStringLiteral("hs_size"), d.size).toString(),
            stored_int(settings, QStringLiteral("hs_mode"), d.mode),
            stored_float(settings, QStringLiteral("hs_corr"), d.corr)};
}

void set_hole_size_choices(QSettings& settings, const HoleSizeChoices& c) {
    settings.setValue(QStringLiteral("hs_size"), c.size);
    settings.setValue(QStringLiteral("hs_mode"), c.mode);
    settings.setValue(QStringLiteral("hs_corr"), c.corr);
}

// Uses the throwing reader: a damaged "kerf" stops the caller with a ValueError instead of quietly
// cutting with 0.06.
double kerf_width(const QSettings& settings) { return stored_number(settings, QStringLiteral("kerf"), KERF_DEFAULT); }

void set_kerf_width(QSettings& settings, double inches) { settings.setValue(QStringLiteral("kerf"), inches); }

std::string new_drawing_units(const QSettings& settings) {
    return settings.value(QStringLiteral("units"), QStringLiteral("in")).toString().toStdString();
}

QString export_units(const QSettings& settings, const std::string& drawing_units) {
    // With no stored choice a drawing in "mm" exports as "mm"; once a unit is stored, it wins over
    // the drawing's own.
    return settings.value(QStringLiteral("exp_units"), QString::fromStdString(drawing_units)).toString();
}

QString export_version(const QSettings& settings) {
    return settings.value(QStringLiteral("exp_ver"), QStringLiteral("R2000")).toString();
}

bool export_cut_sides(const QSettings& settings) { return stored_flag(settings, QStringLiteral("exp_sides"), true); }

}  // namespace zorncad::platform
