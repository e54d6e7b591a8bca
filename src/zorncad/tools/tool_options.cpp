/*
 * Reads options through Tool::opt and turns a value of the wrong type into a neutral result
 * instead of letting the JSON conversion throw.
 */
#include <nlohmann/json.hpp>

#include "zorncad/tools/tool_options.h"

#include "zorncad/tools/option_row.h"

namespace zorncad::tools {

namespace {
nlohmann::json read(const Tool& t, const std::string& key) { return const_cast<Tool&>(t).opt(key); }
}  // namespace

double opt_num(const Tool& t, const std::string& key) {
    const nlohmann::json v = read(t, key);
    return v.is_number() ? v.get<double>() : 0.0;
}

std::string opt_text(const Tool& t, const std::string& key) {
    const nlohmann::json v = read(t, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

// Compares type as well as value, so 1, "true" and null all give false.
bool opt_bool(const Tool& t, const std::string& key) { return read(t, key) == true; }

}  // namespace zorncad::tools
