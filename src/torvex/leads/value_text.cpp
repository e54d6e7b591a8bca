/*
 * Each function looks at the type a JSON value carries and picks the matching conversion; they
 * share no state and do not call one another.
 */
#include "torvex/leads/value_text.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "base/numbers.h"

namespace torvex::leads {

std::string python_text(const nlohmann::ordered_json& v) {
    switch (v.type()) {
    case nlohmann::ordered_json::value_t::boolean: return v.get<bool>() ? "True" : "False";
    case nlohmann::ordered_json::value_t::null: return "None";
    case nlohmann::ordered_json::value_t::number_integer: return std::to_string(v.get<std::int64_t>());
    case nlohmann::ordered_json::value_t::number_unsigned: return std::to_string(v.get<std::uint64_t>());
    case nlohmann::ordered_json::value_t::number_float: return base::py_repr(v.get<double>());
    case nlohmann::ordered_json::value_t::string: return v.get<std::string>();
    // A list or object is dumped as JSON inside one more pair of brackets, so [1,2] reads as
    // [[1,2]].
    default: return "[" + v.dump() + "]";
    }
}

std::string ascii_lower(std::string text) {
    // Without the cast to unsigned char, a byte above 127 could reach tolower as a negative
    // number, which is undefined.
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

std::optional<double> python_float(const nlohmann::ordered_json& v) {
    // is_number is false for a boolean, so without this branch true would give nothing instead of
    // 1.0.
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return base::try_parse_float(v.get<std::string>());
    return std::nullopt;
}

}  // namespace torvex::leads
