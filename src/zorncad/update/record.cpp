/*
 * Reads loosely typed JSON values as a truth value, a text or a whole number, with the truth rules
 * and spellings of Python. The feed's signed message is built from text_of() and whole_number(),
 * so a change in their results also changes which signatures verify.
 */
#include "zorncad/update/record.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "base/json_text.h"
#include "base/numbers.h"

namespace zorncad::update {

bool truthy(const nlohmann::ordered_json& value) {
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::null: return false;
    case nlohmann::ordered_json::value_t::boolean: return value.get<bool>();
    case nlohmann::ordered_json::value_t::number_integer: return value.get<std::int64_t>() != 0;
    case nlohmann::ordered_json::value_t::number_unsigned: return value.get<std::uint64_t>() != 0;
    case nlohmann::ordered_json::value_t::number_float: return value.get<double>() != 0.0;
    case nlohmann::ordered_json::value_t::string: return !value.get_ref<const std::string&>().empty();
    case nlohmann::ordered_json::value_t::array:
    case nlohmann::ordered_json::value_t::object: return !value.empty();
    default: return true;
    }
}

QString text_of(const nlohmann::ordered_json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    if (value.is_number_float()) return QString::fromStdString(base::py_repr(value.get<double>()));
    // Capitalised as in Python, unlike JSON's "true" and "false".
    if (value.is_boolean()) return value.get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
    if (value.is_null()) return QStringLiteral("None");
    return QString::fromStdString(base::json_dumps_compact(value));
}

QString member_text(const nlohmann::ordered_json& object, const char* key) {
    // A member that is present but null gives "None", not the empty text; callers that care test
    // truthy() first.
    const auto it = object.find(key);
    return it == object.end() ? QString() : text_of(*it);
}

std::int64_t whole_number(const nlohmann::ordered_json& value) {
    // Comes first so that null, false and the empty text give 0 instead of throwing below.
    if (!truthy(value)) return 0;
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double x = std::trunc(value.get<double>());
        // The limit lies below 2^63 (about 9.22e18), so the cast can't overflow; infinities and
        // NaN are refused too. 2.9 gives 2 and -2.9 gives -2.
        if (!std::isfinite(x) || std::fabs(x) > 9.0e18) throw std::invalid_argument("Size is not a whole number.");
        return static_cast<std::int64_t>(x);
    }
    if (value.is_string()) {
        // A text that doesn't parse falls through to the throw at the end.
        if (const auto n = base::try_parse_int(value.get<std::string>())) return *n;
    }
    throw std::invalid_argument("Size is not a whole number: " + base::json_dumps_compact(value));
}

}  // namespace zorncad::update
