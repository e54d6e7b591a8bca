#pragma once
// The closed shapes the intake left out as too small to cut: the torch
// cannot cut them, and the job says so where each one was.
#include "torvex/check/analysis.h"

namespace torvex::check {

// One YELLOW "TOO_SMALL" finding for each of a.too_small, worded as lost
// (LOST_HOLE_OUTCOME), naming the part it lies in when it lies in one.
void add_too_small_findings(Analysis& a);

}  // namespace torvex::check
