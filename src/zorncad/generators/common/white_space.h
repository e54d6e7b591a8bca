#pragma once
// White space in the sign makers' texts (UTF-8), by Unicode's rule: what
// counts as blank, trimming, splitting into words and into characters.
#include <string>
#include <string_view>
#include <vector>

namespace zorncad::generators::common {

// True when the text holds nothing but white space (or nothing).
bool is_blank(std::string_view text);

// The text without white space at either end.
std::string strip(std::string_view text);

// The runs of non-white-space characters, in order.
std::vector<std::string> split_words(std::string_view text);

// Every character (code point) that is not white space, each as its own text.
std::vector<std::string> visible_characters(std::string_view text);

}  // namespace zorncad::generators::common
