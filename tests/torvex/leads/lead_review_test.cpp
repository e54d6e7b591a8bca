// The chat-server lead review: the request text and the reply read back.
#include <gtest/gtest.h>

#include <string>

#include "base/json_text.h"
#include "torvex/leads/lead_review.h"

namespace {

using namespace torvex::leads;
using Json = nlohmann::ordered_json;

// Checks both directions of the lead review: arvix_prompt writes the cuts into a request, and
// parse_arvix turns the free-text reply into overrides keyed by cut id. The ids under review and
// the hole flags limit what a reply may change. A reply that can't be read as a list gives a
// message and no overrides, while a bad change inside a readable list is dropped without one.
const std::set<std::int64_t> kIds{1, 2, 3};
// Id 3 is left out on purpose of the cases below: a cut with no entry counts as no hole.
const std::map<std::int64_t, bool> kHoles{{1, true}, {2, false}};

TEST(ArvixPrompt, HeaderThenOneCompactLinePerCut) {
    const std::string empty = arvix_prompt({}, 0.25);
    EXPECT_EQ(empty.substr(0, empty.find('\n')),
              "Plasma cutting 0.2500 in plate. For each cut below I picked a lead-in / lead-out.");
    // Four newlines make five header lines. None follows the last, because each cut brings its own
    // newline in front.
    EXPECT_EQ(std::count(empty.begin(), empty.end(), '\n'), 4);
    EXPECT_TRUE(empty.ends_with("\nCuts:"));
    const std::string two =
        arvix_prompt({{{"id", 3}, {"mode", "arc"}}, {{"id", 4}, {"lin", 1.0}, {"why", "\xC3\xA9"}}}, 0.1345);
    // Text beyond ASCII is escaped, keys keep their insertion order and 1.0 keeps its decimal.
    EXPECT_TRUE(two.ends_with("Cuts:\n{\"id\":3,\"mode\":\"arc\"}\n{\"id\":4,\"lin\":1.0,\"why\":\"\\u00e9\"}"));
}

TEST(ParseArvix, ReadsTheArrayOutOfProse) {
    const ReviewResult r = parse_arvix(
        "Sure! Here you go:\n```json\n[{\"id\": \"3\", \"mode\": \"Straight\", \"lead_in\": 0.8, \"why\": \"too\\nclose\"},\n"
        " {\"id\": 2, \"mode\": \"arc\", \"lead_in\": 0.1, \"lead_out\": 0.04}]\n```\nHope that helps.",
        kIds, kHoles);
    EXPECT_EQ(r.message, "");
    ASSERT_EQ(r.overrides.size(), 2u);
    // The id may be a string, the mode is lowercased, 0.8 is capped at 0.5, a lead_out not given
    // becomes 0.0 and the line break in the reason becomes a space.
    EXPECT_EQ(base::json_dumps(r.overrides.at(3)),
              R"({"mode": "straight", "source": "arvix", "lin": 0.5, "lout": 0.0, "note": "too close"})");
    EXPECT_EQ(r.overrides.at(2)["lin"], 0.1);
}

TEST(ParseArvix, MalformedRepliesSayWhy) {
    struct Case {
        std::string text;
        const char* message;
    };
    // The list is taken from the first opening bracket to the last closing one, so prose between
    // two lists breaks the JSON. The padded case is an empty list that would otherwise be
    // accepted, so its size alone must refuse it.
    const Case cases[] = {
        {"", "Arvix didn't send a list of changes."},
        {"All leads look fine.", "Arvix didn't send a list of changes."},
        {"] backwards [", "Arvix didn't send a list of changes."},
        {"[{\"id\": 1}] and also [2]", "Arvix's answer wasn't valid JSON."},
        {"[{\"id\": 1,}]", "Arvix's answer wasn't valid JSON."},
        {"[" + std::string(MAX_REVIEW_REPLY_BYTES, ' ') + "]", "Arvix's answer was too long to read."},
        {"[]", ""},
        {"[{\"a\": 1}]", ""},
    };
    for (const Case& c : cases) {
        const ReviewResult r = parse_arvix(c.text, kIds, kHoles);
        EXPECT_EQ(r.message, c.message) << c.text.substr(0, 40);
        EXPECT_TRUE(r.overrides.empty());
    }
}

TEST(ParseArvix, ValidatesEachChange) {
    struct Case {
        const char* change;
        bool accepted;
    };
    // Spaces are trimmed from an id but not from a mode. Negative lengths are refused, though long
    // ones are capped, and an explicit null length is refused where an absent one is allowed.
    const Case cases[] = {
        {R"({"id": 3.9, "mode": "arc"})", true},  // truncated to 3
        {R"({"id": "3.0", "mode": "arc"})", false},
        {R"({"id": " 3 ", "mode": "arc"})", true},
        {R"({"id": 9, "mode": "arc"})", false},  // not under review
        {R"({"id": 1e300, "mode": "arc"})", false},
        {R"({"mode": "arc"})", false},
        {R"({"id": 3, "mode": " arc"})", false},
        {R"({"id": 3, "mode": "auto"})", true},
        {R"({"id": 3, "mode": null})", true},  // reads as "none"
        {R"({"id": 3, "mode": "spiral"})", false},
        {R"({"id": 1, "mode": "center"})", true},   // a hole
        {R"({"id": 2, "mode": "center"})", false},  // not a hole
        {R"({"id": 3, "mode": "center"})", false},  // not listed
        {R"({"id": 3, "mode": "arc", "lead_in": -0.1})", false},
        {R"({"id": 3, "mode": "arc", "lead_out": null})", false},
        {R"({"id": 3, "mode": "arc", "lead_in": "0.2"})", true},
        {R"(3)", false},
    };
    for (const Case& c : cases) {
        const ReviewResult r = parse_arvix(std::string("[") + c.change + "]", kIds, kHoles);
        EXPECT_EQ(r.overrides.size(), c.accepted ? 1u : 0u) << c.change;
        EXPECT_EQ(r.message, "");
    }
    // A later change for the same cut wins; the reason stays one plain line.
    const ReviewResult r =
        parse_arvix(R"([{"id": 3, "mode": "arc", "why": "a\r\nb\u2028c"}, {"id": 3, "mode": "none"}])", kIds, kHoles);
    EXPECT_EQ(r.overrides.at(3)["mode"], "none");
    const ReviewResult note = parse_arvix(R"([{"id": 3, "mode": "arc", "why": "a\r\nb\u2028c"}])", kIds, kHoles);
    // The carriage return and the line feed each become a space, hence two after the a.
    EXPECT_EQ(note.overrides.at(3)["note"], "a  b c");
}

}  // namespace
