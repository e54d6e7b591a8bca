#include "torvex/rules/cut_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "dxf/document.h"

namespace torvex::rules {
namespace {

// What Python's str.strip() and str.split() take for blanks, within ASCII.
constexpr std::string_view BLANKS = " \t\n\r\v\f\x1c\x1d\x1e\x1f";

std::string_view strip(std::string_view s) {
    const std::size_t first = s.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(BLANKS) - first + 1);
}

std::vector<std::string_view> words_of(std::string_view s) {
    std::vector<std::string_view> words;
    for (std::size_t at = s.find_first_not_of(BLANKS); at != std::string_view::npos;
         at = s.find_first_not_of(BLANKS, at)) {
        const std::size_t end = std::min(s.find_first_of(BLANKS, at), s.size());
        words.push_back(s.substr(at, end - at));
        at = end;
    }
    return words;
}

// s with every `from` replaced by `to`, left to right.
std::string replaced(std::string_view s, std::string_view from, std::string_view to = {}) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t hit = s.find(from); hit != std::string_view::npos; hit = s.find(from, at)) {
        out.append(s.substr(at, hit - at)).append(to);
        at = hit + from.size();
    }
    return out.append(s.substr(at));
}

bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whole numbers up to 2^53 are exact in a double.
constexpr std::uint64_t EXACT_LIMIT = std::uint64_t{1} << 53;

// The digits as a whole number, when it is exact in a double.
std::optional<std::uint64_t> exact_whole(std::string_view digits) {
    std::uint64_t value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > EXACT_LIMIT) return std::nullopt;
    }
    return value;
}

double nearest_double(std::string_view digits) {
    double value = 0.0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// whole + num / den from digit strings: the nearest double when the exact
// numerator and denominator fit in 53 bits, else within a few units of it.
// Nothing for a text that is not digits or a zero denominator.
std::optional<double> mixed_value(std::string_view whole, std::string_view num, std::string_view den) {
    if (!all_digits(whole) || !all_digits(num) || !all_digits(den)) return std::nullopt;
    const auto w = exact_whole(whole), p = exact_whole(num), q = exact_whole(den);
    if (q && *q == 0) return std::nullopt;
    if (w && p && q && *w <= (EXACT_LIMIT - *p) / *q)
        return static_cast<double>(*w * *q + *p) / static_cast<double>(*q);
    const double divisor = nearest_double(den);
    if (divisor == 0.0) return std::nullopt;
    return nearest_double(whole) + nearest_double(num) / divisor;
}

// A leading sign taken off `text`; true when it was a minus.
bool take_sign(std::string_view& text) {
    if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
    const bool negative = text.front() == '-';
    text.remove_prefix(1);
    return negative;
}

// "[sign]P/Q", "[sign]W-P/Q" or a plain decimal ("0.25", ".25", "1E-1").
std::optional<double> number_value(std::string_view text) {
    std::string_view body = text;
    const bool negative = take_sign(body);
    const std::size_t slash = body.find('/');
    if (slash == std::string_view::npos) return base::try_parse_decimal(text);
    const std::size_t hyphen = body.substr(0, slash).find('-');
    const std::string_view whole = hyphen == std::string_view::npos ? std::string_view("0") : body.substr(0, hyphen);
    const std::string_view num =
        hyphen == std::string_view::npos ? body.substr(0, slash) : body.substr(hyphen + 1, slash - hyphen - 1);
    const std::optional<double> value = mixed_value(whole, num, body.substr(slash + 1));
    if (!value) return std::nullopt;
    return negative ? -*value : *value;
}

// "[sign]W" and "P/Q" given as two words.
std::optional<double> two_word_value(std::string_view whole, std::string_view fraction) {
    const bool negative = take_sign(whole);
    const std::size_t slash = fraction.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::optional<double> value = mixed_value(whole, fraction.substr(0, slash), fraction.substr(slash + 1));
    if (!value) return std::nullopt;
    return negative ? -*value : *value;
}

bool begins_like_number(std::string_view word) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return digit(word[0]) || (word[0] == '.' && word.size() > 1 && digit(word[1]));
}

double derived(double value) { return base::py_round(value, 4); }

[[noreturn]] void refuse(std::string_view label) {
    throw base::ValueError("Unrecognised thickness: " + base::py_str_repr(label));
}

}  // namespace

std::optional<double> gauge_thickness(std::int64_t gauge) {
    for (const GaugeRow& row : GAUGE_IN)
        if (row.gauge == gauge) return row.inches;
    return std::nullopt;
}

CutRules::CutRules(double thickness_, double kerf_, const RuleOptions& options)
    : thickness(thickness_), kerf(kerf_), min_web(options.min_web), min_hole(options.min_hole),
      bridge_width(options.bridge_width), join_tol(options.join_tol), flatten_tol(options.flatten_tol) {
    if (min_web == 0.0) min_web = derived(std::max(0.1, 1.25 * thickness));
    if (min_hole == 0.0) min_hole = derived(std::max({0.1, thickness, 1.5 * kerf}));
    if (bridge_width == 0.0) bridge_width = derived(std::max(0.125, 1.5 * thickness));
}

CutRules CutRules::for_material(std::string_view thickness_label, double kerf, const RuleOptions& further) {
    return CutRules(parse_thickness(thickness_label), kerf, further);
}

double parse_thickness(std::string_view label) {
    const std::string s = replaced(replaced(dxf::ascii_upper(strip(label)), "\"", " IN"), "GAUGE", "GA");
    const std::vector<std::string_view> words = words_of(s);
    const std::string_view num = words.empty() ? std::string_view(s) : words.front();
    // A second word that begins like a number makes a mixed number with the
    // first ("1 1/4"), or the label is refused: it is never silently ignored.
    const bool two_numbers = words.size() > 1 && begins_like_number(words[1]);
    if (s.find("GA") != std::string::npos) {
        const std::optional<std::int64_t> gauge = two_numbers ? std::nullopt : base::try_parse_int(replaced(num, "GA"));
        const std::optional<double> inches = gauge ? gauge_thickness(*gauge) : std::nullopt;
        if (!inches) refuse(label);
        return *inches;
    }
    const auto unitless = [](std::string_view word) { return replaced(replaced(word, "IN"), "MM"); };
    const std::optional<double> value =
        two_numbers ? two_word_value(unitless(num), unitless(words[1])) : number_value(unitless(num));
    if (!value || !std::isfinite(*value)) refuse(label);
    return s.find("MM") != std::string::npos ? *value / 25.4 : *value;
}

}  // namespace torvex::rules
