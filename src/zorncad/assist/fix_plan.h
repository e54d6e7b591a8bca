#pragma once
// The fix plan: which of the six automatic fixes to run and how to bridge
// islands. It switches fixes and sets bridge values; it never carries
// geometry. Plus the short text of counts and sizes made from a check.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "zorncad/assist/drawing_check.h"

namespace zorncad::assist {

// Keys "delete_tiny" ... "bridge" (booleans), "stencil", "bridge_width"
// (inches), "bridge_direction", "bridge_both", "explain", "source".
using FixPlan = nlohmann::ordered_json;

// The fix keys in the order the window shows them and the fixes run.
inline constexpr std::array<std::string_view, 6> FIXES = {"delete_tiny", "delete_duplicates", "join",
                                                          "weld",        "drill_small_holes", "bridge"};
// The tick-box label of each fix, in the order of FIXES.
inline constexpr std::array<std::string_view, 6> LABELS = {
    "Delete tiny specks",      "Delete duplicate shapes (double cuts)",       "Join open ends",
    "Weld overlapping shapes", "Holes too small to cut clean -> drill marks", "Bridge islands that would fall out",
};

// JSON truthiness: false, null, 0, "", [] and {} are false, all else true.
bool truthy(const nlohmann::ordered_json& v);
// A plan's switch: its truthiness, `fallback` when the key is absent.
bool plan_flag(const FixPlan& plan, std::string_view key, bool fallback = false);
// A number, or a string holding a decimal number (blanks around allowed);
// nothing for anything else.
std::optional<double> plan_number(const nlohmann::ordered_json& v);

// The plan the program proposes from its own check: the fixes for what was
// found (never weld or stencil), with the given bridge settings.
FixPlan default_plan(const IssueRecord& iss, double bridge_width = BRIDGE_WIDTH_DEFAULT,
                     std::string_view direction = BRIDGE_DIRECTION_DEFAULT);

// Nine lines of counts; sizes shown as inches / ufac with ".4g" and the unit.
// Small holes cut to size are named on the round-hole line, apart from the
// ones the drill fix converts.
std::string summary(const IssueRecord& iss, std::string_view units = "in", double ufac = 1.0,
                    double min_hole = MIN_HOLE_DEFAULT);

}  // namespace zorncad::assist
