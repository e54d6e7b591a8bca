/*
 * Prices one part from its area, cut length and pierce count, then builds the order from that
 * price. Each amount reads ones set above it, so the assignments must keep their order.
 */
#include "zorncad/shop/quote.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "zorncad/tolerances.h"

namespace zorncad::shop {

geom::Record Quote::to_dict() const {
    geom::Record each;
    each["steel"] = steel;
    each["cutting"] = cutting;
    each["coating"] = coating;
    geom::Record d;
    d["each"] = std::move(each);
    d["each_total"] = each_total;
    d["qty"] = qty;
    d["design"] = design;
    d["setup"] = setup;
    d["subtotal"] = subtotal;
    d["markup"] = markup;
    d["tax"] = tax;
    d["total"] = total;
    d["lbs_part"] = lbs_part;
    d["cut_min"] = cut_min;
    d["blank_area"] = blank_area;
    return d;
}

Quote quote_numbers(const generators::parts::PartInfo& info, const QuoteRates& r) {
    Quote q;
    if (r.sheet_area_in2 && *r.sheet_area_in2 != 0.0) {
        q.blank_area = *r.sheet_area_in2;
    } else {
        if (!info.extents || info.extents->empty())
            throw base::ValueError("Nothing to price: the part has no cut geometry.");
        const geom::Box& ext = *info.extents;
        // The 0.5 is the whole allowance in each direction, not per side: a 10 by 4 part is
        // charged 10.5 * 4.5 = 47.25 square inches.
        q.blank_area = (ext.x1 - ext.x0 + 0.5) * (ext.y1 - ext.y0 + 0.5);
    }
    const double pierces = static_cast<double>(info.pierces);
    q.lbs_part = info.area * r.thickness_in * r.density;
    const double lbs_blank = q.blank_area * r.thickness_in * r.density * (1 + r.scrap_pct / 100);
    // 120 inches at 60 per minute with 4 pierces of 1.5 seconds take 2 + 0.1 = 2.1 minutes. The
    // floor keeps a speed of 0 from dividing by zero.
    q.cut_min = info.cut_length / std::max(r.ipm, SIZE_FLOOR) + pierces * r.pierce_s / 60;
    q.steel = lbs_blank * r.steel_per_lb;
    q.cutting = q.cut_min / 60 * r.rate_hr + pierces * r.pierce_cost;
    q.coating = info.area / 144.0 * r.coat_sides * r.coat_per_sqft * r.coats;
    q.each_total = q.steel + q.cutting + q.coating;
    q.qty = r.qty;
    q.design = r.design_fee;
    q.setup = r.setup_fee;
    q.subtotal = q.each_total * r.qty + r.design_fee + r.setup_fee;
    // A subtotal of 200 with 10% markup and 5% tax gives 20, then 11 on 220, so 231.
    q.markup = q.subtotal * r.markup_pct / 100;
    const double taxable = q.subtotal + q.markup;
    q.tax = taxable * r.tax_pct / 100;
    q.total = taxable + q.tax;
    return q;
}

}  // namespace zorncad::shop
