#pragma once
// A plain 10 x 4 inch plate and the quote form's default rates: the worked
// figures of the quote tests start from these.
#include "zorncad/shop/quote.h"

namespace zorncad::shop::quote_fixtures {

// A plain 10 x 4 inch plate, one pierce.
inline generators::parts::PartInfo plate_10x4() {
    generators::parts::PartInfo info;
    info.area = 40.0;
    info.cut_length = 28.0;
    info.pierces = 1;
    info.extents = geom::Box{0, 0, 10, 4};
    return info;
}

// The quote form's defaults.
inline QuoteRates form_defaults() {
    QuoteRates r;
    r.thickness_in = 0.1345;
    r.density = 0.2836;
    r.ipm = 90;
    r.pierce_s = 0.5;
    r.rate_hr = 85;
    r.pierce_cost = 0.05;
    r.steel_per_lb = 0.75;
    r.scrap_pct = 15;
    r.coat_per_sqft = 4.5;
    r.coat_sides = 2;
    r.coats = 1;
    r.qty = 1;
    r.design_fee = 0;
    r.setup_fee = 15;
    r.markup_pct = 20;
    r.tax_pct = 0;
    return r;
}

}  // namespace zorncad::shop::quote_fixtures
