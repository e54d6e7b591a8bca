#pragma once
// Numbers as Python writes, reads and rounds them, independent of the process
// locale (Qt may switch it, and "0.5" must never become "0,5").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// round(x, n): x rounded to n decimals, half to even on the exact binary value
// (round(2.675, 2) == 2.67, round(0.125, 2) == 0.12); n may be negative.
// Non-finite x is returned as is. Throws ValueError when the result overflows.
double py_round(double x, int n);

// round(x) without digits: nearest whole number, ties to even.
double py_round(double x);

// format(x, ".nf"): n decimals of the exact binary value rounded half to even;
// "inf", "-inf" and "nan" as Python writes them.
std::string format_fixed(double x, int n);

// repr(x): the shortest text that reads back as x, "1.0" for whole numbers,
// exponent form outside 1e-04 <= |x| < 1e16 ("1e+16", "1e-05").
std::string py_repr(double x);

// "%.<precision>g" % x: precision significant digits, trailing zeros removed.
std::string format_g(double x, int precision = 6);

// A non-negative length in inches as the nearest 1/den inch, as a shop writes it,
// with the inch mark: 0.5 -> 1/2", 1.5 -> 1-1/2", 0.998 -> 1" (halves of 1/den go
// to even). Values that are not finite or beyond 2^53 are written as repr with the mark.
std::string format_inch_fraction(double inches, int den = 64);

// float(text): optional surrounding whitespace, optional sign, then a decimal
// number, "inf", "infinity" or "nan" (any case). Too large gives +-inf, too
// small +-0.0; single underscores between digits are allowed ("1_000").
// Throws ValueError "could not convert string to float: '...'".
double parse_float(std::string_view text);
// The same, giving nothing instead of throwing.
std::optional<double> try_parse_float(std::string_view text);

// A plain decimal number as a person types it: optional sign, digits with at
// most one point and at least one digit, optional exponent ("-.5", "5.",
// "2.5E-2"). No surrounding space, words, underscores or separators; any
// length. Too large gives +-inf, too small +-0.0; nothing when not a number.
std::optional<double> try_parse_decimal(std::string_view text);

// int(text): optional surrounding whitespace, optional sign, decimal digits
// (single underscores between digits allowed).
// Throws ValueError "invalid literal for int() with base 10: '...'" (also for
// values outside 64 bits).
std::int64_t parse_int(std::string_view text);
std::optional<std::int64_t> try_parse_int(std::string_view text);

// Python's floored % and //: the remainder takes the sign of the divisor.
// Division by zero throws ZeroDivisionError.
double py_mod(double a, double b);
double py_floordiv(double a, double b);
std::int64_t py_mod(std::int64_t a, std::int64_t b);
std::int64_t py_floordiv(std::int64_t a, std::int64_t b);

}  // namespace base
