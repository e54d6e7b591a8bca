/*
 * Turns a priced quote into customer-facing rows, then lays rows out as fixed-width text. Markup
 * gets no row of its own; it is folded into the amounts. The text takes its total from the quote,
 * not from the rows, so both must come from the same quote.
 */
#include "zorncad/shop/quote_lines.h"

#include "base/numbers.h"
#include "zorncad/shop/money_text.h"

namespace zorncad::shop {
namespace {

std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

std::string quote_row(const std::string& left, const std::string& right) {
    return pad_right(left, 34) + pad_left(right, 14);
}

}  // namespace

std::vector<LineItem> quote_lines(const Quote& q, const QuoteChoices& choices) {
    const double n = q.qty;
    // A markup of 25 gives a factor of 1.25. It must be the percentage the quote was priced with,
    // or the rows no longer add up to the total.
    const double mk = 1 + choices.markup_pct / 100;
    const std::string times = " x" + std::to_string(q.qty);
    const std::string stock = choices.gauge + " " + lower_ascii(choices.material);
    std::vector<LineItem> items;
    if (choices.show_steel) {
        items.emplace_back("Steel (" + stock + ")" + times, money_text(q.steel * n * mk));
        items.emplace_back("Plasma cutting" + times, money_text(q.cutting * n * mk));
    } else {
        items.emplace_back("Cut part, " + stock + times, money_text((q.steel + q.cutting) * n * mk));
    }
    if (q.coating > 0) {
        const std::string sides = std::to_string(choices.sides) + (choices.sides == 1 ? " side" : " sides");
        items.emplace_back("Powder coat (" + sides + ")" + times, money_text(q.coating * n * mk));
    }
    if (q.design > 0) items.emplace_back("Design / layout", money_text(q.design * mk));
    if (q.setup > 0) items.emplace_back("Setup", money_text(q.setup * mk));
    // No markup factor here: the tax was already worked out on the marked-up subtotal.
    if (q.tax > 0) items.emplace_back("Sales tax " + base::format_g(choices.tax_pct) + "%", money_text(q.tax));
    return items;
}

std::string quote_text(const Quote& q, const std::vector<LineItem>& lines) {
    std::string text;
    for (const LineItem& item : lines) text += quote_row(item.first, item.second) + "\n";
    // The rule is as wide as a row, 34 + 14 = 48.
    text += std::string(48, '-') + "\n";
    text += quote_row("TOTAL", money_text(q.total)) + "\n\n";
    text += "Part weight " + base::format_fixed(q.lbs_part, 2) + " lb   cut time " + base::format_fixed(q.cut_min, 1) +
            " min each";
    return text;
}

}  // namespace zorncad::shop
