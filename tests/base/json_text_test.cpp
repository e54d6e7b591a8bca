// JSON text exactly as Python's json module writes it, and read back with NaN and Infinity.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/errors.h"
#include "base/json_text.h"

namespace {

using Json = nlohmann::ordered_json;

// The expected text is what /usr/bin/python3's json.dumps gives for the same value.
TEST(JsonText, DumpsLikePython) {
    // ordered_json keeps keys in the order they were added, so the expected text can list them
    // from app to b.
    Json v = Json::object();
    v["app"] = "Halvane Mendrel";
    v["version"] = 1;
    v["sheet"] = Json::array({96.0, 48.5});
    // 1e16 and 1e-05 lie just outside the range that Python writes without an exponent. The long
    // integer is above 2^53, so passing it through a double would lose its last digits.
    v["x"] = Json::array({1e16, 1e-05, 0.1, -0.0, 123456789012345678LL, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});
    // The last of the three non-ASCII characters is U+1F600, above U+FFFF, so its escape needs a
    // surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits give d83d and lower ten
    // de00.
    v["s"] = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x7f\n\"\\/\x01";
    v["e"] = Json::object();
    v["a"] = Json::array();
    v["n"] = nullptr;
    v["b"] = Json::array({true, false});
    EXPECT_EQ(base::json_dumps(v),
              R"({"app": "Halvane Mendrel", "version": 1, "sheet": [96.0, 48.5], "x": [1e+16, 1e-05, 0.1, -0.0, )"
              R"(123456789012345678, NaN, Infinity, -Infinity], "s": "\u00e9\u20ac\ud83d\ude00\u007f\n\"\\/\u0001", )"
              R"("e": {}, "a": [], "n": null, "b": [true, false]})");
    // Compact: no blank after either separator, nested too, same escapes.
    Json nested = Json::object();
    nested["id"] = 3;
    // The string holds both separators with their blanks, so stripping blanks from the finished
    // text would damage it.
    nested["p"] = Json::array({1.0, "a, b: c"});
    nested["e"] = "\xC3\xA9";
    EXPECT_EQ(base::json_dumps_compact(nested), R"({"id":3,"p":[1.0,"a, b: c"],"e":"\u00e9"})");
}

TEST(JsonText, LoadsWhatItDumpsAndPythonsWords) {
    const std::string text =
        R"({"s": "\u00e9\ud83d\ude00 \/", "v": [NaN, Infinity, -Infinity, 1, -2.5e3, 0.1], "k": {"a": 1, "b": 2, "a": 3}})";
    const Json v = base::json_loads(text);
    EXPECT_EQ(v["s"], "\xC3\xA9\xF0\x9F\x98\x80 /");
    EXPECT_TRUE(std::isnan(v["v"][0].get<double>()));
    EXPECT_EQ(v["v"][1].get<double>(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(v["v"][2].get<double>(), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(v["v"][3].is_number_integer());
    EXPECT_EQ(v["v"][4].get<double>(), -2500.0);
    EXPECT_EQ(v["v"][5].get<double>(), 0.1);
    // A repeated key keeps its first place and its last value, as a Python dict does.
    EXPECT_EQ(base::json_dumps(v["k"]), R"({"a": 3, "b": 2})");
    // The round trip is compared as text because the array holds NaN, which is unequal to itself.
    EXPECT_EQ(base::json_dumps(base::json_loads(base::json_dumps(v["v"]))), base::json_dumps(v["v"]));
}

TEST(JsonText, NumbersBeyondRangeAreInfiniteOrZeroAsInPython) {
    // The first number equals 1e9223372036854775808, one past the largest 64-bit exponent.
    const Json v =
        base::json_loads("[10e9223372036854775807, -1E9223372036854775808, 0.01e-9223372036854775807, 1e400, -1e-400]");
    EXPECT_EQ(base::json_dumps(v), "[Infinity, -Infinity, 0.0, Infinity, -0.0]");
}

TEST(JsonText, RefusesWhatPythonRefuses) {
    // The last entry is well-formed JSON, 600 arrays deep, so nothing but its depth can cause the
    // error.
    const std::vector<std::string> bad = {
        "",
        "\xEF\xBB\xBF{}",
        "{} x",
        "[1,]",
        "{'a': 1}",
        "\"tab\there\"",
        "01",
        "[nan]",
        "{\"a\" 1}",
        "\"\xFF\"",
        "[1 2]",
        "tru",
        "\"\\x\"",
        "-",
        std::string(600, '[') + std::string(600, ']'),
    };
    for (const std::string& text : bad) EXPECT_THROW(base::json_loads(text), base::ValueError) << text;
}

}  // namespace
