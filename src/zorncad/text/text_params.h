#pragma once
// Reading the text parameter mapping (the "params" of a text: words, font and
// layout). Values arrive from drawings, so each is read as leniently as its
// meaning allows and anything unusable is refused with a ValueError naming
// the key.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zorncad::text {

using TextParams = nlohmann::ordered_json;

// The value under `key`, or nullptr when absent (or when `params` is not a mapping).
const TextParams* param_value(const TextParams& params, std::string_view key);

// A value in its text form: text as is, numbers as Python writes them,
// true/false as "True"/"False", null as "None".
std::string param_text(const TextParams& value);

// The text form of `key` when its value is set (not empty, zero, false or
// null), else `fallback`.
std::string param_text_or(const TextParams& params, std::string_view key, std::string_view fallback);

// `key` as a real number (a number, a flag as 1 or 0, or a text holding a
// number), `fallback` when absent. ValueError when it is anything else or not
// finite.
double param_real(const TextParams& params, std::string_view key, double fallback);

// `key` as a flag: set unless empty, zero, false or null; `fallback` when absent.
bool param_flag(const TextParams& params, std::string_view key, bool fallback);

// The identity of a parameter set for caching: its (name, value) pairs in name
// order, values kept exactly (1 and 1.0 differ, as their text forms do).
// ValueError when `params` is not a mapping or holds a list or a mapping.
std::string params_cache_key(const TextParams& params);

}  // namespace zorncad::text
