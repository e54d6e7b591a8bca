/*
 * Moves a cursor through text and takes numbers, flags and separators off its front. Reading a
 * number happens in two passes: the grammar is matched by hand to find where the number ends, then
 * just that stretch is converted, and the cursor moves only if both succeed.
 */
#include "svg/number_scan.h"

#include <charconv>
#include <cmath>

namespace svg {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool is_svg_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

void NumberScan::skip_wsp() {
    while (!at_end() && is_svg_space(text_[pos_])) ++pos_;
}

void NumberScan::skip_comma_wsp() {
    skip_wsp();
    if (peek() == ',') {
        ++pos_;
        skip_wsp();
    }
}

// Looks at one character only, so a true answer is no promise: "-x" passes here and then fails in
// number().
bool NumberScan::number_ahead() const {
    const char c = peek();
    return is_digit(c) || c == '-' || c == '+' || c == '.';
}

std::optional<double> NumberScan::number() {
    std::size_t i = pos_;
    const std::size_t n = text_.size();
    bool negative = false;
    if (i < n && (text_[i] == '+' || text_[i] == '-')) {
        negative = text_[i] == '-';
        ++i;
    }
    // The sign stays out of the converted stretch, as std::from_chars rejects a leading plus; it
    // is applied to the result at the end.
    const std::size_t mantissa_begin = i;
    std::size_t digits = 0;
    while (i < n && is_digit(text_[i])) ++i, ++digits;
    if (i < n && text_[i] == '.') {
        ++i;
        while (i < n && is_digit(text_[i])) ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so ".5" and "5." pass while "." and
    // "-" fail.
    if (digits == 0) return std::nullopt;
    // An exponent counts only when digits follow it ("1em" is the number 1 and a unit).
    if (i < n && (text_[i] == 'e' || text_[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (text_[j] == '+' || text_[j] == '-')) ++j;
        if (j < n && is_digit(text_[j])) {
            while (j < n && is_digit(text_[j])) ++j;
            i = j;
        }
    }
    double value = 0.0;
    const char* first = text_.data() + mantissa_begin;
    const char* last = text_.data() + i;
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // Catches values out of range for a double, such as "1e999".
    if (ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
    pos_ = i;
    return negative ? -value : value;
}

std::optional<bool> NumberScan::flag() {
    const char c = peek();
    if (c != '0' && c != '1') return std::nullopt;
    ++pos_;
    return c == '1';
}

std::optional<double> parse_number(std::string_view text) {
    NumberScan scan(text);
    scan.skip_wsp();
    const auto value = scan.number();
    scan.skip_wsp();
    if (!value || !scan.at_end()) return std::nullopt;
    return value;
}

}  // namespace svg
