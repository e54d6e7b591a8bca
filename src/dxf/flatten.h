#pragma once
// Curve entities as point lists in world coordinates, within a distance bound.
#include <cstddef>
#include <vector>

#include "base/progress.h"
#include "dxf/entities.h"

namespace dxf {

// One connected piece of a curve. For a closed piece the last point repeats the first.
struct FlatPath {
    std::vector<Vec3> points;
    bool closed = false;
};

// Keeps a single curve from exhausting memory when the tolerance is tiny.
inline constexpr std::size_t MAX_CURVE_POINTS = 1'000'000;

// The curve types that flatten: LINE, ARC, CIRCLE, ELLIPSE, SPLINE, LWPOLYLINE, POLYLINE.
bool is_curve_type(const Entity& e);

// Below this fraction of its size (radius, extent) a curve is not followed more
// closely, whatever the tolerance asked for: a curve far larger than the drawing
// needs, or with coordinates so large that doubles cannot resolve the tolerance,
// still flattens into a bounded number of points.
inline constexpr double RELATIVE_TOLERANCE = 1e-6;

// The sub-paths of a curve entity, each flattened so that no chord lies farther than
// `tolerance` (drawing units; RELATIVE_TOLERANCE of the curve's size when that is
// more) from the curve; from the start of each piece to its end. Throws DxfError for
// another type, a curve that cannot be built (a spline with a bad knot vector, say),
// a number that is not finite or a tolerance that is not above 0, and LimitError for
// a piece that would need more than `max_points` points, found before the work where
// the count can be known. `progress`, when given, is checked along long curves.
std::vector<FlatPath> flatten_entity(const Entity& e, double tolerance, std::size_t max_points = MAX_CURVE_POINTS,
                                     const base::Progress* progress = nullptr);

}  // namespace dxf
