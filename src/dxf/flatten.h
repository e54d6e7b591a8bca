#pragma once
// Curve entities as point lists in world coordinates, within a distance bound.
#include <cstddef>
#include <vector>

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

// The sub-paths of a curve entity, each flattened so that no chord lies farther than
// `tolerance` (drawing units) from the curve; from the start of each piece to its end.
// Throws DxfError for another type, a curve that cannot be built (a spline with a bad
// knot vector, say), a number that is not finite, a tolerance that is not above 0, or
// a piece that would need more than `max_points` points.
std::vector<FlatPath> flatten_entity(const Entity& e, double tolerance, std::size_t max_points = MAX_CURVE_POINTS);

// Points of a bulged piece from a to b (OCS, z ignored) within `tolerance`, without a.
void flatten_bulge(double ax, double ay, double bx, double by, double bulge, double tolerance, std::vector<Vec3>& out,
                   double z = 0.0);

}  // namespace dxf
