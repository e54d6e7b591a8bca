#pragma once
// 3D points, affine matrices and the object coordinate system (OCS) of DXF.
#include <cmath>

#include "base/angles.h"

namespace dxf {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(const Vec3&, const Vec3&) = default;
    double dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 cross(Vec3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double length() const { return std::sqrt(dot(*this)); }
    Vec3 normalized() const;  // the zero vector stays zero
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

// p' = linear * p + offset. Rows of `linear` are the output axes.
struct Matrix {
    double linear[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 offset;

    static Matrix translation(Vec3 v);
    static Matrix scaling(Vec3 s);
    static Matrix rotation_z(double radians);
    // Columns are the three axis vectors.
    static Matrix from_axes(Vec3 ux, Vec3 uy, Vec3 uz, Vec3 origin = {});

    Vec3 apply(Vec3 p) const;
    Vec3 apply_direction(Vec3 d) const;
    // this * other: apply `other` first.
    friend Matrix operator*(const Matrix& a, const Matrix& b);
};

// Object coordinate system of an extrusion direction, by the DXF arbitrary-axis rule.
class Ocs {
public:
    explicit Ocs(Vec3 extrusion = {0, 0, 1});
    Vec3 to_wcs(Vec3 p) const;
    Vec3 from_wcs(Vec3 p) const;
    bool is_world() const { return world_; }
    Vec3 ux() const { return ux_; }
    Vec3 uy() const { return uy_; }
    Vec3 uz() const { return uz_; }
    Matrix to_wcs_matrix() const { return Matrix::from_axes(ux_, uy_, uz_); }

private:
    Vec3 ux_{1, 0, 0}, uy_{0, 1, 0}, uz_{0, 0, 1};
    bool world_ = true;
};

constexpr double PI = 3.14159265358979323846;
using base::degrees;
using base::radians;

}  // namespace dxf
