/*
 * Moves the company block between the settings store and an ordered record. Reading and storing
 * both walk COMPANY_DEFAULT and build names through company_settings_key, so the two directions
 * cover the same entries.
 */
#include "zorncad/shop/company.h"

#include <nlohmann/json.hpp>

namespace zorncad::shop {

QString company_settings_key(const CompanyKey& key) { return QStringLiteral("co_") + QLatin1String(key.key); }

geom::Record read_company(const QSettings& settings) {
    geom::Record co = geom::Record::object();
    for (const CompanyKey& key : COMPANY_DEFAULT) {
        const QString name = company_settings_key(key);
        co[key.key] =
            settings.contains(name) ? settings.value(name).toString().toStdString() : std::string(key.fallback);
    }
    return co;
}

void store_company(QSettings& settings, const geom::Record& values) {
    for (const CompanyKey& key : COMPANY_DEFAULT)
        settings.setValue(company_settings_key(key), QString::fromStdString(company_value(values, key.key)).trimmed());
}

std::string company_value(const geom::Record& co, const char* key) {
    const auto it = co.find(key);
    // A value of another JSON type, such as a number, counts as missing, so the get cannot throw.
    return it != co.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace zorncad::shop
