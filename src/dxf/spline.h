#pragma once
// SPLINE entities as chains of Bezier pieces: NURBS from control points, knots and
// weights, or, for a spline given only by fit points, a smooth curve through them.
#include <cstddef>
#include <functional>
#include <vector>

#include "dxf/entities.h"

namespace dxf {

// A point with its weight, the coordinates multiplied by it (x w, y w, z w, w).
struct Homogeneous {
    double x, y, z, w;
    Vec3 cartesian() const { return {x / w, y / w, z / w}; }
};

// A spline as a NURBS, cut into its pieces between distinct knots one at a time:
// each piece a Bezier curve of the spline's degree. The first point of the first
// piece is the curve's start, the last point of the last piece its end.
class SplineCurve {
public:
    // Throws DxfError when the spline cannot be built (bad degree, knots or weights,
    // too few points, numbers that are not finite).
    explicit SplineCurve(const SplineData& spline);

    int degree() const { return degree_; }
    // The weighted control points; the curve lies in their hull.
    const std::vector<Homogeneous>& points() const { return points_; }
    // Calls `visit` with the degree + 1 control points of each piece, in curve order.
    void for_each_piece(const std::function<void(const Homogeneous*)>& visit) const;

private:
    int degree_ = 3;
    std::vector<double> knots_;
    std::vector<Homogeneous> points_;
};

}  // namespace dxf
