#pragma once
// SPLINE entities as chains of Bezier pieces: NURBS from control points, knots and
// weights, or, for a spline given only by fit points, a smooth curve through them.
#include <cstddef>
#include <vector>

#include "dxf/entities.h"

namespace dxf {

// A point with its weight, the coordinates multiplied by it (x w, y w, z w, w).
struct Homogeneous {
    double x, y, z, w;
    Vec3 cartesian() const { return {x / w, y / w, z / w}; }
};

// The pieces of a spline between its distinct knots, each a Bezier curve of the
// spline's degree: degree + 1 control points per piece, pieces in curve order.
// The first point of the first piece is the curve's start, the last point of the
// last piece its end.
struct BezierPieces {
    int degree = 3;
    std::vector<Homogeneous> points;
    std::size_t count() const { return points.size() / static_cast<std::size_t>(degree + 1); }
    const Homogeneous* piece(std::size_t i) const { return points.data() + i * static_cast<std::size_t>(degree + 1); }
};

// Throws DxfError when the spline cannot be built (bad degree, knots or weights,
// too few points, numbers that are not finite).
BezierPieces spline_pieces(const SplineData& spline);

}  // namespace dxf
