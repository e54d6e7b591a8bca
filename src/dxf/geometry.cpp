/*
 * Builds affine transforms and the axes of an object coordinate system, and maps points through
 * them. The Matrix factories start from the identity and overwrite only the entries they need, and
 * the product chains them. An Ocs settles its axes in the constructor; both conversions then only
 * read them.
 */
#include "dxf/geometry.h"

namespace dxf {

Vec3 Vec3::normalized() const {
    const double len = length();
    return len > 0.0 ? Vec3{x / len, y / len, z / len} : *this;
}

Matrix Matrix::translation(Vec3 v) {
    Matrix m;
    m.offset = v;
    return m;
}

Matrix Matrix::scaling(Vec3 s) {
    Matrix m;
    m.linear[0][0] = s.x;
    m.linear[1][1] = s.y;
    m.linear[2][2] = s.z;
    return m;
}

Matrix Matrix::rotation_z(double radians) {
    Matrix m;
    const double c = std::cos(radians), s = std::sin(radians);
    m.linear[0][0] = c;
    m.linear[0][1] = -s;
    m.linear[1][0] = s;
    m.linear[1][1] = c;
    return m;
}

Matrix Matrix::from_axes(Vec3 ux, Vec3 uy, Vec3 uz, Vec3 origin) {
    Matrix m;
    const Vec3 axes[3] = {ux, uy, uz};
    for (int col = 0; col < 3; ++col) {
        m.linear[0][col] = axes[col].x;
        m.linear[1][col] = axes[col].y;
        m.linear[2][col] = axes[col].z;
    }
    m.offset = origin;
    return m;
}

Vec3 Matrix::apply_direction(Vec3 d) const {
    return {linear[0][0] * d.x + linear[0][1] * d.y + linear[0][2] * d.z,
            linear[1][0] * d.x + linear[1][1] * d.y + linear[1][2] * d.z,
            linear[2][0] * d.x + linear[2][1] * d.y + linear[2][2] * d.z};
}

Vec3 Matrix::apply(Vec3 p) const { return apply_direction(p) + offset; }

Matrix operator*(const Matrix& a, const Matrix& b) {
    Matrix m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.linear[r][c] =
                a.linear[r][0] * b.linear[0][c] + a.linear[r][1] * b.linear[1][c] + a.linear[r][2] * b.linear[2][c];
    // As a(b(p)) = A(Bp + tb) + ta, b's offset goes through a as a point: scaling by 2 times
    // translation by (3, 0, 0) has offset (6, 0, 0).
    m.offset = a.apply(b.offset);
    return m;
}

Ocs::Ocs(Vec3 extrusion) {
    const Vec3 n = extrusion.normalized();
    // Here the members keep their identity axes and both conversions return the point unchanged.
    if (n.length() == 0.0 || (n.x == 0.0 && n.y == 0.0 && n.z == 1.0)) return;
    world_ = false;
    // The arbitrary-axis rule: near the world Z axis the X axis comes from world Y, else from world Z.
    constexpr double near_z = 1.0 / 64.0;
    // Crossing with a nearly parallel vector would be unstable, hence the switch. For (0, 0, -1)
    // the axes become X = (-1, 0, 0), Y = (0, 1, 0).
    const Vec3 helper = (std::fabs(n.x) < near_z && std::fabs(n.y) < near_z) ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
    ux_ = helper.cross(n).normalized();
    uy_ = n.cross(ux_).normalized();
    uz_ = n;
}

Vec3 Ocs::to_wcs(Vec3 p) const {
    if (world_) return p;
    return ux_ * p.x + uy_ * p.y + uz_ * p.z;
}

Vec3 Ocs::from_wcs(Vec3 p) const {
    if (world_) return p;
    // The axes are orthonormal, so dot products with them undo to_wcs.
    return {p.dot(ux_), p.dot(uy_), p.dot(uz_)};
}

}  // namespace dxf
