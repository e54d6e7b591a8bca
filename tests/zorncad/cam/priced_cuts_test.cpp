// Part Info and the Quote count what the cut file cuts: the pierces the
// G-code makes, read back by LinuxCNC's interpreter, and the drawn length of
// every contour its torch runs along (inches, kerf 0.06, 10 GA).
#include <numbers>

#include "cam_fixture.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "support/rs274.h"
#include "zorncad/cam/gcode_export.h"
#include "zorncad/generators/parts/part_info.h"
#include "zorncad/shop/quote.h"

namespace zorncad::cam::test {
namespace {

constexpr double KERF = 0.06;

class PricedCutsTest : public CamTest {
protected:
    std::string gcode() const {
        GCodeChoices choices;
        choices.controller = "LinuxCNC";
        choices.corner = false;
        choices.kerf = KERF;
        PlanRequest request = export_request();
        request.kerf = KERF;
        return make_text(doc, choices, request).text;
    }
};

// A 4 x 3 plate with a 1 in hole and a 0.04 in one, too narrow for the kerf:
// the G-code leaves the small one uncut, and Part Info counts one hole and
// the Quote prices two pierces. Set to be cut on its line, the small hole is
// cut, counted and priced.
TEST_F(PricedCutsTest, ThePriceCountsTheHolesTheCutFileCuts) {
    for (const std::string small_side : {"auto", "online"}) {
        SCOPED_TRACE(small_side);
        doc.clear();
        draw({rect_size(0, 0, 4, 3), test_support::circle_diameter({1, 1.5}, 1.0),
              with(test_support::circle_diameter({3, 1.5}, 0.04), small_side)});
        const bool small_cut = small_side == "online";
        const test_support::Interpreted run = test_support::interpret(gcode());

        // The drawn length of every contour the torch runs along.
        double cut_length = 0.0;
        const auto if_cut = [&](const geos::Geometry& drawn, double length) {
            if (!test_support::cuts_along(run, drawn, KERF, 0.05).empty()) cut_length += length;
        };
        if_cut(geos::box(0, 0, 4, 3), 14.0);
        if_cut(geos::buffer(geos::point({1, 1.5}), 0.5), std::numbers::pi * 1.0);
        if_cut(geos::buffer(geos::point({3, 1.5}), 0.02), std::numbers::pi * 0.04);
        ASSERT_EQ(run.pierces.size(), small_cut ? 3U : 2U);

        const generators::parts::PartInfo info = generators::parts::part_info(doc.export_entities(), KERF);
        EXPECT_EQ(info.parts, 1);
        EXPECT_EQ(info.holes, small_cut ? 2 : 1);
        EXPECT_EQ(info.pierces, static_cast<long long>(run.pierces.size()));
        EXPECT_NEAR(info.cut_length, cut_length, 0.002);  // circles measured as flattened

        shop::QuoteRates rates;
        rates.ipm = 60.0;
        rates.pierce_s = 3.0;
        rates.pierce_cost = 1.0;
        rates.rate_hr = 60.0;
        const shop::Quote quote = shop::quote_numbers(info, rates);
        const double pierces = static_cast<double>(run.pierces.size());
        EXPECT_NEAR(quote.cut_min, cut_length / 60.0 + pierces * 3.0 / 60.0, 1e-4);
        EXPECT_NEAR(quote.cutting, quote.cut_min + pierces, 1e-9);
    }
}

}  // namespace
}  // namespace zorncad::cam::test
