/*
 * Checks UTF-8 decoding, encoding and Python-style quoting against tables of literal bytes.
 * decode_all runs next_code_point over a whole text, so a case fails on a wrong character and also
 * on a wrong step to the next one.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base {
namespace {

std::vector<char32_t> decode_all(std::string_view text) {
    std::vector<char32_t> out;
    // The loop has no increment of its own: next_code_point moves i forward, by at least one byte
    // even on broken input, or this would not end.
    for (std::size_t i = 0; i < text.size();) out.push_back(next_code_point(text, i));
    return out;
}

TEST(Utf8, DecodesAndReplacesBrokenSequences) {
    const char32_t R = REPLACEMENT_CHARACTER;
    struct Case {
        const char* name;
        std::string text;
        std::vector<char32_t> expected;
    };
    // A malformed sequence becomes one replacement, not one per byte, but a byte that cannot
    // continue it is left for the next call. Some literals are split because a following a would
    // be read as another hex digit.
    const std::vector<Case> cases = {
        {"ascii", "Ab", {'A', 'b'}},
        {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}},
        {"stray continuation",
         "\x80"
         "a",
         {R, 'a'}},
        {"broken continuation keeps the next character",
         "\xC3"
         "a",
         {R, 'a'}},
        {"overlong", "\xC0\xAF", {R}},
        {"surrogate", "\xED\xA0\x80", {R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R}},
        {"cut off at the end", "a\xE2\x82", {'a', R}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_all(c.text), c.expected) << c.name;
}

TEST(Utf8, EncodesEveryLengthAndReplacesWhatUtf8CannotHold) {
    std::string out;
    for (char32_t cp :
         {char32_t{'x'}, char32_t{0xE9}, char32_t{0x20AC}, char32_t{0x1F600}, char32_t{0xD800}, char32_t{0x110000}})
        append_utf8(out, cp);
    EXPECT_EQ(out, "x\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(PyStrRepr, QuotesAndEscapesAsPython) {
    // Double quotes are used when the text has a single quote and no double one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "''"},
        {"abc", "'abc'"},
        {"it's", "\"it's\""},
        {"say \"hi\"", "'say \"hi\"'"},
        {"it's \"x\"", "'it\\'s \"x\"'"},
        {"back\\slash", "'back\\\\slash'"},
        {"a\nb\r\tc\x01\x7f", "'a\\nb\\r\\tc\\x01\\x7f'"},
        {"\xC2\x85 \xC2\xA0 \xC2\xAD \xC3\xA9 \xE2\x82\xAC", "'\\x85 \\xa0 \\xad \xC3\xA9 \xE2\x82\xAC'"},
    };
    for (const auto& [text, repr] : cases) EXPECT_EQ(py_str_repr(text), repr) << text;
}

}  // namespace
}  // namespace base
