#pragma once
// The closed shapes the intake left out as too small or too narrow to cut:
// the torch cannot cut them, and the job says so where each one was.
#include <vector>

#include "geos/geometry.h"
#include "torvex/check/analysis.h"

namespace torvex::check {

// One YELLOW "TOO_SMALL" finding for each of `too_small`, worded as lost
// (LOST_HOLE_OUTCOME) for the kerf (inches), naming the part of `parts` it
// lies in when it lies in one.
std::vector<intake::Finding> too_small_findings(const std::vector<intake::OpenPath>& too_small,
                                                const std::vector<geos::GeomRef>& parts, double kerf);
// One YELLOW "NARROW_HOLE" finding for each of `too_narrow`, the areas of
// outlines left out as narrower than the kerf (inches), worded as the check
// words such a hole (LOST_HOLE_OUTCOME), naming the part of `parts` it lies
// in when it lies in one.
std::vector<intake::Finding> too_narrow_findings(const std::vector<geos::Geometry>& too_narrow,
                                                 const std::vector<geos::GeomRef>& parts, double kerf);
// Those of a.too_small and of a.too_narrow among a.parts, added to a.findings.
void add_too_small_findings(Analysis& a);

}  // namespace torvex::check
