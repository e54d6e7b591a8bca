// Quote arithmetic: the shop's worked figures, the blank rules and the
// left-to-right evaluation that decides a displayed cent.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "zorncad/shop/quote.h"
#include "quote_fixtures.h"

namespace zorncad::shop {
namespace {

using generators::parts::PartInfo;
using quote_fixtures::form_defaults;
using quote_fixtures::plate_10x4;

// Pins the quote arithmetic to worked figures, starting from the plate and default rates in the
// fixtures. quote_numbers takes a measured part and the rates and returns every intermediate
// amount, so each stage can be compared by itself: blank, per-part costs, subtotal, markup, tax
// and total. Some tests accept a small tolerance, while others demand exact equality to fix the
// order of the floating-point steps. The rest cover missing extents, zero inputs and the order of
// keys in the exported record.
TEST(Quote, WorkedExamplesToSixDecimals) {
    const Quote q = quote_numbers(plate_10x4(), form_defaults());
    // The blank is half an inch larger than the part in both directions: 10.5 x 4.5 = 47.25. Steel
    // is charged on this area, the part's weight on its net area of 40.
    EXPECT_NEAR(q.blank_area, 47.25, 1e-12);
    EXPECT_NEAR(q.lbs_part, 1.525768, 5e-7);
    EXPECT_NEAR(q.steel, 1.554495, 5e-7);
    EXPECT_NEAR(q.cutting, 0.502546, 5e-7);
    EXPECT_NEAR(q.coating, 2.5, 1e-12);
    EXPECT_NEAR(q.each_total, 4.557042, 5e-7);
    EXPECT_NEAR(q.subtotal, 19.557042, 5e-7);
    EXPECT_NEAR(q.markup, 3.911408, 5e-7);
    EXPECT_EQ(q.tax, 0.0);
    EXPECT_NEAR(q.total, 23.468450, 5e-7);
    EXPECT_NEAR(q.cut_min, 0.319444, 5e-7);

    QuoteRates order = form_defaults();
    order.qty = 3;
    order.coat_sides = 1;
    order.design_fee = 40;
    order.tax_pct = 8.25;
    const Quote o = quote_numbers(plate_10x4(), order);
    EXPECT_NEAR(o.coating, 1.25, 1e-12);
    // (1.554495 + 0.502546 + 1.25) x 3 = 9.921, plus the fees of 40 and 15.
    EXPECT_NEAR(o.subtotal, 64.921125, 5e-7);
    EXPECT_NEAR(o.markup, 12.984225, 5e-7);
    // Tax applies after the markup: (64.921125 + 12.984225) x 0.0825 = 6.427191.
    EXPECT_NEAR(o.tax, 6.427191, 5e-7);
    EXPECT_NEAR(o.total, 84.332541, 5e-7);
    EXPECT_EQ(o.total, o.subtotal + o.markup + o.tax) << "the total is the marked-up subtotal plus its tax";
}

TEST(Quote, FormulasRunLeftToRightAsWritten) {
    // Figures chosen so that another order of the factors changes the last bits.
    PartInfo info = plate_10x4();
    info.area = 37.1;
    info.cut_length = 31.7;
    info.pierces = 7;
    QuoteRates r = form_defaults();
    r.ipm = 73.3;
    r.pierce_s = 0.7;
    r.scrap_pct = 13;
    const Quote q = quote_numbers(info, r);
    // The expected values are computed here in the same order as the formulas must use.
    // Floating-point multiplication is not associative, so regrouping the factors in quote_numbers
    // can fail these exact comparisons even though the algebra is the same.
    const double blank = (10.0 - 0.0 + 0.5) * (4.0 - 0.0 + 0.5);
    const double cut_min = 31.7 / 73.3 + 7.0 * 0.7 / 60;
    EXPECT_EQ(q.cut_min, cut_min);
    EXPECT_EQ(q.steel, blank * 0.1345 * 0.2836 * (1 + 13.0 / 100) * 0.75);
    EXPECT_EQ(q.cutting, cut_min / 60 * 85 + 7.0 * 0.05);
    EXPECT_EQ(q.coating, 37.1 / 144.0 * 2 * 4.5 * 1);
    EXPECT_EQ(q.lbs_part, 37.1 * 0.1345 * 0.2836);
}

TEST(Quote, BlankComesFromTheSheetAreaOrTheExtents) {
    QuoteRates r = form_defaults();
    r.sheet_area_in2 = 0.0;
    EXPECT_EQ(quote_numbers(plate_10x4(), r).blank_area, 47.25) << "a sheet area of 0 counts as not given";

    PartInfo annotations_only;  // nothing measured: no extents
    r.sheet_area_in2 = 60.0;
    const Quote q = quote_numbers(annotations_only, r);
    // A given sheet area is used as it stands, without the half inch added to the extents.
    EXPECT_EQ(q.blank_area, 60.0);
    EXPECT_GT(q.steel, 0.0);

    r.sheet_area_in2.reset();
    EXPECT_THROW(quote_numbers(annotations_only, r), base::ValueError) << "no blank to charge steel for";
    annotations_only.extents = geom::Box{};
    EXPECT_THROW(quote_numbers(annotations_only, r), base::ValueError) << "an empty box is no blank either";
}

TEST(Quote, QuantityFeesAndGuards) {
    QuoteRates r = form_defaults();
    r.qty = 0;
    r.design_fee = 40;
    Quote q = quote_numbers(plate_10x4(), r);
    // The per-part costs are multiplied by 0, which leaves 40 + 15.
    EXPECT_EQ(q.subtotal, 55.0) << "quantity 0 leaves the fees";
    EXPECT_GT(q.steel, 0.0) << "per-part costs are still shown";

    r = form_defaults();
    r.markup_pct = 0;
    q = quote_numbers(plate_10x4(), r);
    EXPECT_EQ(q.total, q.subtotal);

    r.ipm = 0;  // the form allows it: a million minutes per inch, no division failure
    q = quote_numbers(plate_10x4(), r);
    // A speed of 0 is treated as 1e-06 inches per minute, so 28 inches take 28 million minutes and
    // the total stays finite.
    EXPECT_NEAR(q.cut_min, 28.0 / 1e-06 + 0.5 / 60, 1e-3);
    EXPECT_TRUE(std::isfinite(q.total));

    // Same extents as the plain plate but less area, more cutting and one more pierce. Steel must
    // not change because it follows the blank, while weight and coating follow the net area.
    PartInfo holed = plate_10x4();
    holed.area = 36.0;
    holed.cut_length = 40.0;
    holed.pierces = 2;
    const Quote plain = quote_numbers(plate_10x4(), form_defaults());
    const Quote with_hole = quote_numbers(holed, form_defaults());
    EXPECT_EQ(with_hole.steel, plain.steel) << "same blank";
    EXPECT_LT(with_hole.lbs_part, plain.lbs_part);
    EXPECT_LT(with_hole.coating, plain.coating);
    EXPECT_GT(with_hole.cutting, plain.cutting);
}

TEST(Quote, RecordKeepsItsKeyOrder) {
    const geom::Record d = quote_numbers(plate_10x4(), form_defaults()).to_dict();
    std::vector<std::string> keys;
    for (const auto& [k, v] : d.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"each", "each_total", "qty", "design", "setup", "subtotal", "markup",
                                              "tax", "total", "lbs_part", "cut_min", "blank_area"}));
    // Steel and cutting are copied from the record into the expected text, so this checks the key
    // order and the coating of 2.5 rather than long decimals.
    EXPECT_EQ(d["each"].dump(), R"({"steel":)" + d["each"]["steel"].dump() + R"(,"cutting":)" +
                                    d["each"]["cutting"].dump() + R"(,"coating":2.5})");
    EXPECT_EQ(d["qty"], 1);
}

}  // namespace
}  // namespace zorncad::shop
