#pragma once
// Pricing a cut part, and an order of several, from the part's measurements
// and the shop's rates. Money in dollars, never rounded here: amounts are
// rounded to cents only where they are written out.
#include <optional>

#include "geom/entities/entity_record_fields.h"
#include "zorncad/generators/parts/part_info.h"

namespace zorncad::shop {

struct QuoteRates {
    double thickness_in = 0.0;   // plate thickness
    double density = 0.0;        // pounds per cubic inch
    double ipm = 0.0;            // cut speed, inches per minute (floored at 1e-06)
    double pierce_s = 0.0;       // seconds per pierce
    double rate_hr = 0.0;        // machine rate, dollars per hour
    double pierce_cost = 0.0;    // dollars per pierce
    double steel_per_lb = 0.0;   // dollars per pound
    double scrap_pct = 0.0;      // allowance on the blank's weight
    double coat_per_sqft = 0.0;  // dollars per square foot, one side, one coat
    int coat_sides = 0;
    int coats = 0;
    int qty = 0;
    double design_fee = 0.0;  // once per order
    double setup_fee = 0.0;   // once per order
    double markup_pct = 0.0;  // on the whole subtotal, fees included
    double tax_pct = 0.0;     // on the marked-up subtotal
    // The blank to charge steel for, square inches; nothing or 0: the part's
    // extents grown by 0.5 in each way.
    std::optional<double> sheet_area_in2;
};

struct Quote {
    double steel = 0.0;    // per part: the blank's weight with scrap
    double cutting = 0.0;  // per part: machine time and pierces
    double coating = 0.0;  // per part: net area, sides and coats
    double each_total = 0.0;
    int qty = 0;
    double design = 0.0;
    double setup = 0.0;
    double subtotal = 0.0;
    double markup = 0.0;
    double tax = 0.0;
    double total = 0.0;
    double lbs_part = 0.0;    // net area, no scrap
    double cut_min = 0.0;     // minutes per part, pierce delays included
    double blank_area = 0.0;  // square inches charged for steel

    // {"each": {"steel", "cutting", "coating"}, "each_total", "qty", "design",
    //  "setup", "subtotal", "markup", "tax", "total", "lbs_part", "cut_min",
    //  "blank_area"} in that order.
    geom::Record to_dict() const;
};

// Every formula is evaluated left to right as the pricing rules write it, so
// a displayed cent never depends on the compiler's order. ValueError when
// steel must be priced from extents and the part has none (nothing but
// annotations was measured): such a quote has no blank to charge.
Quote quote_numbers(const generators::parts::PartInfo& info, const QuoteRates& rates);

}  // namespace zorncad::shop
