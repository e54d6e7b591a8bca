/*
 * Turns typed text into a length by normalising it, then reading it as one decimal or, when it
 * holds a slash, as an optional whole number plus a fraction.
 */
#include "zorncad/tools/parse_len.h"

#include <cmath>
#include <string>

#include "zorncad/tools/tool.h"
#include "zorncad/tools/typed_input.h"

namespace zorncad::tools {

namespace {

// Lower case, inch marks dropped, "in" dropped in one left-to-right pass, trimmed.
std::string normalised(std::string_view text) {
    std::string lower;
    for (char ch : typed_letter(text))
        if (ch != '"') lower += ch;
    std::string out;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (lower.compare(i, 2, "in") == 0) {
            ++i;
            continue;
        }
        out += lower[i];
    }
    // Trimmed again because dropped marks can expose blanks: "2 in" leaves "2 " here.
    return typed_letter(out);
}

}  // namespace

std::optional<double> parse_len(std::string_view text) {
    const std::string t = normalised(text);
    if (t.empty()) return std::nullopt;
    if (t.find('/') == std::string::npos) return Tool::num(t);

    double whole = 0.0;
    std::string fraction = t;
    // A hyphen wins over a blank, so "1 - 1/2" splits into 1 and 1/2, giving 1.5; "-1/2" has an
    // empty whole part and fails.
    const std::size_t sep = t.find('-') != std::string::npos ? t.find('-') : t.find(' ');
    if (sep != std::string::npos) {
        const std::optional<double> w = Tool::num(t.substr(0, sep));
        if (!w) return std::nullopt;
        whole = *w;
        fraction = t.substr(sep + 1);
    }
    const std::size_t slash = fraction.find('/');
    if (slash == std::string::npos || fraction.find('/', slash + 1) != std::string::npos) return std::nullopt;
    const std::optional<double> numerator = Tool::num(fraction.substr(0, slash));
    const std::optional<double> denominator = Tool::num(fraction.substr(slash + 1));
    if (!numerator || !denominator || *denominator == 0.0) return std::nullopt;
    const double length = whole + *numerator / *denominator;
    // Finite parts can still overflow when divided, as 1e308/.1 does.
    if (!std::isfinite(length)) return std::nullopt;
    return length;
}

}  // namespace zorncad::tools
