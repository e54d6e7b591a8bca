#pragma once
// Numbers as the shop's papers write them: thousands commas and fixed decimals,
// and text padded to columns counted in characters (not bytes).
#include <string>

namespace zorncad::shop {

// format(x, ",.nf"): 1234.5 with 2 decimals -> "1,234.50", -1234.5 -> "-1,234.50".
std::string grouped_fixed(double x, int decimals);

// "$" + grouped_fixed(amount, 2): $1,234.50. Each amount is rounded on its own here.
std::string money_text(double amount);

// `text` followed by blanks up to `width` characters; a longer text is kept whole.
std::string pad_right(const std::string& text, std::size_t width);
// Blanks before `text` up to `width` characters; a longer text is kept whole.
std::string pad_left(const std::string& text, std::size_t width);

}  // namespace zorncad::shop
