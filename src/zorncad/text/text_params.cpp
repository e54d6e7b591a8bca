#include "zorncad/text/text_params.h"

#include "base/errors.h"
#include "base/numbers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>

namespace zorncad::text {

namespace {

std::string key_name(std::string_view key) { return "'" + std::string(key) + "'"; }

bool is_set(const TextParams& value) {
    switch (value.type()) {
    case TextParams::value_t::null: return false;
    case TextParams::value_t::boolean: return value.get<bool>();
    case TextParams::value_t::string: return !value.get_ref<const std::string&>().empty();
    case TextParams::value_t::number_integer: return value.get<std::int64_t>() != 0;
    case TextParams::value_t::number_unsigned: return value.get<std::uint64_t>() != 0;
    case TextParams::value_t::number_float: return value.get<double>() != 0.0;
    default: return !value.empty();
    }
}

std::optional<double> as_real(const TextParams& value) {
    switch (value.type()) {
    case TextParams::value_t::boolean: return value.get<bool>() ? 1.0 : 0.0;
    case TextParams::value_t::number_integer:
    case TextParams::value_t::number_unsigned:
    case TextParams::value_t::number_float: return value.get<double>();
    case TextParams::value_t::string: return base::try_parse_float(value.get_ref<const std::string&>());
    default: return std::nullopt;
    }
}

}  // namespace

const TextParams* param_value(const TextParams& params, std::string_view key) {
    if (!params.is_object()) return nullptr;
    const auto found = params.find(key);
    return found == params.end() ? nullptr : &*found;
}

std::string param_text(const TextParams& value) {
    switch (value.type()) {
    case TextParams::value_t::null: return "None";
    case TextParams::value_t::boolean: return value.get<bool>() ? "True" : "False";
    case TextParams::value_t::string: return value.get<std::string>();
    case TextParams::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
    case TextParams::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
    case TextParams::value_t::number_float: return base::py_repr(value.get<double>());
    default: return value.dump();
    }
}

std::string param_text_or(const TextParams& params, std::string_view key, std::string_view fallback) {
    const TextParams* value = param_value(params, key);
    if (value == nullptr || !is_set(*value)) return std::string(fallback);
    return param_text(*value);
}

double param_real(const TextParams& params, std::string_view key, double fallback) {
    const TextParams* value = param_value(params, key);
    if (value == nullptr) return fallback;
    const std::optional<double> real = as_real(*value);
    if (!real) {
        throw base::ValueError("Text parameter " + key_name(key) + " is not a number: " + value->dump());
    }
    if (!std::isfinite(*real)) {
        throw base::ValueError("Text parameter " + key_name(key) + " must be a finite number: " + value->dump());
    }
    return *real;
}

bool param_flag(const TextParams& params, std::string_view key, bool fallback) {
    const TextParams* value = param_value(params, key);
    return value == nullptr ? fallback : is_set(*value);
}

std::string params_cache_key(const TextParams& params) {
    if (!params.is_object()) throw base::ValueError("Text parameters must be a mapping.");
    std::vector<std::pair<std::string_view, const TextParams*>> pairs;
    pairs.reserve(params.size());
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (it->is_structured()) {
            throw base::ValueError("Text parameter " + key_name(it.key()) +
                                   " must be text, a number or true/false, not " + it->type_name() + ".");
        }
        pairs.emplace_back(it.key(), &*it);
    }
    // Byte order of UTF-8 names is their code-point order.
    std::sort(pairs.begin(), pairs.end());
    std::string key;
    for (const auto& [name, value] : pairs) {
        key += std::to_string(name.size());
        key += ':';
        key += name;
        // A type tag keeps 1, 1.0, true and "1" apart.
        switch (value->type()) {
        case TextParams::value_t::string: key += 's'; break;
        case TextParams::value_t::number_float: key += 'f'; break;
        case TextParams::value_t::boolean: key += 'b'; break;
        case TextParams::value_t::null: key += 'n'; break;
        default: key += 'i'; break;
        }
        const std::string text = param_text(*value);
        key += std::to_string(text.size());
        key += ':';
        key += text;
    }
    return key;
}

}  // namespace zorncad::text
