#pragma once
// Carries out a fix plan on the drawing with the program's own operations, as
// one undo step. Each fix checks the drawing again first, so it sees what the
// fixes before it left; a call that changes nothing leaves no undo step.
#include <string>
#include <vector>

#include "zorncad/assist/fix_plan.h"
#include "zorncad/document/document.h"

namespace zorncad::assist {

// The texts of the fixes that changed the drawing, in their order; empty when
// nothing changed. Failures other than a group's bridging pass on, with the
// one snapshot left on the undo stack. `progress`, when given, stops the work
// with base::Cancelled between the checks once cancelled (the drawing then
// half fixed: work on a copy).
std::vector<std::string> apply_plan(document::Document& doc, const FixPlan& plan, double min_hole = MIN_HOLE_DEFAULT,
                                    double gap_tol = GAP_TOL_DEFAULT, const base::Progress* progress = nullptr);

}  // namespace zorncad::assist
