#pragma once
// The customer-facing side of a priced quote: its line items, with the markup
// spread over every item but the sales tax, and the monospace text the quote
// dialog shows.
#include <string>
#include <utility>
#include <vector>

#include "zorncad/shop/quote.h"

namespace zorncad::shop {

// (description, amount text such as "$1,234.50").
using LineItem = std::pair<std::string, std::string>;

// What the line items read from the quote form besides the priced quote.
struct QuoteChoices {
    std::string material;  // as listed, e.g. "Mild steel"
    std::string gauge;     // e.g. "10GA"
    int sides = 0;         // coated sides
    double markup_pct = 0.0;
    double tax_pct = 0.0;
    bool show_steel = false;  // steel as an item of its own, or built into the part price
};

// One to six items: the part item or items, powder coat, design, setup, sales
// tax. Before rounding to cents they add up to q.total.
std::vector<LineItem> quote_lines(const Quote& q, const QuoteChoices& choices);

// The items in columns of 34 and 14 characters, a rule, the TOTAL line, an
// empty line and the per-part weight and cut time; lines joined by "\n".
std::string quote_text(const Quote& q, const std::vector<LineItem>& lines);

}  // namespace zorncad::shop
