// Reference values come from /usr/bin/python3 (3.11): the tables hold what
// round(), format(), repr(), "%g" %, float(), int(), % and // answer there.
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "base/errors.h"

namespace {

// Equal to the last bit, so -0.0 and 0.0 differ.
::testing::AssertionResult same_bits(double got, double want) {
    // A NaN has many bit patterns, so the tests that expect one check std::isnan instead of
    // calling this.
    if (std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want)) {
        return ::testing::AssertionSuccess();
    }
    // The shortest round-trip text differs for any two finite doubles with different bits, so a
    // failure in the last place or in the sign of zero is visible in the message.
    return ::testing::AssertionFailure() << base::py_repr(got) << " != " << base::py_repr(want);
}

constexpr double inf = std::numeric_limits<double>::infinity();

TEST(PyRound, DigitsRoundTheExactBinaryValueHalfToEven) {
    // [(x, n, round(x, n)) for ...]
    struct Case {
        double x;
        int n;
        double want;
    };
    // Scaling by a power of ten and rounding is not enough: 2.675 is stored as about
    // 2.6749999999999998, but 2.675 * 100 comes out as exactly 267.5, a false tie that would give
    // 2.68. In the last rows 5e-324 is really about 4.94e-324, under half of 1e-323, so it drops
    // to zero, and 1.5e-323 is about 1.48e-323, so it goes down.
    const Case cases[] = {
        {0.125, 2, 0.12},  // exact tie, to even
        {0.375, 2, 0.38},
        {2.675, 2, 2.67},  // stored below the written decimal
        {1.005, 2, 1.0},
        {9.995, 2, 9.99},
        {2.5, 0, 2.0},
        {3.5, 0, 4.0},
        {-2.5, 0, -2.0},
        {-0.4, 0, -0.0},
        {0.5, 0, 0.0},
        {0.30000000000000004, 15, 0.3},
        {-0.0, 2, -0.0},
        {1234.5, -1, 1230.0},
        {1250.0, -2, 1200.0},
        {1350.0, -2, 1400.0},
        {1250.0000000001, -2, 1300.0},  // above the tie by a fraction
        {-1250.0, -2, -1200.0},
        {12345.678, -2, 12300.0},
        {5.0, -1, 0.0},
        {15.0, -1, 20.0},
        {25.0, -1, 20.0},
        {4.9, -1, 0.0},
        {0.1, 400, 0.1},       // more digits than a double has: unchanged
        {123.456, -400, 0.0},  // fewer than any: zero
        {1e300, -299, 1e300},
        {5e-324, 323, 0.0},
        {1.5e-323, 323, 1e-323},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(same_bits(base::py_round(c.x, c.n), c.want))
            << "round(" << base::py_repr(c.x) << ", " << c.n << ")";
    }
}

TEST(PyRound, NonFiniteAndOverflow) {
    EXPECT_TRUE(same_bits(base::py_round(inf, 2), inf));
    EXPECT_TRUE(std::isnan(base::py_round(std::nan(""), 2)));
    // To the nearest 1e308 the value would be 2e308, above the largest double of about 1.8e308.
    // That is an error, not infinity.
    EXPECT_THROW(base::py_round(1.7e308, -308), base::ValueError);
}

TEST(PyRound, WithoutDigitsTiesGoToEven) {
    // [round(x) for x in (0.5, 1.5, 2.5, -0.5, -1.5, 3.49999)]
    const double xs[] = {0.5, 1.5, 2.5, -0.5, -1.5, 3.49999};
    // -0.5 must give -0.0, a sign that an integer result could not carry.
    const double want[] = {0.0, 2.0, 2.0, -0.0, -2.0, 3.0};
    for (size_t i = 0; i < std::size(xs); ++i) {
        EXPECT_TRUE(same_bits(base::py_round(xs[i]), want[i])) << xs[i];
    }
}

TEST(FormatFixed, MatchesPythonFormat) {
    // f"{x:.{n}f}"
    struct Case {
        double x;
        int n;
        const char* want;
    };
    // The digits come from the exact binary value, which is why 0.1 with 20 places ends in 555. A
    // minus sign survives when the digits left are all zero, as for -0.004, but a NaN is written
    // without its sign bit, where C's printf may write -nan.
    const Case cases[] = {
        {0.125, 2, "0.12"},
        {2.675, 2, "2.67"},
        {-0.0, 2, "-0.00"},
        {-0.004, 2, "-0.00"},
        {1.5, 0, "2"},
        {2.5, 0, "2"},
        {0.5, 0, "0"},
        {1e20, 1, "100000000000000000000.0"},
        {0.1, 20, "0.10000000000000000555"},
        {123.456, 3, "123.456"},
        {1e-10, 5, "0.00000"},
        {inf, 2, "inf"},
        {-inf, 2, "-inf"},
        {-std::nan(""), 2, "nan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::format_fixed(c.x, c.n), c.want);
    }
    // A negative count of places is an error here, while py_round takes one to round to tens or
    // hundreds.
    EXPECT_THROW(base::format_fixed(1.0, -1), base::ValueError);
}

TEST(PyRepr, ShortestRoundTripWithPythonLayout) {
    // repr(x)
    struct Case {
        double x;
        const char* want;
    };
    // The plain layout covers decimal exponents from -4 to 15: 0.0001 and 9999999999999998.0 are
    // written out, 1e-05 and 1e+16 are not. 9999999999999998 is the largest double below 1e16, so
    // these rows meet at the switch. Exponents have a sign and at least two digits, and a whole
    // number keeps its .0.
    const Case cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {-1.0, "-1.0"},
        {0.1, "0.1"},
        {0.30000000000000004, "0.30000000000000004"},
        {1e16, "1e+16"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {9007199254740992.0, "9007199254740992.0"},
        {1.2345678901234568e+17, "1.2345678901234568e+17"},
        {1e-4, "0.0001"},
        {0.00012345, "0.00012345"},
        {1e-5, "1e-05"},
        {1.2345e-05, "1.2345e-05"},
        {1e22, "1e+22"},
        {1.5e300, "1.5e+300"},
        {5e-324, "5e-324"},
        {-2.5e-07, "-2.5e-07"},
        {100.0, "100.0"},
        {1.0 / 3.0, "0.3333333333333333"},
        {6.123233995736766e-17, "6.123233995736766e-17"},
        {inf, "inf"},
        {-inf, "-inf"},
        {std::nan(""), "nan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::py_repr(c.x), c.want);
    }
}

TEST(FormatG, MatchesPercentG) {
    // "%.*g" % (p, x)
    struct Case {
        double x;
        int precision;
        const char* want;
    };
    // The precision counts significant digits, and the exponent form starts when the decimal
    // exponent is below -4 or reaches the precision. With precision 6, 100000 has exponent 5 and
    // stays plain, while 1000000 has exponent 6 and becomes 1e+06. Precision 0 counts as 1, and
    // trailing zeros are dropped.
    const Case cases[] = {
        {0.0, 6, "0"},
        {100000.0, 6, "100000"},
        {1000000.0, 6, "1e+06"},
        {1e-4, 6, "0.0001"},
        {1e-5, 6, "1e-05"},
        {3.14159265, 6, "3.14159"},
        {0.5, 0, "0.5"},
        {1234.5678, 3, "1.23e+03"},
        {-2.5e-07, 6, "-2.5e-07"},
        {1e16, 17, "10000000000000000"},
        {123.0, 6, "123"},
        {0.0001234, 2, "0.00012"},
        {-inf, 6, "-inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::format_g(c.x, c.precision), c.want);
    }
}

TEST(ParseFloat, AcceptsWhatPythonFloatAccepts) {
    // float(s)
    struct Case {
        const char* text;
        double want;
    };
    // Out-of-range text is not an error: it gives infinity or a zero that keeps the sign. The
    // smallest double is about 4.94e-324, and 2.4703282292062328e-324 lies just above half of it,
    // so it must round up and not to zero.
    const Case cases[] = {
        {"0.5", 0.5},
        {" 12.25 ", 12.25},
        {"\t7\n", 7.0},
        {"+3", 3.0},
        {"-3", -3.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"00012", 12.0},
        {"1e5", 100000.0},
        {"1E-3", 0.001},
        {"1_000.5", 1000.5},
        {"-0", -0.0},
        {"  -inf", -inf},
        {"Infinity", inf},
        {"-iNF", -inf},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"0.000001e-330", 0.0},
        {"4.9e-324", 5e-324},
        {"2.4703282292062328e-324", 5e-324},
        {"1.7976931348623157e308", 1.7976931348623157e308},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(same_bits(base::parse_float(c.text), c.want)) << "float('" << c.text << "')";
    }
    EXPECT_TRUE(std::isnan(base::parse_float("nan")));
    EXPECT_TRUE(std::isnan(base::parse_float(" -NaN ")));
}

TEST(ParseFloat, RejectsWhatPythonFloatRejects) {
    // An underscore has to stand between two digits, hence the four entries that place one
    // elsewhere. 0x10 and nan(1) are forms that C's strtod accepts, so handing the text straight
    // to it would let them through.
    const char* bad[] = {"",   "  ", "abc",  "1,5",    "1.2.3",   "e5",  "1e", "--1", "+-1", "0x10",
                         "_1", "1_", "1__0", "nan(1)", "infinit", "1 2", ".",  "+",   " . ", "1e_5"};
    for (const char* text : bad) {
        EXPECT_FALSE(base::try_parse_float(text).has_value()) << "'" << text << "'";
    }
    try {
        // The message must quote the text as it was passed, with the newline still there and shown
        // as an escape, although blanks around a number are skipped when parsing.
        base::parse_float("1,5\n");
        FAIL() << "no error";
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "could not convert string to float: '1,5\\n'");
    }
}

TEST(ParseFloat, ExponentsAtTheSixtyFourBitLimitsAndEndlessDigits) {
    // The exponent and the place of the first digit add up beyond 64 bits here.
    const std::string zeros(400, '0');
    struct Case {
        std::string text;
        double want;
    };
    // 10e9223372036854775807 has its first digit at power 9223372036854775808. If that sum wrapped
    // round, it would turn into a huge negative exponent and give zero instead of infinity. A zero
    // mantissa stays zero whatever the exponent. In the last two rows a long run of zeros and the
    // exponent cancel to exactly 1.0, so neither may be judged out of range before the two are
    // added.
    const Case cases[] = {
        {"10e9223372036854775807", inf},
        {"-10e9223372036854775807", -inf},
        {"1e9223372036854775808", inf},
        {"0." + zeros + "1e9223372036854775807", inf},
        {"0.01e-9223372036854775807", 0.0},
        {"-0.01e-9223372036854775807", -0.0},
        {"1e-9223372036854775808", 0.0},
        {"1" + zeros + "e-9223372036854775807", 0.0},
        {"0e9223372036854775807", 0.0},
        {"0.0e99999999999999999999", 0.0},
        {std::string(30000, '9'), inf},
        {"1" + std::string(30000, '0') + "e-30000", 1.0},
        {"0." + std::string(30000, '0') + "1e30001", 1.0},
    };
    for (const Case& c : cases) {
        // Some texts run to 30000 digits, so the trace shows just the start.
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_TRUE(same_bits(base::parse_float(c.text), c.want));
        // No row expects -1.0, so a refused text shows up as a mismatch.
        EXPECT_TRUE(same_bits(base::try_parse_decimal(c.text).value_or(-1.0), c.want));
    }
}

TEST(ParseDecimal, TakesOnlyThePlainTypedGrammar) {
    struct Case {
        const char* text;
        double want;
    };
    // The first entry names its type because the element type of a braced list in a range-for is
    // deduced, and the bare pairs after it cannot supply one.
    for (const Case& c : {Case{"7", 7.0},
                          {"-3", -3.0},
                          {"+1.5", 1.5},
                          {".5", 0.5},
                          {"5.", 5.0},
                          {"1e3", 1000.0},
                          {"2.5E-2", 0.025},
                          {"-0", -0.0},
                          {"1e400", inf}}) {
        EXPECT_TRUE(same_bits(base::try_parse_decimal(c.text).value_or(-1.0), c.want)) << c.text;
    }
    // Surrounding blanks, inf, nan and underscores are refused here although parse_float takes
    // them. An exponent needs digits after its sign, and a fraction or a unit is not part of the
    // grammar.
    for (const char* text : {"", " 1", "1 ", "inf", "nan", "1_000", "1/2", "1,5", "1.2.3", ".", "+", "e3", "1e", "1e+",
                             "--1", "0x10", "2in"}) {
        EXPECT_FALSE(base::try_parse_decimal(text).has_value()) << "'" << text << "'";
    }
}

TEST(ParseInt, AcceptsDecimalIntegersInSixtyFourBits) {
    EXPECT_EQ(base::parse_int("42"), 42);
    EXPECT_EQ(base::parse_int(" -7 "), -7);
    EXPECT_EQ(base::parse_int("+0"), 0);
    EXPECT_EQ(base::parse_int("007"), 7);
    EXPECT_EQ(base::parse_int("1_0"), 10);
    EXPECT_EQ(base::parse_int("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    // The magnitude 9223372036854775808 does not fit a positive 64-bit integer, so building the
    // digits up as a positive value and negating at the end would overflow on this valid input.
    EXPECT_EQ(base::parse_int("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    // One past either limit is refused, neither wrapped nor clamped. Text that is a whole number
    // only as a float, such as 4.0 or 1e3, is refused too.
    for (const char* text : {"", "4.0", "x", "- 1", "1e3", "9223372036854775808", "-9223372036854775809"}) {
        EXPECT_FALSE(base::try_parse_int(text).has_value()) << "'" << text << "'";
    }
    try {
        base::parse_int("4.0");
        FAIL() << "no error";
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "invalid literal for int() with base 10: '4.0'");
    }
}

TEST(FormatInchFraction, WritesTheNearestShopFraction) {
    struct Case {
        double v;
        int den;
        std::string want;
    };
    // The value is rounded to whole steps of 1/den before the inches are split off and the
    // fraction is reduced. 1.1 * 64 = 70.4 gives 70 steps, which is 1 and 6/64, written 1-3/32.
    // 1.995 * 64 = 127.68 gives 128 steps, a full 2, so the fraction has to carry into the inches.
    const Case cases[] = {
        {0, 64, "0\""},
        {0.004, 64, "0\""},
        {0.015625, 64, "1/64\""},
        {0.0078125, 64, "0\""},     // half a step rounds to even
        {0.0234375, 64, "1/32\""},  // 1.5 steps -> 2
        {0.0390625, 64, "1/32\""},  // 2.5 steps -> 2
        {0.1, 64, "3/32\""},
        {0.201, 64, "13/64\""},
        {0.25, 64, "1/4\""},
        {0.3125, 64, "5/16\""},
        {0.5, 64, "1/2\""},
        {0.99, 64, "63/64\""},
        {0.9921875, 64, "1\""},
        {0.999, 64, "1\""},
        {1.1, 64, "1-3/32\""},
        {1.5, 64, "1-1/2\""},
        {1.99, 64, "1-63/64\""},
        {1.995, 64, "2\""},
        {2, 64, "2\""},
        {10.0625, 64, "10-1/16\""},
        {0.3, 16, "5/16\""},
        {0.97, 16, "1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(base::format_inch_fraction(c.v, c.den), c.want);
    }
}

TEST(FlooredDivision, FloatsFollowTheDivisorsSign) {
    // (a, b, a % b, a // b)
    struct Case {
        double a, b, mod, div;
    };
    // The remainder takes the divisor's sign, even when it is zero: 0.0 % -3.0 is -0.0. For -7 %
    // 3, C's fmod gives -1; adding 3 makes it 2 and lowers the quotient from -2 to -3. For -1e-20
    // % 1.0 the same addition rounds to 1.0, so the result can equal the divisor.
    const Case cases[] = {
        {7.0, 3.0, 1.0, 2.0},
        {-7.0, 3.0, 2.0, -3.0},
        {7.0, -3.0, -2.0, -3.0},
        {-7.0, -3.0, -1.0, 2.0},
        {0.0, -3.0, -0.0, -0.0},
        {-0.0, 3.0, 0.0, -0.0},
        {6.0, 3.0, 0.0, 2.0},
        {-6.0, 3.0, 0.0, -2.0},
        {1e-20, 1.0, 1e-20, 0.0},
        {-1e-20, 1.0, 1.0, -1.0},
        {5.5, 0.5, 0.0, 11.0},
        {-5.0, 2.5, 0.0, -2.0},
        {0.1, 0.01, 3.469446951953614e-18, 10.0},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(same_bits(base::py_mod(c.a, c.b), c.mod)) << c.a << " % " << c.b;
        EXPECT_TRUE(same_bits(base::py_floordiv(c.a, c.b), c.div)) << c.a << " // " << c.b;
    }
    // A zero divisor of either sign throws instead of giving the NaN or infinity of IEEE
    // arithmetic.
    EXPECT_THROW(base::py_mod(1.0, 0.0), base::ZeroDivisionError);
    EXPECT_THROW(base::py_floordiv(1.0, -0.0), base::ZeroDivisionError);
}

TEST(FlooredDivision, IntegersFollowTheDivisorsSign) {
    struct Case {
        std::int64_t a, b, mod, div;
    };
    // In the last row C++ division truncates to -1317624576693539401 with remainder -1. Since -1
    // is negative and 7 is not, the answer moves to remainder 6 and a quotient one lower.
    const Case cases[] = {
        {7, 3, 1, 2},    {-7, 3, 2, -3},
        {7, -3, -2, -3}, {-7, -3, -1, 2},
        {0, 5, 0, 0},    {-6, 3, 0, -2},
        {6, -3, 0, -2},  {std::numeric_limits<std::int64_t>::min(), 7, 6, -1317624576693539402},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::py_mod(c.a, c.b), c.mod) << c.a << " % " << c.b;
        EXPECT_EQ(base::py_floordiv(c.a, c.b), c.div) << c.a << " // " << c.b;
    }
    // The quotient would be 2^63, which does not fit, and C++ leaves both / and % undefined for
    // this pair. The remainder still has the plain answer 0, while the quotient is reported as an
    // error.
    EXPECT_EQ(base::py_mod(std::numeric_limits<std::int64_t>::min(), std::int64_t{-1}), 0);
    EXPECT_THROW(base::py_floordiv(std::numeric_limits<std::int64_t>::min(), std::int64_t{-1}), base::ValueError);
    EXPECT_THROW(base::py_mod(std::int64_t{1}, std::int64_t{0}), base::ZeroDivisionError);
}

}  // namespace
