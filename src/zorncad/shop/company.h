#pragma once
// The shop's company block: name, street line, city line, phone and e-mail,
// printed at the head of quotes, work orders and catalog sheets. It lives only
// in the settings store, each value under "co_" followed by its key.
#include <QSettings>
#include <array>
#include <string>

#include "geom/entities/entity_record_fields.h"

namespace zorncad::shop {

struct CompanyKey {
    const char* key;    // record key
    const char* label;  // the editor's row label
    const char* fallback;
};

// The five keys in the order every company block keeps them; all default empty.
inline constexpr std::array<CompanyKey, 5> COMPANY_DEFAULT{{
    {"name", "Company", ""},
    {"addr1", "Address", ""},
    {"addr2", "City, State ZIP", ""},
    {"phone", "Phone", ""},
    {"email", "Email", ""},
}};

// "co_" + key.
QString company_settings_key(const CompanyKey& key);

// A fresh record of the five keys in order: the stored text when the store
// holds the key (an empty text included), else the default. Nothing is cached.
geom::Record read_company(const QSettings& settings);

// Stores every key of COMPANY_DEFAULT, changed or not, from `values` with
// leading and trailing white space removed; a key missing from `values`
// stores an empty text.
void store_company(QSettings& settings, const geom::Record& values);

// The value of `key` in a company record; an empty text when it is missing.
std::string company_value(const geom::Record& co, const char* key);

}  // namespace zorncad::shop
