// The stored text of the lead settings by cut type reads back, bad text gives
// the defaults, and the summary line says what the planner will do.
#include <gtest/gtest.h>

#include "torvex/leads/lead_sides.h"

namespace {

using torvex::leads::LeadSettings;
using torvex::leads::load_sides;

// Checks the text form of the lead settings: sides_text writes them as one line of JSON,
// load_sides reads such a line, and summary describes them for the user. Reading reports no error.
// Text that does not parse, or parses to something other than an object, gives the defaults.
TEST(LeadSides, UnreadableTextGivesTheDefaults) {
    for (const char* stored : {"", "not json", "{\"out_in\": ", "null", "true", "3", "\"arc\"", "[1, 2]"})
        EXPECT_EQ(load_sides(stored), LeadSettings()) << stored;
}

TEST(LeadSides, StoredTextReadsBackAndPartialTextKeepsDefaults) {
    LeadSettings lead;
    lead.out_type = "straight";
    lead.out_in = 0.123;
    lead.in_out = 2.0;
    lead.angle = -12.5;
    lead.ai = false;
    EXPECT_EQ(load_sides(torvex::leads::sides_text(lead)), lead);

    const LeadSettings partial = load_sides(R"({"in_in": 0.2, "other": 1, "out_out": 50})");
    EXPECT_EQ(partial.in_in, 0.2);
    EXPECT_EQ(partial.out_out, 10.0);  // clamped by the reader
    // A key that is absent keeps its default even when its neighbours were read or clamped.
    EXPECT_EQ(partial.out_in, LeadSettings().out_in);
}

TEST(LeadSides, TextIsTheTenKeysInOrderWithWholeNumbersKeepingADecimal) {
    LeadSettings lead;
    lead.ai = false;
    lead.in_out = 2.0;
    EXPECT_EQ(torvex::leads::sides_text(lead),
              R"({"out_type": "arc", "out_in": 0.15, "out_out": 0.06, "in_type": "arc", "in_in": 0.1, )"
              R"("in_out": 2.0, "angle": 0.0, "center_pierce_below": 0.375, "fit_holes": true, "ai": false})");
}

TEST(LeadSides, Summary) {
    LeadSettings manual;
    // With the automatic choice on, the summary is one fixed sentence, so it must be off for the
    // lengths to show.
    manual.ai = false;
    EXPECT_EQ(torvex::leads::summary(LeadSettings()),
              "AI picks leads (click a cut on Check / Bridge to override one)");
    EXPECT_EQ(torvex::leads::summary(manual),
              "Outside: arc 0.150 in / out 0.060   Inside: arc 0.100 in / out 0.040, centre-pierce \u2264 0.375");
    // A limit of zero drops the centre-pierce part from the line altogether.
    manual.center_pierce_below = 0.0;
    manual.in_type = "straight";
    EXPECT_EQ(torvex::leads::summary(manual),
              "Outside: arc 0.150 in / out 0.060   Inside: straight 0.100 in / out 0.040");
}

}  // namespace
