#include "zorncad/generators/common/argument_checks.h"

#include <cmath>
#include <string>

#include "base/errors.h"
#include "base/numbers.h"

namespace zorncad::generators::common {

namespace {

// A number as typed: "24.9", and "-1" rather than "-1.0" for a whole one.
std::string shown(double v) {
    std::string text = base::py_repr(v);
    if (text.ends_with(".0")) text.resize(text.size() - 2);
    return text;
}

}  // namespace

double finite(double v, std::string_view what) {
    if (!std::isfinite(v))
        throw base::ValueError(std::string(what) + " must be a finite number: " + base::py_repr(v) + ".");
    return v;
}

long long whole_part(double v, long long lo, long long hi, std::string_view what) {
    const double whole = std::trunc(v);
    // Compared as doubles first: converting a value outside long long is undefined.
    if (!(whole >= static_cast<double>(lo) && whole <= static_cast<double>(hi))) {
        throw base::ValueError(std::string(what) + " must be from " + std::to_string(lo) + " to " + std::to_string(hi) +
                               ": " + shown(v) + ".");
    }
    return static_cast<long long>(whole);
}

}  // namespace zorncad::generators::common
