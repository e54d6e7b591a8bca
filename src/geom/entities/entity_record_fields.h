#pragma once
// Strict readers of the values inside one entity record. Records come from
// files, the clipboard and the online library, so every value is checked:
// a missing required key is a KeyError, a value of the wrong type or a
// number that is not finite is a ValueError, each naming the key.
// Only the JSON type's name comes with this header: code that reads or builds
// records includes nlohmann/json.hpp itself.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/pt.h"

namespace zorncad::geom {

using Record = nlohmann::ordered_json;

// The value of a required key; KeyError naming the key when it is absent.
const Record& record_required(const Record& d, std::string_view key);

// A finite number (integers included, booleans not).
double record_number(const Record& d, std::string_view key);
// A finite number, or `fallback` when the key is absent.
double record_number_or(const Record& d, std::string_view key, double fallback);

// A point: a list of at least two finite numbers, of which the first two are used.
base::Pt record_point(const Record& d, std::string_view key);

// A list of points, each as record_point reads one.
std::vector<base::Pt> record_points(const Record& d, std::string_view key);

// A list of finite numbers; nothing when the key is absent or null.
std::optional<std::vector<double>> record_numbers_or_null(const Record& d, std::string_view key);

// Text, or `fallback` when the key is absent.
std::string record_text_or(const Record& d, std::string_view key, std::string_view fallback);
// Required text.
std::string record_text(const Record& d, std::string_view key);

// A flag (boolean, or a number read as true when not zero), or `fallback` when absent.
bool record_flag_or(const Record& d, std::string_view key, bool fallback);

// A finite number held in a nested value read from the key `key`.
double number_value(const Record& v, std::string_view key);
// A point held in a nested value read from the key `key`.
base::Pt point_value(const Record& v, std::string_view key);

// Writes a point as a two-number list.
Record point_record(base::Pt p);

}  // namespace zorncad::geom
