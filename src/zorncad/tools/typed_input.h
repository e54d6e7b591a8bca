#pragma once
// Reading what tools take from the command line: one-letter sub-commands and
// plain numbers.
#include <optional>
#include <string>
#include <string_view>

namespace zorncad::tools {

// The text without surrounding white space, ASCII letters in lower case.
std::string typed_letter(std::string_view s);

// Tool::num for sizes: the plain decimal number, or nothing when the text is
// none or too large to be finite (1e999 would make a shape of infinite size).
std::optional<double> typed_number(std::string_view s);

}  // namespace zorncad::tools
