// JSON read as it arrives: any split of the text into pieces reads as the whole
// text does, failures included, and a tree from outside stays within its budget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "base/json_reader.h"
#include "base/json_text.h"
#include "base/json_tree.h"

namespace {

using Json = nlohmann::ordered_json;

// The text in pieces of `size` bytes.
class Pieces : public base::JsonSource {
public:
    Pieces(std::string_view text, std::size_t size) : text_(text), size_(size) {}
    std::string_view next() override {
        const std::string_view piece = text_.substr(at_, size_);
        at_ += piece.size();
        return piece;
    }

private:
    std::string_view text_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The value as Python would write it back, or the error's text.
std::string outcome(base::JsonSource& source) {
    base::JsonTreeBuilder tree;
    try {
        base::read_json(source, tree);
    } catch (const base::ValueError& e) {
        return std::string("error: ") + e.what();
    }
    return base::json_dumps(tree.take());
}

// Every place a piece can end matters where the reader looks ahead or gives
// bytes back: a number's dot or exponent without digits, a surrogate escape
// that finds no partner, a UTF-8 sequence, a byte-order mark, line counts.
TEST(JsonReader, AnySplitIntoPiecesReadsAsTheWholeText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"a": [1, -2.5e3, 0.1, -0, 1E+2, NaN, -Infinity], "a": {"b": null}, "c": true})",
         R"({"a": {"b": null}, "c": true})"},
        {"[1.]", "error: Invalid JSON: Expecting ',' delimiter at line 1 column 3."},
        {"[1e+]", "error: Invalid JSON: Expecting ',' delimiter at line 1 column 3."},
        {"[01]", "error: Invalid JSON: Expecting ',' delimiter at line 1 column 3."},
        {"-Inf", "error: Invalid JSON: Expecting value at line 1 column 1."},
        {"[1,-]", "error: Invalid JSON: Expecting value at line 1 column 4."},
        {"-01", "error: Invalid JSON: Extra data at line 1 column 3."},
        {R"(["\ud83d\ude00", "\ud800\u0041", "\ud800\n", "\ud800\ud801\udc00"])",
         R"(["\ud83d\ude00", "\ufffdA", "\ufffd\n", "\ufffd\ud801\udc00"])"},
        {"\"\\ud800\\uZZ\"", "error: Invalid JSON: Invalid \\uXXXX escape at line 1 column 10."},
        {"[\"\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBD\"]", R"(["\u00e9\u20ac\ufffd"])"},
        {"[\"\xE2\x82\"]", "error: Invalid JSON: Invalid UTF-8 at line 1 column 5."},
        {"\n\n  \"\xF0\x9F\x98", "error: Invalid JSON: Invalid UTF-8 at line 3 column 7."},
        {"\"a\\\nb\"", "error: Invalid JSON: Invalid \\escape at line 2 column 1."},
        {"\xEF\xBB\xBF{}", "error: Invalid JSON: Unexpected UTF-8 BOM at line 1 column 1."},
        {"[\n  1,\n  2 x]", "error: Invalid JSON: Expecting ',' delimiter at line 3 column 5."},
        {"{\"a\": tru}", "error: Invalid JSON: Expecting value at line 1 column 7."},
        {"[1] [2]", "error: Invalid JSON: Extra data at line 1 column 5."},
        {"[10e9223372036854775807, 18446744073709551615, 1e-400]", "[Infinity, 18446744073709551615, 0.0]"},
    };
    for (const auto& [text, expected] : cases) {
        base::JsonTextSource whole(text);
        EXPECT_EQ(outcome(whole), expected) << text;
        for (std::size_t size = 1; size < text.size(); ++size) {
            Pieces pieces(text, size);
            EXPECT_EQ(outcome(pieces), expected) << text << " in pieces of " << size;
        }
    }
}

TEST(JsonReader, TreesFromOutsideStayWithinTheirBudget) {
    // An empty object is two bytes of text and about fifty in a tree.
    std::string objects = "[";
    for (int i = 0; i < 100'000; ++i) objects += i ? ",{}" : "{}";
    objects += "]";
    EXPECT_THROW(base::json_loads(objects, 1 << 20), base::JsonTooLarge);
    EXPECT_EQ(base::json_loads(objects, 16 << 20).size(), 100'000u);
    EXPECT_TRUE(base::parse_json_within(objects, 16 << 20).is_array());
    EXPECT_THROW(base::parse_json_within(objects, 1 << 20), base::JsonTooLarge);
    EXPECT_TRUE(base::parse_json_within("{\"a\": NaN}").is_discarded());  // strict JSON there

    // A big object finds its keys by index: a repeated key still keeps its
    // first place and takes its last value.
    std::string members = "{";
    for (int i = 0; i < 1000; ++i) members += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    members += R"("k0": "last", "k999": "end"})";
    for (const Json& big : {base::json_loads(members), base::parse_json_within(members)}) {
        ASSERT_EQ(big.size(), 1000u);
        EXPECT_EQ(big.begin().key(), "k0");
        EXPECT_EQ(big["k0"], "last");
        EXPECT_EQ(big["k500"], 500);
        EXPECT_EQ(big["k999"], "end");
        EXPECT_EQ((--big.end()).key(), "k999");
    }
}

}  // namespace
