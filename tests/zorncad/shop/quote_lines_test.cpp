// The quote's line items and text: the markup spread over the items, the
// items that drop out, the cents rounded per item, and the columns.
#include <gtest/gtest.h>

#include "zorncad/shop/money_text.h"
#include "zorncad/shop/quote_lines.h"
#include "quote_fixtures.h"

namespace zorncad::shop {
namespace {

using quote_fixtures::form_defaults;
using quote_fixtures::plate_10x4;

// Follows a quote from its unrounded numbers to the text a customer sees. quote_numbers prices the
// plate, quote_lines turns the result into pairs of description and amount with the markup spread
// over them, and quote_text sets those in columns with a total. The choices passed to quote_lines
// must match the rates behind the numbers, so this helper copies sides, markup and tax from the
// same QuoteRates. Money formatting is tested on its own at the end.
QuoteChoices choices_of(const QuoteRates& r, bool show_steel) {
    return {"Mild steel", "10GA", r.coat_sides, r.markup_pct, r.tax_pct, show_steel};
}

TEST(QuoteLines, DefaultFormOnAPlateGivesTheShownText) {
    const QuoteRates r = form_defaults();
    const Quote q = quote_numbers(plate_10x4(), r);
    const std::vector<LineItem> items = quote_lines(q, choices_of(r, false));
    // The markup factor is 1.2. Steel and cutting share one item, (1.554495 + 0.502546) x 1.2 =
    // 2.468, the coating is 2.5 x 1.2 and the setup 15 x 1.2.
    const std::vector<LineItem> want{
        {"Cut part, 10GA mild steel x1", "$2.47"}, {"Powder coat (2 sides) x1", "$3.00"}, {"Setup", "$18.00"}};
    EXPECT_EQ(items, want);
    const std::string text = quote_text(q, items);
    EXPECT_EQ(text,
              "Cut part, 10GA mild steel x1               $2.47\n"
              "Powder coat (2 sides) x1                   $3.00\n"
              "Setup                                     $18.00\n"
              "------------------------------------------------\n"
              "TOTAL                                     $23.47\n"
              "\n"
              "Part weight 1.53 lb   cut time 0.3 min each");
}

TEST(QuoteLines, SteelOnItsOwnLineRoundsEachAmountOnItsOwn) {
    QuoteRates r = form_defaults();
    r.qty = 3;
    r.coat_sides = 1;
    r.design_fee = 40;
    r.tax_pct = 8.25;
    const Quote q = quote_numbers(plate_10x4(), r);
    const std::vector<LineItem> items = quote_lines(q, choices_of(r, true));
    // Per-part costs are multiplied by quantity and markup before rounding: steel is 1.554495 x 3
    // x 1.2 = 5.596, shown as $5.60. The fees take the markup but not the quantity.
    const std::vector<LineItem> want{{"Steel (10GA mild steel) x3", "$5.60"},
                                     {"Plasma cutting x3", "$1.81"},
                                     {"Powder coat (1 side) x3", "$4.50"},
                                     {"Design / layout", "$48.00"},
                                     {"Setup", "$18.00"},
                                     {"Sales tax 8.25%", "$6.43"}};
    EXPECT_EQ(items, want);
    EXPECT_NE(quote_text(q, items).find("TOTAL                                     $84.33"), std::string::npos)
        << "the shown items add up to $84.34, the total is rounded on its own";

    // Unrounded, the items add up to the total: the markup is spread, the tax is not marked up.
    const double mk = 1 + r.markup_pct / 100;
    const double sum = (q.steel + q.cutting + q.coating) * q.qty * mk + (q.design + q.setup) * mk + q.tax;
    EXPECT_NEAR(sum, q.total, 1e-9);
}

TEST(QuoteLines, ZeroPricesDropTheirItemsButNeverThePartItem) {
    // Sets to zero what feeds an item, both through prices and through the number of coated sides;
    // the design fee is already 0 in the defaults.
    QuoteRates r = form_defaults();
    r.setup_fee = 0;
    r.coat_sides = 0;
    r.tax_pct = 7;
    r.steel_per_lb = 0;
    r.rate_hr = 0;
    r.pierce_cost = 0;
    const Quote q = quote_numbers(plate_10x4(), r);
    const std::vector<LineItem> items = quote_lines(q, choices_of(r, false));
    // Tax of 0 dollars on a zero subtotal drops too; only the part item stays.
    const std::vector<LineItem> want{{"Cut part, 10GA mild steel x1", "$0.00"}};
    EXPECT_EQ(items, want);

    r = form_defaults();
    r.tax_pct = 7;
    const std::vector<LineItem> taxed = quote_lines(quote_numbers(plate_10x4(), r), choices_of(r, false));
    // A whole percentage is shown without decimals, where 8.25 keeps its two. The tax is the last
    // item, which back() relies on.
    EXPECT_EQ(taxed.back().first, "Sales tax 7%");
}

TEST(QuoteLines, LongDescriptionPushesTheAmountRight) {
    QuoteRates r = form_defaults();
    r.qty = 100000;
    const Quote q = quote_numbers(plate_10x4(), r);
    QuoteChoices c = choices_of(r, true);
    // Given with a capital, yet shown in small letters inside the description.
    c.material = "Stainless steel";
    const std::vector<LineItem> items = quote_lines(q, c);
    ASSERT_EQ(items[0].first, "Steel (10GA stainless steel) x100000");
    const std::string text = quote_text(q, items);
    // The description is neither cut nor wrapped; the amount keeps its 14-character field and
    // simply starts further right.
    EXPECT_EQ(text.substr(0, text.find('\n')), items[0].first + pad_left(items[0].second, 14));
}

TEST(MoneyText, GroupsThousandsAndRoundsHalfEven) {
    // 0.125 is exact in binary, so it is a true tie and goes to the even cent, $0.12. 999.999
    // carries into a new thousands group, and a minus sign stands after the dollar sign.
    const std::vector<std::pair<double, std::string>> cases{
        {0.0, "$0.00"},
        {1234.5, "$1,234.50"},
        {1234567.891, "$1,234,567.89"},
        {999.999, "$1,000.00"},
        {99999999.99, "$99,999,999.99"},
        {-1234.5, "$-1,234.50"},
        {0.125, "$0.12"},
        {100.0, "$100.00"},
    };
    for (const auto& [amount, text] : cases) EXPECT_EQ(money_text(amount), text) << amount;
    EXPECT_EQ(grouped_fixed(30967.68, 3), "30,967.680");
}

}  // namespace
}  // namespace zorncad::shop
