#pragma once
// Sharp corners of cut polylines: where the torch must stop and reverse, so
// the writer can dwell at the apex and the arc catches up instead of rounding
// the corner over. Points are inches; angles are degrees.
#include <cstddef>
#include <vector>

#include "torvex/toolpaths/cut_path.h"

namespace torvex::gcode {

using toolpaths::Points;
using toolpaths::Pt;

inline constexpr double DEFAULT_SHARP_DEG = 60.0;
inline constexpr double DEFAULT_DWELL_S = 0.05;  // seconds at an apex
inline constexpr double DEFAULT_MIN_SEG = 0.02;  // shorter sides are digitising noise

struct Corner {
    std::size_t index;  // position in the list given
    Pt apex;            // the vertex, not rounded
    double turn_deg;    // 0 straight on, 180 a spike; one decimal
    friend bool operator==(const Corner&, const Corner&) = default;
};

// The unsigned turn at b going a -> b -> c; 0.0 when a side is shorter than 1e-9.
double turn_angle(Pt a, Pt b, Pt c);

// The vertices turning by at least sharp_deg, in index order. Closed: the ends
// are tested across the seam, and a last point repeating the first is set
// aside so the seam vertex is tested once (as index 0). Open: the two ends are
// never tested. A vertex beside a side shorter than min_seg is not tested.
std::vector<Corner> find_corners(const Points& points, bool closed = true, double sharp_deg = DEFAULT_SHARP_DEG,
                                 double min_seg = DEFAULT_MIN_SEG);

// The apexes over every segment of a path, coordinates rounded to 4 decimals.
// A segment is searched closed when the path is closed and the segment ends
// on its first point; leads are not searched.
std::vector<Pt> corner_apexes(const toolpaths::CutPath& path, double sharp_deg = DEFAULT_SHARP_DEG);

// The number of apexes over every path of the plan.
std::size_t count_sharp_corners(const toolpaths::ToolpathPlan& plan, double sharp_deg = DEFAULT_SHARP_DEG);

}  // namespace torvex::gcode
