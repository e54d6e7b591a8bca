#pragma once
// A cursor over SVG attribute text: numbers in the SVG grammar (".5", "-1e3",
// "1.5.5" as two numbers), single-digit arc flags and comma-whitespace separators.
// Numbers are parsed locale-free with std::from_chars.
#include <optional>
#include <string_view>

namespace svg {

class NumberScan {
public:
    explicit NumberScan(std::string_view text) : text_(text) {}

    // Skips white space, then at most one comma and the white space after it.
    void skip_comma_wsp();
    void skip_wsp();
    bool at_end() const { return pos_ >= text_.size(); }
    char peek() const { return at_end() ? '\0' : text_[pos_]; }
    void advance() { ++pos_; }
    std::size_t pos() const { return pos_; }

    // True when a number could start at the cursor (sign, digit or point).
    bool number_ahead() const;
    // Reads one finite number at the cursor; nothing (cursor unchanged) when none is there.
    std::optional<double> number();
    // Reads one arc flag: the single character 0 or 1.
    std::optional<bool> flag();

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool is_svg_space(char c);

// The whole text as one number with optional surrounding white space.
std::optional<double> parse_number(std::string_view text);

}  // namespace svg
