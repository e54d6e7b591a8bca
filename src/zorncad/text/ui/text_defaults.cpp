#include "zorncad/text/ui/text_defaults.h"

#include <QSettings>
#include <array>
#include <nlohmann/json.hpp>

#include "zorncad/platform/settings.h"
#include "zorncad/text/text_params.h"

namespace zorncad::text::ui {
namespace {

constexpr std::array<const char*, 2> NAMES{"family", "style"};
constexpr std::array<const char*, 4> NUMBERS{"height", "spacing", "line_spacing", "bridge_width"};

QString key_of(const char* name) { return QStringLiteral("text_") + QLatin1String(name); }

}  // namespace

geom::Record settings_text_defaults(const QSettings& settings) {
    geom::Record out = geom::Record::object();
    for (const char* name : NAMES) {
        const QString value = settings.value(key_of(name)).toString();
        if (!value.isEmpty()) out[name] = value.toStdString();
    }
    for (const char* name : NUMBERS)
        if (const std::optional<double> v = platform::stored_real(settings, key_of(name))) out[name] = *v;
    return out;
}

void remember_text_defaults(QSettings& settings, const geom::Record& params) {
    for (const char* name : NAMES) {
        const text::TextParams* value = text::param_value(params, name);
        settings.setValue(key_of(name), QString::fromStdString(value ? text::param_text(*value) : std::string()));
    }
    for (const char* name : NUMBERS) {
        const text::TextParams* value = text::param_value(params, name);
        if (value && value->is_number()) settings.setValue(key_of(name), value->get<double>());
    }
}

}  // namespace zorncad::text::ui
