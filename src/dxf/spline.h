#pragma once
// Evaluation of SPLINE entities: NURBS from control points, knots and weights,
// or, for a spline given only by fit points, a smooth curve through them.
#include <functional>
#include <vector>

#include "dxf/entities.h"

namespace dxf {

// A curve as a function of its parameter over [start, end].
struct ParametricCurve {
    std::function<Vec3(double)> at;
    double start = 0.0;
    double end = 1.0;
    std::vector<double> breaks;  // parameters where the curve may bend sharply (knots)
};

// Throws DxfError when the spline cannot be built.
ParametricCurve spline_curve(const SplineData& spline);

}  // namespace dxf
