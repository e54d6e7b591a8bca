/*
 * Formats amounts with thousands commas and pads texts to columns, building on base::format_fixed
 * for the digits.
 */
#include "zorncad/shop/money_text.h"

#include "base/numbers.h"

namespace zorncad::shop {
namespace {

std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "²" counts once though
    // it takes two bytes.
    for (const unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

std::string grouped_fixed(double x, int decimals) {
    std::string text = base::format_fixed(x, decimals);
    const std::size_t first_digit = text.find_first_of("0123456789");
    if (first_digit == std::string::npos) return text;  // inf, nan
    std::size_t end = text.find('.');
    if (end == std::string::npos) end = text.size();
    // Works leftwards so that an insertion never shifts a position still to come: "-1234567.50"
    // becomes "-1234,567.50", then "-1,234,567.50".
    for (std::size_t at = end; at > first_digit + 3; at -= 3) text.insert(at - 3, 1, ',');
    return text;
}

std::string money_text(double amount) { return "$" + grouped_fixed(amount, 2); }

std::string pad_right(const std::string& text, std::size_t width) {
    const std::size_t n = characters(text);
    return n >= width ? text : text + std::string(width - n, ' ');
}

std::string pad_left(const std::string& text, std::size_t width) {
    const std::size_t n = characters(text);
    return n >= width ? text : std::string(width - n, ' ') + text;
}

}  // namespace zorncad::shop
