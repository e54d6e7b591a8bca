/*
 * Trims white space and lowers ASCII letters, so " Close " becomes "close" and blank text becomes
 * empty.
 */
#include "zorncad/tools/typed_input.h"

namespace zorncad::tools {

std::string typed_letter(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(blanks);
    std::string out(s.substr(first, last - first + 1));
    // Bytes outside A to Z pass unchanged, whatever the locale.
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

}  // namespace zorncad::tools
