#pragma once
// A lead that runs into steel at the length asked for is tried shorter
// before it is given up. Inches.
#include <array>
#include <vector>

#include "base/pt.h"

namespace torvex::leads {

// The lead lengths tried, as fractions of the one asked for, longest first.
inline constexpr std::array<double, 3> SHORTER_LEADS{1.0, 0.6, 0.35};
// Inches: a lead-in shorter than this is not worth trying.
inline constexpr double SHORTEST_TRIED_LEAD = 0.02;

// The first lead `make(length)` gives (empty where that length does not
// fit) at `length` and then at each shorter length tried; a length under
// `shortest` is not tried. Empty when none fits.
template <class Make>
std::vector<base::Pt> longest_fitting_lead(double length, double shortest, Make&& make) {
    for (const double fraction : SHORTER_LEADS) {
        const double tried = length * fraction;
        if (tried < shortest) break;
        std::vector<base::Pt> lead = make(tried);
        if (!lead.empty()) return lead;
    }
    return {};
}

}  // namespace torvex::leads
