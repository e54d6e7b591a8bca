#pragma once
// Lead lengths recommended for a plate thickness, and the lead mode words a
// choice or a per-cut override can name.
#include <array>
#include <string_view>

namespace torvex::leads {

// "auto": the automatic choice decides; "arc"/"straight": that lead-in with
// a straight lead-out; "center": holes only, pierce in the middle, straight
// in, no lead-out; "none": no leads.
inline constexpr std::array<std::string_view, 5> MODES{"auto", "arc", "straight", "center", "none"};

bool is_mode(std::string_view word);

// Inches, each rounded to 3 decimals.
struct ThicknessLeads {
    double out_in;
    double out_out;
    double in_in;
    double in_out;
};

// t: plate thickness in inches; 0 stands for 10 gauge (0.1345), anything
// below 0.02 (NaN included) for 0.02. Outside leads grow as 0.08 + 0.75 t
// within 0.12..0.45, hole leads as 0.06 + 0.4 t within 0.08..0.25; the
// lead-outs are 40 % and 30 % of the unrounded lead-ins.
ThicknessLeads thickness_leads(double t);

}  // namespace torvex::leads
