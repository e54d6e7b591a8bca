#pragma once
// The segment model of SVG geometry: lines, quadratic and cubic Beziers and
// elliptical arcs, grouped into subpaths and paths. Coordinates are user pixels
// with Y pointing down, as in the file.
#include <optional>
#include <string>
#include <vector>

#include "base/pt.h"

namespace svg {

using base::Box;
using base::Pt;

// The affine map x' = a x + c y + e, y' = b x + d y + f (SVG's matrix order).
struct Matrix {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

    static Matrix translate(double tx, double ty) { return {1.0, 0.0, 0.0, 1.0, tx, ty}; }
    static Matrix scale(double sx, double sy) { return {sx, 0.0, 0.0, sy, 0.0, 0.0}; }
    static Matrix rotate_deg(double degrees);
    static Matrix skew_x_deg(double degrees);
    static Matrix skew_y_deg(double degrees);

    Pt apply(Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // The inverse map; nothing when this one collapses the plane.
    std::optional<Matrix> inverse() const;
    // Applies only the linear part, for direction vectors.
    Pt apply_vector(Pt v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    friend bool operator==(const Matrix&, const Matrix&) = default;
};

// this * other: other is applied first, then this.
Matrix operator*(const Matrix& outer, const Matrix& inner);

enum class SegKind { Line, Quad, Cubic, Arc };

// An elliptical arc as centre and two conjugate half-axes:
// point(theta) = centre + u cos(theta) + v sin(theta), theta from theta0 to theta0 + dtheta.
// This form stays exact under any affine map.
struct ArcShape {
    Pt centre;
    Pt u;
    Pt v;
    double theta0 = 0.0;
    double dtheta = 0.0;
};

struct Segment {
    SegKind kind = SegKind::Line;
    Pt p0;               // start
    Pt c1;               // first control point (Quad, Cubic)
    Pt c2;               // second control point (Cubic)
    Pt p1;               // end
    ArcShape arc;        // Arc only
    bool close = false;  // the line that a Z command draws back to the subpath's start

    // The point at curve parameter s in [0, 1].
    Pt point(double s) const;
    Segment transformed(const Matrix& m) const;
    // Widens `box` to hold the whole segment, curve extremes included.
    void add_to(base::Box& box) const;
};

// A run of connected segments that starts with a move-to.
struct Subpath {
    Pt start;
    std::vector<Segment> segments;

    // True when a close-path (Z) segment ends it.
    bool closed() const { return !segments.empty() && segments.back().close; }
};

// A path's subpaths in order. When the path data had an error, `subpaths` holds what
// was drawn before it and `error` says what was wrong (SVG draws up to the error).
struct Path {
    std::vector<Subpath> subpaths;
    std::string error;

    Path transformed(const Matrix& m) const&;
    // The same, reusing this path's storage.
    Path transformed(const Matrix& m) &&;
    // Widens `box` to hold the path mapped by `m` (the empty box stays empty for no segments).
    void add_to(base::Box& box, const Matrix& m = Matrix()) const;
};

}  // namespace svg
