#pragma once
// UTF-8 one code point at a time. Text from files and peers may be broken:
// malformed sequences read as U+FFFD and never run past the end.
#include <cstddef>
#include <string>
#include <string_view>

namespace base {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Decodes the sequence at text[i] and moves i past it; U+FFFD for a malformed,
// overlong, surrogate or cut-off sequence. i must be below text.size().
char32_t next_code_point(std::string_view text, std::size_t& i);

// Appends the UTF-8 form of cp; a surrogate or a value past U+10FFFF, which
// UTF-8 cannot hold, is appended as U+FFFD.
void append_utf8(std::string& out, char32_t cp);

// The text as Python's repr() of a str shows it, so a message names a value
// on one line: between single quotes, or double quotes when the text holds a
// single quote and no double quote; backslashes, that quote and the
// characters below U+0100 that do not print written as escapes. Malformed
// UTF-8 shows as U+FFFD.
std::string py_str_repr(std::string_view text);

}  // namespace base
