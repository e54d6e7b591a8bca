#pragma once
// Typed reads of a tool's option values. They work from const hooks such as
// prompt(): reading an option writes only the canvas's option store (the
// default on first read), never the tool itself.
#include <string>

#include "zorncad/tools/tool.h"

namespace zorncad::tools {

// The option as a number; 0.0 when it holds no number.
double opt_num(const Tool& t, const std::string& key);
// The option as text; empty when it holds no text.
std::string opt_text(const Tool& t, const std::string& key);
// True only when the option holds the truth value true.
bool opt_bool(const Tool& t, const std::string& key);

}  // namespace zorncad::tools
