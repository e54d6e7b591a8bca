#pragma once
// Sides set against a contour's nesting: a hole cut on its outside leaves
// the hole a kerf wider than drawn, which the job is told of.
#include <vector>

#include "torvex/check/analysis.h"
#include "torvex/check/steel.h"
#include "torvex/intake/records.h"

namespace torvex::check::detail {

// One YELLOW "HOLE_CUT_OUTSIDE" for each hole (a contour of odd depth) whose
// kerf_override is "outside", in contour order.
void _check_set_sides(const std::vector<intake::Contour>& contours, double kerf,
                      std::vector<intake::Finding>& findings);

}  // namespace torvex::check::detail

namespace torvex::check {

// The findings of _check_set_sides made afresh for a's contours as they are
// now (after sides were stamped on them), in place of any made before.
void recheck_set_sides(Analysis& a);

}  // namespace torvex::check
