#include "dxf/spline.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "dxf/error.h"

namespace dxf {
namespace {

struct Homogeneous {
    double x, y, z, w;
};

struct Nurbs {
    int degree;
    std::vector<double> knots;
    std::vector<Homogeneous> points;  // weighted control points

    Vec3 at(double t) const {
        const int n = static_cast<int>(points.size());
        const double lo = knots[degree], hi = knots[n];
        t = std::clamp(t, lo, hi);
        // The span k with knots[k] <= t < knots[k + 1], within [degree, n - 1].
        int k = static_cast<int>(std::upper_bound(knots.begin() + degree, knots.begin() + n, t) - knots.begin()) - 1;
        k = std::clamp(k, degree, n - 1);
        std::vector<Homogeneous> d(points.begin() + (k - degree), points.begin() + k + 1);
        for (int r = 1; r <= degree; ++r) {
            for (int j = degree; j >= r; --j) {
                const int i = k - degree + j;
                const double denom = knots[i + degree - r + 1] - knots[i];
                const double a = denom == 0.0 ? 0.0 : (t - knots[i]) / denom;
                Homogeneous& p = d[j];
                const Homogeneous& q = d[j - 1];
                p = {(1 - a) * q.x + a * p.x, (1 - a) * q.y + a * p.y, (1 - a) * q.z + a * p.z, (1 - a) * q.w + a * p.w};
            }
        }
        const Homogeneous& r = d[degree];
        return {r.x / r.w, r.y / r.w, r.z / r.w};
    }
};

ParametricCurve from_control_points(const SplineData& s) {
    const int degree = s.degree;
    const std::size_t n = s.control_points.size();
    if (degree < 1 || degree > 15) throw DxfError("SPLINE has an invalid degree " + std::to_string(degree) + ".");
    if (n < static_cast<std::size_t>(degree) + 1)
        throw DxfError("SPLINE has too few control points for its degree.");
    std::vector<double> knots = s.knots;
    if (knots.empty()) {
        // No knot vector: a clamped uniform one.
        for (int i = 0; i <= degree; ++i) knots.push_back(0.0);
        for (std::size_t i = 1; i < n - degree; ++i) knots.push_back(static_cast<double>(i));
        for (int i = 0; i <= degree; ++i) knots.push_back(static_cast<double>(n - degree));
    }
    if (knots.size() != n + degree + 1)
        throw DxfError("SPLINE has " + std::to_string(knots.size()) + " knots where " + std::to_string(n + degree + 1) +
                       " are needed.");
    for (std::size_t i = 1; i < knots.size(); ++i)
        if (!(knots[i] >= knots[i - 1])) throw DxfError("SPLINE knots are not in ascending order.");
    if (!(knots[n] > knots[degree])) throw DxfError("SPLINE has an empty parameter range.");
    if (!s.weights.empty() && s.weights.size() != n) throw DxfError("SPLINE has a weight count that does not match its control points.");

    auto nurbs = std::make_shared<Nurbs>();
    nurbs->degree = degree;
    nurbs->knots = knots;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = s.weights.empty() ? 1.0 : s.weights[i];
        if (!(w > 0.0) || !std::isfinite(w)) throw DxfError("SPLINE has a weight that is not above 0.");
        const Vec3& p = s.control_points[i];
        if (!p.is_finite()) throw DxfError("SPLINE has a control point that is not finite.");
        nurbs->points.push_back({p.x * w, p.y * w, p.z * w, w});
    }
    ParametricCurve curve;
    curve.start = knots[degree];
    curve.end = knots[n];
    for (std::size_t i = degree + 1; i < n; ++i)
        if (knots[i] > curve.start && knots[i] < curve.end && (curve.breaks.empty() || curve.breaks.back() != knots[i]))
            curve.breaks.push_back(knots[i]);
    curve.at = [nurbs](double t) { return nurbs->at(t); };
    return curve;
}

// Through the fit points: cubic Hermite pieces with chord-length tangents, the
// file's end tangents where given.
ParametricCurve from_fit_points(const SplineData& s) {
    std::vector<Vec3> pts;
    for (const Vec3& p : s.fit_points) {
        if (!p.is_finite()) throw DxfError("SPLINE has a fit point that is not finite.");
        if (pts.empty() || !(pts.back() == p)) pts.push_back(p);
    }
    if (pts.size() < 2) throw DxfError("SPLINE has fewer than 2 distinct fit points.");
    const std::size_t n = pts.size();
    std::vector<Vec3> tangents(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 prev = pts[i == 0 ? 0 : i - 1], next = pts[i + 1 == n ? n - 1 : i + 1];
        tangents[i] = (next - prev) * ((i == 0 || i + 1 == n) ? 1.0 : 0.5);
    }
    const auto scaled = [](Vec3 dir, double len) { return dir.normalized() * len; };
    if (s.start_tangent && s.start_tangent->length() > 0.0) tangents.front() = scaled(*s.start_tangent, (pts[1] - pts[0]).length());
    if (s.end_tangent && s.end_tangent->length() > 0.0) tangents.back() = scaled(*s.end_tangent, (pts[n - 1] - pts[n - 2]).length());
    auto data = std::make_shared<std::pair<std::vector<Vec3>, std::vector<Vec3>>>(pts, tangents);
    ParametricCurve curve;
    curve.start = 0.0;
    curve.end = static_cast<double>(n - 1);
    for (std::size_t i = 1; i + 1 < n; ++i) curve.breaks.push_back(static_cast<double>(i));
    curve.at = [data](double t) {
        const auto& [p, m] = *data;
        const std::size_t last = p.size() - 1;
        std::size_t i = static_cast<std::size_t>(std::clamp(std::floor(t), 0.0, static_cast<double>(last - 1)));
        const double u = t - static_cast<double>(i);
        const double u2 = u * u, u3 = u2 * u;
        return p[i] * (2 * u3 - 3 * u2 + 1) + m[i] * (u3 - 2 * u2 + u) + p[i + 1] * (-2 * u3 + 3 * u2) + m[i + 1] * (u3 - u2);
    };
    return curve;
}

}  // namespace

ParametricCurve spline_curve(const SplineData& spline) {
    if (!spline.control_points.empty()) return from_control_points(spline);
    if (!spline.fit_points.empty()) return from_fit_points(spline);
    throw DxfError("SPLINE has neither control points nor fit points.");
}

}  // namespace dxf
