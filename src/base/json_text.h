#pragma once
// JSON text as Python's json module writes and reads it, for files and peers that
// depend on the exact form: ", " and ": " separators, every character outside space
// to tilde escaped (lower-case \uXXXX, surrogate pairs beyond U+FFFF), numbers as
// repr() writes them, and the bare words NaN, Infinity and -Infinity.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/json_tree.h"

namespace base {

// json.dumps(value) with Python's defaults. Members keep their order.
std::string json_dumps(const nlohmann::ordered_json& value);
// The same with the separators "," and ":" and no blanks.
std::string json_dumps_compact(const nlohmann::ordered_json& value);

// json.dumps(value, indent=indent): one member or item a line, `indent` blanks
// a nesting level, "," at the line ends, ": " after keys; no line end after the last.
std::string json_dumps_indented(const nlohmann::ordered_json& value, int indent);

// json.loads(text): strict JSON plus NaN, Infinity and -Infinity. The text must be
// UTF-8; a byte-order mark, control characters inside strings, trailing data and
// nesting deeper than 512 levels are refused. A repeated key keeps its first place
// and its last value. Throws ValueError ("Invalid JSON: ... at line L column C."),
// JsonTooLarge when the value would hold more than `budget` bytes.
nlohmann::ordered_json json_loads(std::string_view text, std::size_t budget = JSON_TREE_BUDGET);

}  // namespace base
