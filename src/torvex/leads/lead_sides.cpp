/*
 * Loads, saves and describes the standing lead settings as text, leaving the conversion to
 * LeadSettings and the storage to the caller.
 */
#include "torvex/leads/lead_sides.h"

#include <exception>

#include "base/json_text.h"
#include "base/numbers.h"

namespace torvex::leads {

LeadSettings load_sides(std::string_view stored) {
    if (stored.empty()) return LeadSettings();
    try {
        return LeadSettings::from_dict(base::json_loads(stored));
    } catch (const std::exception&) {
        return LeadSettings();
    }
}

std::string sides_text(const LeadSettings& lead) { return base::json_dumps(lead.to_dict()); }

// With the automatic choice off and the other defaults, the line reads "Outside: arc 0.150 in /
// out 0.060   Inside: arc 0.100 in / out 0.040, centre-pierce ≤ 0.375".
std::string summary(const LeadSettings& lead) {
    if (lead.ai) return "AI picks leads (click a cut on Check / Bridge to override one)";
    using base::format_fixed;
    std::string line = "Outside: " + lead.out_type + " " + format_fixed(lead.out_in, 3) + " in / out " +
                       format_fixed(lead.out_out, 3) + "   Inside: " + lead.in_type + " " +
                       format_fixed(lead.in_in, 3) + " in / out " + format_fixed(lead.in_out, 3);
    if (lead.center_pierce_below > 0)
        line += ", centre-pierce \u2264 " + format_fixed(lead.center_pierce_below, 3);
    return line;
}

}  // namespace torvex::leads
