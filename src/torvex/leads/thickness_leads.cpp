/*
 * Checks lead mode words and derives default lead lengths from the plate thickness.
 */
#include "torvex/leads/thickness_leads.h"

#include <algorithm>

#include "base/numbers.h"
#include "torvex/rules/cut_rules.h"

namespace torvex::leads {

bool is_mode(std::string_view word) { return std::find(MODES.begin(), MODES.end(), word) != MODES.end(); }

// Lead-outs are 0.4 of the outside lead-in and 0.3 of the hole's, taken before rounding: thickness
// 0.2 gives 0.23, 0.092, 0.14 and 0.042.
ThicknessLeads thickness_leads(double t) {
    if (t == 0.0) t = rules::DEFAULT_THICKNESS;
    const double thickness = (t > 0.02) ? t : 0.02;  // NaN too
    const double outside = std::min(0.45, std::max(0.12, 0.08 + 0.75 * thickness));
    const double hole = std::min(0.25, std::max(0.08, 0.06 + 0.4 * thickness));
    return {base::py_round(outside, 3), base::py_round(0.4 * outside, 3), base::py_round(hole, 3),
            base::py_round(0.3 * hole, 3)};
}

}  // namespace torvex::leads
