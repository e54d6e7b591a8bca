#include "base/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <system_error>
#include <vector>

#include "base/errors.h"
#include "base/utf8.h"

namespace base {

namespace {

// Beyond these Python's round() leaves x alone or returns a signed zero.
constexpr int round_digits_max = 323;
constexpr int round_digits_min = -308;

// Room for every digit of the largest double in fixed notation (309) plus
// sign, point and a safety margin; the decimals are added on top.
constexpr size_t fixed_head_room = 330;

std::string to_chars_fixed(double x, int decimals) {
    std::vector<char> buf(fixed_head_room + static_cast<size_t>(decimals));
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, decimals);
    return std::string(buf.data(), res.ptr);
}

// Text of a non-finite value as Python writes it ("nan" never carries a sign).
std::string non_finite_text(double x) {
    if (std::isnan(x)) {
        return "nan";
    }
    return x < 0 ? "-inf" : "inf";
}

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

std::string_view strip_ascii_space(std::string_view s) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = s.find_last_not_of(space);
    return s.substr(first, last - first + 1);
}

bool equals_ignoring_case(std::string_view s, std::string_view lower) {
    if (s.size() != lower.size()) {
        return false;
    }
    for (size_t i = 0; i < s.size(); ++i) {
        char ch = s[i];
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
        if (ch != lower[i]) {
            return false;
        }
    }
    return true;
}

// Decimal digits with an optional point and an optional exponent, at least one
// mantissa digit: the grammar from_chars reads, minus its words and hex forms.
bool is_decimal_number(std::string_view s) {
    size_t i = 0;
    size_t mantissa_digits = 0;
    while (i < s.size() && is_digit(s[i])) {
        ++i;
        ++mantissa_digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) {
            ++i;
            ++mantissa_digits;
        }
    }
    if (mantissa_digits == 0) {
        return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            ++i;
        }
        const size_t exponent_start = i;
        while (i < s.size() && is_digit(s[i])) {
            ++i;
        }
        if (i == exponent_start) {
            return false;
        }
    }
    return i == s.size();
}

// Python allows single underscores between digits ("1_000"); gives the text
// without them, or nothing when an underscore stands anywhere else.
std::optional<std::string> without_digit_underscores(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '_') {
            if (i == 0 || i + 1 == s.size() || !is_digit(s[i - 1]) || !is_digit(s[i + 1])) {
                return std::nullopt;
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

// For a well-formed decimal number without sign whose value is out of double
// range: true when it is too large (rather than too small). Exponents reach the
// 64-bit limits and mantissas any length, so nothing here may overflow.
bool is_overflow(std::string_view number) {
    const size_t e_pos = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e_pos);
    // Decimal exponent of the leading non-zero digit; its size is bounded by the text's length.
    const size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const size_t first_whole = whole.find_first_not_of('0');
    long long lead = 0;
    if (first_whole != std::string_view::npos) {
        lead = static_cast<long long>(whole.size() - first_whole) - 1;
    } else {
        const size_t first_frac = point == std::string_view::npos ? point : mantissa.find_first_not_of('0', point + 1);
        if (first_frac == std::string_view::npos) {
            return false;  // zero is never too large
        }
        lead = -static_cast<long long>(first_frac - point);
    }
    long long exponent = 0;
    if (e_pos != std::string_view::npos) {
        std::string_view exp_text = number.substr(e_pos + 1);
        const bool negative = !exp_text.empty() && exp_text.front() == '-';
        if (!exp_text.empty() && (exp_text.front() == '+' || exp_text.front() == '-')) {
            exp_text.remove_prefix(1);
        }
        const auto res = std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
        if (res.ec == std::errc::result_out_of_range) {
            return !negative;  // beyond 64 bits no mantissa length can make up for it
        }
        exponent = negative ? -exponent : exponent;
    }
    // lead + exponent > 0, written so that neither side can overflow: |exponent| < 2^63.
    return lead > -exponent;
}

// sign times a decimal number without sign (is_decimal_number): +-inf when too
// large, +-0.0 when too small; nothing when the text is no such number.
std::optional<double> signed_decimal(double sign, std::string_view number) {
    if (!is_decimal_number(number)) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* const last = number.data() + number.size();
    const auto res = std::from_chars(number.data(), last, value);
    if (res.ec == std::errc::result_out_of_range) {
        value = is_overflow(number) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (res.ec != std::errc{} || res.ptr != last) {
        return std::nullopt;
    }
    return sign * value;
}

// Removes a leading "+" or "-" from `body`; gives -1.0 for "-", else 1.0.
double take_sign(std::string_view& body) {
    if (body.empty() || (body.front() != '+' && body.front() != '-')) {
        return 1.0;
    }
    const double sign = body.front() == '-' ? -1.0 : 1.0;
    body.remove_prefix(1);
    return sign;
}

// Rounds |x| to a multiple of 10^k (k >= 1), half to even on the exact value,
// and gives the result as decimal text "<digits>e<k>".
std::string round_to_tens(double magnitude, int k) {
    const double whole = std::trunc(magnitude);
    const bool fraction_nonzero = whole != magnitude;
    std::string digits = to_chars_fixed(whole, 0);  // exact: whole is integral
    if (digits.size() < static_cast<size_t>(k) + 1) {
        digits.insert(0, static_cast<size_t>(k) + 1 - digits.size(), '0');
    }
    std::string head = digits.substr(0, digits.size() - static_cast<size_t>(k));
    const std::string tail = digits.substr(digits.size() - static_cast<size_t>(k));
    const std::string half = "5" + std::string(static_cast<size_t>(k) - 1, '0');
    const int order = tail.compare(half);
    bool up = order > 0;
    if (order == 0) {
        up = fraction_nonzero || (head.back() - '0') % 2 == 1;
    }
    if (up) {
        size_t i = head.size();
        while (i > 0 && head[i - 1] == '9') {
            head[--i] = '0';
        }
        if (i == 0) {
            head.insert(head.begin(), '1');
        } else {
            ++head[i - 1];
        }
    }
    return head + "e" + std::to_string(k);
}

}  // namespace

double py_round(double x, int n) {
    if (!std::isfinite(x) || n > round_digits_max) {
        return x;
    }
    if (n < round_digits_min) {
        return 0.0 * x;
    }
    std::string text;
    if (n >= 0) {
        text = to_chars_fixed(x, n);  // correctly rounded, ties to even
    } else {
        text = (std::signbit(x) ? "-" : "") + round_to_tens(std::abs(x), -n);
    }
    double result = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), result);
    if (res.ec == std::errc::result_out_of_range) {
        throw ValueError("rounded value too large to represent");
    }
    return result;
}

double py_round(double x) { return std::nearbyint(x); }

std::string format_fixed(double x, int n) {
    if (n < 0) {
        throw ValueError("Format precision must not be negative, got " + std::to_string(n) + ".");
    }
    if (!std::isfinite(x)) {
        return non_finite_text(x);
    }
    return to_chars_fixed(x, n);
}

std::string py_repr(double x) {
    if (!std::isfinite(x)) {
        return non_finite_text(x);
    }
    // Shortest round-trip digits in the form [-]d[.ddd]e(+|-)XX.
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::scientific);
    const std::string_view sci(buf.data(), static_cast<size_t>(res.ptr - buf.data()));
    const size_t e_pos = sci.find('e');
    std::string_view mantissa = sci.substr(0, e_pos);
    std::string out;
    if (!mantissa.empty() && mantissa.front() == '-') {
        out = "-";
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char ch : mantissa) {
        if (ch != '.') {
            digits += ch;
        }
    }
    int exponent = 0;
    std::string_view exp_text = sci.substr(e_pos + 1);
    if (exp_text.front() == '+') {
        exp_text.remove_prefix(1);
    }
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);

    // decpt: where the point falls, counted from the first digit.
    const int decpt = exponent + 1;
    const int ndigits = static_cast<int>(digits.size());
    if (decpt <= -4 || decpt > 16) {
        out += digits[0];
        if (ndigits > 1) {
            out += '.';
            out += digits.substr(1);
        }
        const int shown = decpt - 1;
        out += shown < 0 ? "e-" : "e+";
        const int magnitude = shown < 0 ? -shown : shown;
        if (magnitude < 10) {
            out += '0';
        }
        out += std::to_string(magnitude);
    } else if (decpt <= 0) {
        out += "0." + std::string(static_cast<size_t>(-decpt), '0') + digits;
    } else if (decpt >= ndigits) {
        out += digits + std::string(static_cast<size_t>(decpt - ndigits), '0') + ".0";
    } else {
        out += digits.substr(0, static_cast<size_t>(decpt)) + "." + digits.substr(static_cast<size_t>(decpt));
    }
    return out;
}

std::string format_g(double x, int precision) {
    if (precision < 0) {
        throw ValueError("Format precision must not be negative, got " + std::to_string(precision) + ".");
    }
    if (!std::isfinite(x)) {
        return non_finite_text(x);
    }
    std::vector<char> buf(fixed_head_room + static_cast<size_t>(precision));
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::general, precision);
    return std::string(buf.data(), res.ptr);
}

std::optional<double> try_parse_float(std::string_view text) {
    std::string_view body = strip_ascii_space(text);
    const double sign = take_sign(body);
    if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
        return sign * std::numeric_limits<double>::infinity();
    }
    if (equals_ignoring_case(body, "nan")) {
        return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
    }
    const auto number = without_digit_underscores(body);
    if (!number) {
        return std::nullopt;
    }
    return signed_decimal(sign, *number);
}

std::optional<double> try_parse_decimal(std::string_view text) {
    const double sign = take_sign(text);
    return signed_decimal(sign, text);
}

double parse_float(std::string_view text) {
    if (const auto value = try_parse_float(text)) {
        return *value;
    }
    throw ValueError("could not convert string to float: " + py_str_repr(text));
}

std::optional<std::int64_t> try_parse_int(std::string_view text) {
    std::string_view body = strip_ascii_space(text);
    const bool negative = take_sign(body) < 0;
    const auto digits = without_digit_underscores(body);
    if (!digits || digits->empty()) {
        return std::nullopt;
    }
    for (const char ch : *digits) {
        if (!is_digit(ch)) {
            return std::nullopt;
        }
    }
    // Read the magnitude unsigned so that the most negative value fits too.
    std::uint64_t magnitude = 0;
    const auto res = std::from_chars(digits->data(), digits->data() + digits->size(), magnitude);
    if (res.ec != std::errc{}) {
        return std::nullopt;
    }
    constexpr auto max_positive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        if (magnitude > max_positive + 1) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(0 - magnitude);
    }
    if (magnitude > max_positive) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(magnitude);
}

std::int64_t parse_int(std::string_view text) {
    if (const auto value = try_parse_int(text)) {
        return *value;
    }
    throw ValueError("invalid literal for int() with base 10: " + py_str_repr(text));
}

double py_mod(double a, double b) {
    if (b == 0.0) {
        throw ZeroDivisionError("float modulo");
    }
    double mod = std::fmod(a, b);
    if (mod != 0.0) {
        if ((b < 0) != (mod < 0)) {
            mod += b;
        }
    } else {
        mod = std::copysign(0.0, b);
    }
    return mod;
}

double py_floordiv(double a, double b) {
    if (b == 0.0) {
        throw ZeroDivisionError("float floor division by zero");
    }
    double mod = std::fmod(a, b);
    double div = (a - mod) / b;
    if (mod != 0.0 && (b < 0) != (mod < 0)) {
        div -= 1.0;
    }
    if (div == 0.0) {
        return std::copysign(0.0, a / b);
    }
    double floordiv = std::floor(div);
    if (div - floordiv > 0.5) {
        floordiv += 1.0;
    }
    return floordiv;
}

std::int64_t py_mod(std::int64_t a, std::int64_t b) {
    if (b == 0) {
        throw ZeroDivisionError("integer modulo by zero");
    }
    if (b == -1) {
        return 0;  // also keeps INT64_MIN % -1 defined
    }
    std::int64_t mod = a % b;
    if (mod != 0 && ((mod < 0) != (b < 0))) {
        mod += b;
    }
    return mod;
}

std::int64_t py_floordiv(std::int64_t a, std::int64_t b) {
    if (b == 0) {
        throw ZeroDivisionError("integer division or modulo by zero");
    }
    if (b == -1 && a == std::numeric_limits<std::int64_t>::min()) {
        throw ValueError("integer floor division overflows 64 bits");
    }
    std::int64_t div = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) {
        div -= 1;
    }
    return div;
}

std::string format_inch_fraction(double inches, int den) {
    // Beyond 2^53 there is no fraction left to show (and no integer type to hold it).
    if (!std::isfinite(inches) || std::fabs(inches) >= 9007199254740992.0) return py_repr(inches) + "\"";
    double whole = std::trunc(inches);
    long long n = static_cast<long long>(std::nearbyint((inches - whole) * den));
    if (n == den) {
        whole += 1;
        n = 0;
    }
    const std::string w = std::to_string(static_cast<long long>(whole));
    if (n == 0) return w + "\"";
    const long long g = std::gcd(n, static_cast<long long>(den));
    const std::string fraction = std::to_string(n / g) + "/" + std::to_string(den / g);
    if (whole != 0) return w + "-" + fraction + "\"";
    return fraction + "\"";
}

}  // namespace base
