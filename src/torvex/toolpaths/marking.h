#pragma once
// The paths that get no kerf offset and no leads: marking passes over closed
// contours and open paths on marking layers, open paths cut on their line,
// and drill spots in a nearest-neighbour tour from the origin.
#include <optional>
#include <vector>

#include "geos/geometry.h"
#include "torvex/intake/contours.h"
#include "torvex/intake/records.h"
#include "torvex/toolpaths/cut_path.h"

namespace torvex::toolpaths {

// The contour as drawn, closed back on itself; nothing for fewer than 2 points.
std::optional<CutPath> marking_path(const intake::Contour& c);

struct OpenPathCuts {
    std::vector<CutPath> marks;    // on marking layers, whole
    std::vector<CutPath> on_line;  // on every other layer, less the bridges
};
// bridge_union: null when none.
OpenPathCuts open_path_cuts(const std::vector<intake::OpenPath>& open_paths, const geos::GeomRef& bridge_union);

// One spot per mark, nearest first from the origin, ties in list order.
std::vector<CutPath> drill_spots(const std::vector<intake::DrillMark>& marks);

}  // namespace torvex::toolpaths
