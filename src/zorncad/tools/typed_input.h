#pragma once
// Reading the one-letter sub-commands that tools take from the command line.
#include <string>
#include <string_view>

namespace zorncad::tools {

// The text without surrounding white space, ASCII letters in lower case.
std::string typed_letter(std::string_view s);

}  // namespace zorncad::tools
