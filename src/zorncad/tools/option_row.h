#pragma once
// One row of a tool's settings. Apart from tool.h, which only names it, so
// that code holding tools needs no JSON library; tools that list their rows
// and forms that show them include this.
#include <string>

#include <nlohmann/json.hpp>

namespace zorncad::tools {

// kind is "len" (inches), "int", "float", "choice", "bool" or "buttons";
// extra holds the choices or the (min, max) pair.
struct OptionRow {
    std::string key;
    std::string label;
    std::string kind;
    nlohmann::json def;
    nlohmann::json extra;
};

}  // namespace zorncad::tools
