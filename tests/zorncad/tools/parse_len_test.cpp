#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "zorncad/tools/parse_len.h"
#include "zorncad/tools/tool.h"

namespace zorncad::tools {
namespace {

TEST(ParseLen, ReadsDecimalsAndShopFractions) {
    struct Case {
        std::string typed;
        std::optional<double> want;
    };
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
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.want);
        }
    }
}

TEST(Frac, WritesTheNearestShopFraction) {
    struct Case {
        double v;
        int den;
        std::string want;
    };
    const Case cases[] = {
        {0, 64, "0\""},
        {0.004, 64, "0\""},
        {0.015625, 64, "1/64\""},
        {0.0078125, 64, "0\""},    // half a step rounds to even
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
        EXPECT_EQ(_frac(c.v, c.den), c.want);
    }
}

}  // namespace
}  // namespace zorncad::tools
