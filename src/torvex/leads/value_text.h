#pragma once
// How loosely typed JSON values read as text and numbers in stored settings,
// overrides and chat replies, the way the program has always read them.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace torvex::leads {

// The text form of a value: "True"/"False", "None", whole numbers in digits,
// other numbers in their shortest round-trip form ("1.0"), text as it is, and
// a bracketed form for lists and objects.
std::string python_text(const nlohmann::ordered_json& v);

// ASCII letters lower-cased; other bytes kept.
std::string ascii_lower(std::string text);

// A value as a float: numbers as they are, booleans 1.0/0.0, text read as a
// decimal number with optional blanks (inf and nan accepted); nothing for
// anything else.
std::optional<double> python_float(const nlohmann::ordered_json& v);

}  // namespace torvex::leads
