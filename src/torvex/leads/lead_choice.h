#pragma once
// The lead decision for one closed cut, made by the automatic choice or from
// a per-cut override, and applied to the cut by the planner.
#include <optional>
#include <string>

#include "base/pt.h"

namespace torvex::leads {

struct LeadChoice {
    // "arc", "straight", "center", "none", or "settings" (the plain settings
    // by cut type at the given entry); any other word acts as "straight".
    std::string mode;
    std::optional<double> lin;    // lead-in length, inches
    std::optional<double> lout;   // lead-out length, inches
    std::optional<double> angle;  // straight leads, degrees off square
    std::optional<base::Pt> entry;
    std::optional<base::Pt> center;  // the pierce point of a hole's centre pierce
    std::string source;              // "ai", "manual", "arvix", or an override's own word
    std::string reason;              // one line for the user

    friend bool operator==(const LeadChoice&, const LeadChoice&) = default;
};

}  // namespace torvex::leads
