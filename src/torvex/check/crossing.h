#pragma once
// Outlines that touch or cross one another: overlapping artwork, whose cut
// may not look like its preview.
#include <vector>

#include "torvex/intake/records.h"

namespace torvex::check {

// One YELLOW "CROSSING" finding per pair of contours whose outlines share a
// point, ids [i, j] with i < j, found from the lower position. Its geometry
// is where the outlines meet, grown by 0.03 inch. A contour lying inside
// another without touching it is no crossing.
void _check_crossing(const std::vector<intake::Contour>& contours, std::vector<intake::Finding>& findings);

}  // namespace torvex::check
