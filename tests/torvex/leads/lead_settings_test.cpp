// Lead settings read back from their stored form, and the thickness table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/json_text.h"
#include "torvex/leads/lead_settings.h"
#include "torvex/leads/thickness_leads.h"

namespace {

using torvex::leads::LeadSettings;
using Json = nlohmann::ordered_json;

// Checks how lead settings are written to JSON and read back, and which lead lengths a plate
// thickness gives. Writing uses a fixed key order and leaves the sheet out. Reading begins from
// the defaults and takes over the keys it knows, clamping numbers and matching words, so odd
// stored data still yields usable settings. The thickness table is separate and returns four
// lengths held between a lower and an upper bound.
TEST(LeadSettings, StoredFormRoundTripsInKeyOrder) {
    LeadSettings s;
    s.out_type = "straight";
    s.in_in = 0.25;
    s.ai = false;
    s.sheet = base::Box{0, 0, 48, 96};
    EXPECT_EQ(base::json_dumps(LeadSettings().to_dict()),
              R"({"out_type": "arc", "out_in": 0.15, "out_out": 0.06, "in_type": "arc", "in_in": 0.1, "in_out": 0.04, )"
              R"("angle": 0.0, "center_pierce_below": 0.375, "fit_holes": true, "ai": true})");
    LeadSettings back = LeadSettings::from_dict(s.to_dict());
    EXPECT_FALSE(back.sheet);  // never stored
    back.sheet = s.sheet;
    EXPECT_EQ(back, s);
    for (const char* text : {"null", "{}", "[]", "\"\"", "0", "false", R"({"sheet": [1, 2, 3, 4], "x": 1})"})
        EXPECT_EQ(LeadSettings::from_dict(base::json_loads(text)), LeadSettings()) << text;
}

TEST(LeadSettings, FromDictCoercesAndClampsEachValue) {
    struct Case {
        const char* json;
        double out_in;
        double angle;
    };
    const double dflt = 0.15;
    // Lengths are held to 0 to 10 and the angle to -89 to 89. NaN lands on the upper bound, not on
    // the default, while text that is no number, null and lists keep the default. Each row checks
    // both fields, so the one not named must stay untouched.
    const Case cases[] = {
        {R"({"out_in": "0.2"})", 0.2, 0.0},    {R"({"out_in": " 0.2 "})", 0.2, 0.0},
        {R"({"out_in": -1})", 0.0, 0.0},       {R"({"out_in": 25})", 10.0, 0.0},
        {R"({"out_in": true})", 1.0, 0.0},     {R"({"out_in": "abc"})", dflt, 0.0},
        {R"({"out_in": null})", dflt, 0.0},    {R"({"out_in": [1]})", dflt, 0.0},
        {R"({"out_in": "nan"})", 10.0, 0.0},   {R"({"out_in": NaN})", 10.0, 0.0},
        {R"({"out_in": "inf"})", 10.0, 0.0},   {R"({"out_in": "-Infinity"})", 0.0, 0.0},
        {R"({"angle": 120})", dflt, 89.0},     {R"({"angle": -120})", dflt, -89.0},
        {R"({"angle": "-inf"})", dflt, -89.0}, {R"({"angle": "nan"})", dflt, 89.0},
        {R"({"angle": 1.0})", dflt, 1.0},
    };
    for (const Case& c : cases) {
        const LeadSettings s = LeadSettings::from_dict(base::json_loads(c.json));
        EXPECT_EQ(s.out_in, c.out_in) << c.json;
        EXPECT_EQ(s.angle, c.angle) << c.json;
    }
    EXPECT_EQ(LeadSettings::from_dict(base::json_loads(R"({"center_pierce_below": 12})")).center_pierce_below, 10.0);
}

// The two kinds fall back differently: an unknown style gives arc, but an unknown switch word
// means off even where the default is on.
TEST(LeadSettings, StylesAndSwitchesReadOnlyTheirWords) {
    // Case is ignored and the whole word is not compared, which is why "string" passes as
    // straight.
    for (const char* v : {R"("Straight")", R"("STRAIGHT")", R"("string")"})
        EXPECT_EQ(LeadSettings::from_dict(base::json_loads(std::string(R"({"out_type": )") + v + "}")).out_type,
                  "straight")
            << v;
    // Center and none are modes for a single cut, not styles for the settings.
    for (const char* v : {R"("center")", R"("none")", R"("")", "5", "null"})
        EXPECT_EQ(LeadSettings::from_dict(base::json_loads(std::string(R"({"in_type": )") + v + "}")).in_type, "arc")
            << v;
    for (const char* v : {R"("yes")", R"("TRUE")", "true", R"("1")", "1"})
        EXPECT_TRUE(LeadSettings::from_dict(base::json_loads(std::string(R"({"ai": )") + v + "}")).ai) << v;
    // 1.0 reads as "1.0", not "1": off, as are the other words and null.
    for (const char* v : {"1.0", R"("on")", R"("y")", "0", "null"})
        EXPECT_FALSE(LeadSettings::from_dict(base::json_loads(std::string(R"({"fit_holes": )") + v + "}")).fit_holes)
            << v;
}

TEST(ThicknessLeads, TableAndBounds) {
    struct Case {
        double t, out_in, out_out, in_in, in_out;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero stands for 0.1345, whereas negative and NaN thicknesses get the lower bound. Between
    // the bounds the out_in rows fit 0.08 + 0.75 t: 0.375 gives 0.36125, rounded to 0.361. At 1.0
    // the same line would give 0.83, so the upper bound of 0.45 applies.
    const Case cases[] = {
        {0.0, 0.181, 0.072, 0.114, 0.034},    {0.1345, 0.181, 0.072, 0.114, 0.034}, {0.01, 0.12, 0.048, 0.08, 0.024},
        {-1.0, 0.12, 0.048, 0.08, 0.024},     {nan, 0.12, 0.048, 0.08, 0.024},      {0.0598, 0.125, 0.05, 0.084, 0.025},
        {0.1875, 0.221, 0.088, 0.135, 0.041}, {0.25, 0.268, 0.107, 0.16, 0.048},    {0.375, 0.361, 0.145, 0.21, 0.063},
        {1.0, 0.45, 0.18, 0.25, 0.075},
    };
    for (const Case& c : cases) {
        const auto r = torvex::leads::thickness_leads(c.t);
        EXPECT_EQ(r.out_in, c.out_in) << c.t;
        EXPECT_EQ(r.out_out, c.out_out) << c.t;
        EXPECT_EQ(r.in_in, c.in_in) << c.t;
        EXPECT_EQ(r.in_out, c.in_out) << c.t;
    }
}

}  // namespace
