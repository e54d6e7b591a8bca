/*
 * Runs parse_len over a table of typed texts: decimals, fractions and mixed numbers, with or
 * without an inch mark, give a number, and other texts give no value.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "zorncad/tools/parse_len.h"

namespace zorncad::tools {
namespace {

TEST(ParseLen, ReadsDecimalsAndShopFractions) {
    struct Case {
        std::string typed;
        std::optional<double> want;
    };
    // A hyphen or blanks may join a whole number to its fraction: 10-3/16 is 10 + 0.1875. A minus
    // sign is read only before a plain decimal, and a number too large for a double is refused.
    const Case cases[] = {
        {"1/2", 0.5},
        {"1-1/2", 1.5},
        {"1 1/2", 1.5},
        {"1 - 1/2", 1.5},
        {"1  1/2", 1.5},
        {".5", 0.5},
        {"1/2\"", 0.5},
        {"1-1/2\"", 1.5},
        {"3/8in", 0.375},
        {"1/2 IN", 0.5},
        {"  5/8  ", 0.625},
        {"10-3/16", 10.1875},
        {"1.5/3", 0.5},
        {"+1/2", 0.5},
        {"0 1/2", 0.5},
        {"1 0/4", 1.0},
        {"2", 2.0},
        {"2in", 2.0},
        {"2 in", 2.0},
        {"2\"", 2.0},
        {"1e3", 1000.0},
        {"-0.5", -0.5},
        {"-.5", -0.5},
        // Not lengths.
        {"-1/2", std::nullopt},
        {"-1 1/2", std::nullopt},
        {"1/-2", std::nullopt},
        {"1/2/3", std::nullopt},
        {"1/0", std::nullopt},
        {"1 /2", std::nullopt},
        {"1/ 2", std::nullopt},
        {"3/4-1", std::nullopt},
        {"1/2 inch", std::nullopt},
        {"2 inches", std::nullopt},
        {"12mm", std::nullopt},
        {"1,5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"\"", std::nullopt},
        {"in", std::nullopt},
        {"1e999", std::nullopt},
        {"1e999 1/2", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed [" + c.typed + "]");
        const std::optional<double> got = parse_len(c.typed);
        // Checked first, so that the expected value is read only where there is one.
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (got) {
            // Exact comparison works because each expected value is a binary fraction or a whole
            // number.
            EXPECT_EQ(*got, *c.want);
        }
    }
}

}  // namespace
}  // namespace zorncad::tools
