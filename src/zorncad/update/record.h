#pragma once
// The update-info record that every update source gives and the installer
// download reads, and the readings of JSON values that the sources share.
#include <QString>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace zorncad::update {

// "latest", "suite", "url", "sha256", "size", "notes" and, from some sources,
// "mandatory" and "filename", in the order their source writes them.
using UpdateInfo = nlohmann::ordered_json;

// False for absent (null), false, zero, an empty text, list or object.
bool truthy(const nlohmann::ordered_json& value);
// A value as text: a text as it is, a number by its shortest decimal text,
// true/false/null as those words, a list or object as compact JSON.
QString text_of(const nlohmann::ordered_json& value);
// A member's text, or the empty text when `object` lacks it.
QString member_text(const nlohmann::ordered_json& object, const char* key);
// A whole number: 0 for a false value, a number cut toward zero, a text that
// holds a whole decimal number (blanks around allowed). Throws
// std::invalid_argument for anything else.
std::int64_t whole_number(const nlohmann::ordered_json& value);

}  // namespace zorncad::update
