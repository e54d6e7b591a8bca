#pragma once
// The paths that get no kerf offset and no leads: marking passes over closed
// contours and open paths on marking layers, open paths cut on their line,
// and drill spots in a nearest-neighbour tour from the origin.
#include <optional>
#include <string>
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
    // The stretches of those the bridges keep the torch off: left uncut.
    std::vector<geos::Geometry> under_bridges;
};
// bridge_union: null when none.
OpenPathCuts open_path_cuts(const std::vector<intake::OpenPath>& open_paths, const geos::GeomRef& bridge_union);

// The warning that names the stretches of open lines left uncut under
// bridges, each by its size and place; nothing when there are none.
std::optional<std::string> under_bridges_warning(const std::vector<geos::Geometry>& stretches);

// One spot per mark, nearest first from the origin, ties in list order.
std::vector<CutPath> drill_spots(const std::vector<intake::DrillMark>& marks);

}  // namespace torvex::toolpaths
