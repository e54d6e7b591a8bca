#include "dxf/spline.h"

#include <algorithm>
#include <cmath>

#include "dxf/error.h"

namespace dxf {
namespace {

Homogeneous lerp(const Homogeneous& a, const Homogeneous& b, double t) {
    const double u = 1.0 - t;
    return {u * a.x + t * b.x, u * a.y + t * b.y, u * a.z + t * b.z, u * a.w + t * b.w};
}

constexpr int MAX_DEGREE = 15;

// The blossom of span k (knots[k] < knots[k + 1]) at the arguments `args`
// (degree of them): de Boor's scheme with one argument per level. With the span's
// ends as arguments it gives the span's Bezier control points.
Homogeneous blossom(const std::vector<double>& knots, const std::vector<Homogeneous>& points, int degree, std::size_t k,
                    const double* args) {
    Homogeneous d[MAX_DEGREE + 1];
    for (int j = 0; j <= degree; ++j) d[j] = points[k - static_cast<std::size_t>(degree) + static_cast<std::size_t>(j)];
    for (int r = 1; r <= degree; ++r) {
        for (int j = degree; j >= r; --j) {
            const std::size_t i = k - static_cast<std::size_t>(degree) + static_cast<std::size_t>(j);
            const double denom = knots[i + static_cast<std::size_t>(degree - r + 1)] - knots[i];
            const double alpha = denom == 0.0 ? 0.0 : (args[r - 1] - knots[i]) / denom;
            d[j] = lerp(d[j - 1], d[j], alpha);
        }
    }
    return d[degree];
}

// The cubic B-spline basis functions that are non-zero at u in knot span `span`.
void cubic_basis(const std::vector<double>& knots, std::size_t span, double u, double out[4]) {
    double left[4], right[4];
    out[0] = 1.0;
    for (int j = 1; j <= 3; ++j) {
        left[j] = u - knots[span + 1 - j];
        right[j] = knots[span + j] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            const double denom = right[r + 1] + left[j - r];
            const double temp = denom == 0.0 ? 0.0 : out[r] / denom;
            out[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        out[j] = saved;
    }
}

// Direction of the curve at the first of three points a, b, c met at chord
// parameters 0, t1, t2 (the parabola through them).
Vec3 end_direction(Vec3 a, Vec3 b, Vec3 c, double t1, double t2) {
    if (t2 <= t1 || t1 <= 0.0) return b - a;
    // Derivative at 0 of the quadratic through (0, a), (t1, b), (t2, c).
    const Vec3 d1 = (b - a) * (1.0 / t1), d2 = (c - a) * (1.0 / t2);
    return (d1 * (t2 / (t2 - t1))) - (d2 * (t1 / (t2 - t1)));
}

// Through the fit points: the cubic B-spline of global interpolation with chord-length
// parameters and given or estimated end tangents, as CAD programs build fit-point
// splines. The band of equations is tridiagonal and solved in linear time.
SplineData through_fit_points(const SplineData& s) {
    std::vector<Vec3> q;
    for (const Vec3& p : s.fit_points) {
        if (!p.is_finite()) throw DxfError("SPLINE has a fit point that is not finite.");
        if (q.empty() || (p - q.back()).length() > 0.0) q.push_back(p);
    }
    if (q.size() < 2) throw DxfError("SPLINE has fewer than 2 distinct fit points.");
    const std::size_t n = q.size() - 1;  // last fit point index
    std::vector<double> u(n + 1, 0.0);
    double total = 0.0;
    for (std::size_t k = 1; k <= n; ++k) total += (q[k] - q[k - 1]).length();
    for (std::size_t k = 1; k <= n; ++k) u[k] = u[k - 1] + (q[k] - q[k - 1]).length() / total;
    u[n] = 1.0;

    Vec3 d0 = n >= 2 ? end_direction(q[0], q[1], q[2], u[1], u[2]) : q[1] - q[0];
    Vec3 dn = n >= 2 ? end_direction(q[n], q[n - 1], q[n - 2], 1.0 - u[n - 1], 1.0 - u[n - 2]) * -1.0 : q[1] - q[0];
    if (s.start_tangent && s.start_tangent->length() > 0.0) d0 = *s.start_tangent;
    if (s.end_tangent && s.end_tangent->length() > 0.0) dn = *s.end_tangent;
    d0 = d0.normalized() * total;
    dn = dn.normalized() * total;

    SplineData nurbs;
    nurbs.degree = 3;
    nurbs.knots.assign(4, 0.0);
    for (std::size_t k = 1; k < n; ++k) nurbs.knots.push_back(u[k]);
    nurbs.knots.insert(nurbs.knots.end(), 4, 1.0);

    std::vector<Vec3> p(n + 3);
    p[0] = q[0];
    p[1] = q[0] + d0 * (nurbs.knots[4] / 3.0);
    p[n + 1] = q[n] - dn * ((1.0 - nurbs.knots[n + 2]) / 3.0);
    p[n + 2] = q[n];
    if (n >= 2) {
        // Row k (1 .. n-1): a P[k] + b P[k+1] + c P[k+2] = Q[k]; unknowns P[2] .. P[n].
        const std::size_t rows = n - 1;
        std::vector<double> a(rows), b(rows), c(rows);
        std::vector<Vec3> rhs(rows);
        for (std::size_t k = 1; k <= rows; ++k) {
            double basis[4];
            cubic_basis(nurbs.knots, k + 3, u[k], basis);
            a[k - 1] = basis[0];
            b[k - 1] = basis[1];
            c[k - 1] = basis[2];
            rhs[k - 1] = q[k];
        }
        rhs.front() = rhs.front() - p[1] * a.front();
        rhs.back() = rhs.back() - p[n + 1] * c.back();
        for (std::size_t i = 1; i < rows; ++i) {
            if (b[i - 1] == 0.0) throw DxfError("SPLINE fit points cannot be interpolated.");
            const double f = a[i] / b[i - 1];
            b[i] -= f * c[i - 1];
            rhs[i] = rhs[i] - rhs[i - 1] * f;
        }
        if (b[rows - 1] == 0.0) throw DxfError("SPLINE fit points cannot be interpolated.");
        p[rows + 1] = rhs[rows - 1] * (1.0 / b[rows - 1]);
        for (std::size_t i = rows - 1; i-- > 0;) p[i + 2] = (rhs[i] - p[i + 3] * c[i]) * (1.0 / b[i]);
    }
    nurbs.control_points = std::move(p);
    return nurbs;
}

}  // namespace

SplineCurve::SplineCurve(const SplineData& s) {
    if (s.control_points.empty()) {
        if (s.fit_points.empty()) throw DxfError("SPLINE has neither control points nor fit points.");
        *this = SplineCurve(through_fit_points(s));
        return;
    }
    degree_ = s.degree;
    const std::size_t n = s.control_points.size();
    if (degree_ < 1 || degree_ > MAX_DEGREE)
        throw DxfError("SPLINE has an invalid degree " + std::to_string(degree_) + ".");
    if (n < static_cast<std::size_t>(degree_) + 1) throw DxfError("SPLINE has too few control points for its degree.");
    knots_ = s.knots;
    if (knots_.empty()) {
        // No knot vector: a clamped uniform one.
        for (int i = 0; i <= degree_; ++i) knots_.push_back(0.0);
        for (std::size_t i = 1; i < n - degree_; ++i) knots_.push_back(static_cast<double>(i));
        for (int i = 0; i <= degree_; ++i) knots_.push_back(static_cast<double>(n - degree_));
    }
    if (knots_.size() != n + degree_ + 1)
        throw DxfError("SPLINE has " + std::to_string(knots_.size()) + " knots where " +
                       std::to_string(n + degree_ + 1) + " are needed.");
    for (std::size_t i = 0; i < knots_.size(); ++i)
        if (!std::isfinite(knots_[i]) || (i > 0 && !(knots_[i] >= knots_[i - 1])))
            throw DxfError("SPLINE knots are not in ascending order.");
    if (!(knots_[n] > knots_[degree_])) throw DxfError("SPLINE has an empty parameter range.");
    if (!s.weights.empty() && s.weights.size() != n)
        throw DxfError("SPLINE has a weight count that does not match its control points.");
    points_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double w = s.weights.empty() ? 1.0 : s.weights[i];
        if (!(w > 0.0) || !std::isfinite(w)) throw DxfError("SPLINE has a weight that is not above 0.");
        const Vec3& p = s.control_points[i];
        if (!p.is_finite()) throw DxfError("SPLINE has a control point that is not finite.");
        points_.push_back({p.x * w, p.y * w, p.z * w, w});
    }
}

void SplineCurve::for_each_piece(const std::function<void(const Homogeneous*)>& visit) const {
    const auto degree = static_cast<std::size_t>(degree_);
    Homogeneous piece[MAX_DEGREE + 1];
    double args[MAX_DEGREE];
    for (std::size_t k = degree; k < points_.size(); ++k) {
        const double a = knots_[k], b = knots_[k + 1];
        if (!(b > a)) continue;
        for (int j = 0; j <= degree_; ++j) {
            for (int r = 0; r < degree_; ++r) args[r] = r < degree_ - j ? a : b;
            piece[j] = blossom(knots_, points_, degree_, k, args);
        }
        visit(piece);
    }
}

}  // namespace dxf
