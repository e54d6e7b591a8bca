#pragma once
// SVG path data ("d" attribute) into the segment model.
#include <string_view>

#include "svg/geometry.h"

namespace svg {

// Segments one path may hold; path data beyond it ends with an error, as a bound on
// the memory a single attribute can take.
inline constexpr std::size_t MAX_PATH_SEGMENTS = 1'000'000;

// Parses path data as the SVG grammar allows: every command absolute and relative,
// white space and commas between numbers, implicit repeats, compact numbers ("-.5.5",
// "1e-3-2") and arc flags without separators. On an error the path holds everything
// drawn before the command in error, as renderers draw it, and Path::error names the
// fault; it never throws.
Path parse_path_data(std::string_view d);

// The SVG elliptical arc from p0 to p1 (radii, x-axis rotation in degrees, flags), with
// radii enlarged when too small to reach. Nothing when it degenerates to a straight line
// (a zero radius) and nothing either when the ends coincide (the arc is omitted).
struct ArcEndpoints {
    Pt p0;
    double rx = 0.0;
    double ry = 0.0;
    double rotation_deg = 0.0;
    bool large = false;
    bool sweep = false;
    Pt p1;
};
bool arc_to_centre(const ArcEndpoints& in, ArcShape& out);

}  // namespace svg
