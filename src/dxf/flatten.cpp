#include "dxf/flatten.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "dxf/error.h"
#include "dxf/spline.h"
#include "dxf/tolerances.h"

namespace dxf {
namespace {

class PointSink {
public:
    PointSink(std::vector<Vec3>& out, std::size_t max_points, const base::Progress* progress)
        : out_(out), max_(max_points), progress_(progress) {}
    void add(Vec3 p) {
        if (!p.is_finite()) throw DxfError("A curve has a point that is not finite.");
        if (out_.size() >= max_) too_many();
        if (progress_ && (out_.size() & 0xFFFF) == 0) progress_->check();
        out_.push_back(p);
    }
    void reserve(std::size_t n) { out_.reserve(std::min(n, max_)); }
    bool empty() const { return out_.empty(); }
    // Refuses a piece of `n` more points before any of them is computed; after
    // it, the piece's points, finite by construction, go in through add_expected.
    void expect(double n) const {
        if (!(n < static_cast<double>(max_ - std::min(max_, out_.size())))) too_many();
        if (progress_) progress_->check();
    }
    // Room for n expected points at the end, to be written in order.
    Vec3* extend(std::size_t n) {
        const std::size_t at = out_.size();
        out_.resize(at + n);
        return out_.data() + at;
    }

private:
    [[noreturn]] void too_many() const {
        throw LimitError("A curve needs more than " + std::to_string(max_) + " points at this tolerance.");
    }
    std::vector<Vec3>& out_;
    std::size_t max_;
    const base::Progress* progress_;
};

// The tolerance a curve of this size (radius or extent) and magnitude (largest
// coordinate) is followed to: the one asked for, unless that is finer than the
// curve's size or its coordinates can carry.
double curve_tolerance(double tolerance, double size, double magnitude) {
    return std::max({tolerance, size * RELATIVE_TOLERANCE, magnitude * COORDINATE_ROUNDING});
}

double magnitude(Vec3 p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

double distance_to_chord(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const double len2 = ab.dot(ab);
    if (len2 == 0.0) return (p - a).length();
    const double t = std::clamp((p - a).dot(ab) / len2, 0.0, 1.0);
    return (p - (a + ab * t)).length();
}

// Adds the points after `pa` up to and including `pb`, splitting until every chord
// stays within `tolerance` of the curve at its quarter points.
template <class At>
void subdivide(const At& at, double ta, double tb, Vec3 pa, Vec3 pb, double tolerance, int depth, PointSink& sink) {
    const double tm = 0.5 * (ta + tb);
    const Vec3 pm = at(tm);
    double err = distance_to_chord(pm, pa, pb);
    if (err <= tolerance) {
        err = std::max(distance_to_chord(at(0.5 * (ta + tm)), pa, pb), distance_to_chord(at(0.5 * (tm + tb)), pa, pb));
    }
    if (err > tolerance && depth < 48) {
        subdivide(at, ta, tm, pa, pm, tolerance, depth + 1, sink);
        subdivide(at, tm, tb, pm, pb, tolerance, depth + 1, sink);
        return;
    }
    sink.add(pb);
}

// Number of chords for an arc of this radius and sweep (radians) within the tolerance.
std::size_t arc_chords(double radius, double sweep, double tolerance, const PointSink& sink) {
    tolerance = curve_tolerance(tolerance, radius, 0.0);
    const double step = tolerance >= radius ? PI : 2.0 * std::acos(1.0 - tolerance / radius);
    const double wanted = std::ceil(std::fabs(sweep) / step);
    const double minimum = std::ceil(std::fabs(sweep) / (PI / 2.0));
    const double chords = std::max({wanted, minimum, 1.0});
    sink.expect(chords);
    return static_cast<std::size_t>(chords);
}

// Points of a circular arc in its OCS plane (centre, radius, start angle and signed
// sweep in radians), the start point included.
void flatten_arc(const Ocs& ocs, Vec3 center, double radius, double start, double sweep, double tolerance,
                 PointSink& sink) {
    tolerance = curve_tolerance(tolerance, 0.0, magnitude(center) + radius);
    const std::size_t n = arc_chords(radius, sweep, tolerance, sink);
    for (std::size_t i = 0; i <= n; ++i) {
        const double a = start + sweep * static_cast<double>(i) / static_cast<double>(n);
        sink.add(ocs.to_wcs({center.x + radius * std::cos(a), center.y + radius * std::sin(a), center.z}));
    }
}

// Points of a bulged piece from a to b (OCS) within `tolerance`, without a.
void flatten_bulge(const Ocs& ocs, const LwVertex& a, const LwVertex& b, double z, double tolerance, PointSink& sink) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double chord = std::hypot(dx, dy);
    if (a.bulge != 0.0 && chord != 0.0) {
        const double sweep = 4.0 * std::atan(a.bulge);
        const double radius = chord / (2.0 * std::sin(std::fabs(sweep) / 2.0));
        // The centre lies left of the chord for a positive (counter-clockwise) bulge.
        const double offset = (chord / 2.0) * (1.0 - a.bulge * a.bulge) / (2.0 * a.bulge);
        const double cx = (a.x + b.x) / 2.0 - dy / chord * offset;
        const double cy = (a.y + b.y) / 2.0 + dx / chord * offset;
        const double start = std::atan2(a.y - cy, a.x - cx);
        const double local = curve_tolerance(tolerance, 0.0, magnitude({cx, cy, z}) + radius);
        const std::size_t n = arc_chords(radius, sweep, local, sink);
        for (std::size_t i = 1; i < n; ++i) {
            const double t = start + sweep * static_cast<double>(i) / static_cast<double>(n);
            sink.add(ocs.to_wcs({cx + radius * std::cos(t), cy + radius * std::sin(t), z}));
        }
    }
    sink.add(ocs.to_wcs({b.x, b.y, z}));  // the end exactly as the file gives it
}

void check_finite(double v, const char* what) {
    if (!std::isfinite(v)) throw DxfError(std::string("A curve has a ") + what + " that is not finite.");
}

void flatten_polyline2d(const Entity& e, const std::vector<LwVertex>& vertices, bool closed, double elevation,
                        double tolerance, PointSink& sink, FlatPath& path) {
    const Ocs ocs(e.extrusion);
    const std::size_t n = vertices.size();
    if (n == 0) return;
    for (const LwVertex& v : vertices) {
        check_finite(v.x, "vertex");
        check_finite(v.y, "vertex");
        check_finite(v.bulge, "bulge");
    }
    check_finite(elevation, "elevation");
    sink.add(ocs.to_wcs({vertices[0].x, vertices[0].y, elevation}));
    const std::size_t pieces = closed ? n : n - 1;
    for (std::size_t i = 0; i < pieces; ++i) {
        const LwVertex& a = vertices[i];
        const LwVertex& b = vertices[(i + 1) % n];
        // A vertex written twice (often the first again at the end of a closed
        // polyline) draws nothing; a repeated point would stand for a piece.
        if (a.x == b.x && a.y == b.y && path.points.size() >= 2) continue;
        flatten_bulge(ocs, a, b, elevation, tolerance, sink);
    }
    path.closed = closed;
}

// --- Bezier pieces of splines ---

constexpr int MAX_DEGREE = 15;

// Binomial coefficients up to the highest degree.
constexpr auto BINOMIAL = [] {
    std::array<std::array<double, MAX_DEGREE + 1>, MAX_DEGREE + 1> table{};
    for (int n = 0; n <= MAX_DEGREE; ++n) {
        table[n][0] = 1.0;
        for (int k = 1; k <= n; ++k) table[n][k] = table[n - 1][k - 1] + (k < n ? table[n - 1][k] : 0.0);
    }
    return table;
}();

// Scratch points of the Bezier arithmetic; without initialisers, so arrays of them
// cost nothing until written.
struct Point3 {
    double x, y, z;
};

Point3 mix(const Point3& a, const Point3& b, double t) {
    const double u = 1.0 - t;
    return {u * a.x + t * b.x, u * a.y + t * b.y, u * a.z + t * b.z};
}
Homogeneous mix(const Homogeneous& a, const Homogeneous& b, double t) {
    const double u = 1.0 - t;
    return {u * a.x + t * b.x, u * a.y + t * b.y, u * a.z + t * b.z, u * a.w + t * b.w};
}

// The two halves of a Bezier curve, split at t = 0.5 (de Casteljau).
template <class P>
void split(const P* q, int degree, P* left, P* right) {
    P d[MAX_DEGREE + 1];
    std::copy(q, q + degree + 1, d);
    left[0] = d[0];
    right[degree] = d[degree];
    for (int r = 1; r <= degree; ++r) {
        for (int j = 0; j <= degree - r; ++j) d[j] = mix(d[j], d[j + 1], 0.5);
        left[r] = d[0];
        right[degree - r] = d[degree - r];
    }
}

// Squared lengths of the second differences of the control points; C'' of the
// curve is degree (degree - 1) times a blend of them.
void second_differences(const Point3* q, int degree, double* out) {
    for (int j = 0; j + 2 <= degree; ++j) {
        const double dx = q[j + 2].x - 2.0 * q[j + 1].x + q[j].x, dy = q[j + 2].y - 2.0 * q[j + 1].y + q[j].y,
                     dz = q[j + 2].z - 2.0 * q[j + 1].z + q[j].z;
        out[j] = dx * dx + dy * dy + dz * dz;
    }
}

// Chords that keep a polynomial Bezier curve within the tolerance when its parameter
// is cut evenly: the chord error is at most max|C''| / (8 n^2), and max|C''| is at
// most degree (degree - 1) times the largest second difference of the control points.
// `even_bend` tells whether the second differences are alike, so that halving the
// curve would not save chords.
double even_chords(const Point3* q, int degree, double tolerance, bool* even_bend = nullptr) {
    double second[MAX_DEGREE];
    second_differences(q, degree, second);
    double low = degree >= 2 ? second[0] : 0.0, high = low;
    for (int j = 1; j + 2 <= degree; ++j) low = std::min(low, second[j]), high = std::max(high, second[j]);
    if (even_bend) *even_bend = high <= 1.44 * low;  // within a factor 1.2 in length
    const double bound = degree * (degree - 1) * std::sqrt(high);
    return std::max(1.0, std::ceil(std::sqrt(bound / (8.0 * tolerance))));
}

// Points at t = i / n (i = 1 .. n) of a polynomial Bezier curve: its power form about
// the first control point, evaluated by Horner's rule; the last point is the curve's
// end. The caller has made room for them with PointSink::expect.
void emit_even(const Point3* q, int degree, int n, PointSink& sink) {
    Point3 c[MAX_DEGREE + 1];  // power-form coefficients of C(t) - q[0], c[0] unused
    for (int k = 1; k <= degree; ++k) {
        // k-th forward difference of the control points, times binom(degree, k).
        Point3 diff{0.0, 0.0, 0.0};
        for (int i = 1; i <= k; ++i) {
            const double w = ((k - i) % 2 == 0 ? 1.0 : -1.0) * BINOMIAL[k][i];
            diff.x += w * (q[i].x - q[0].x);
            diff.y += w * (q[i].y - q[0].y);
            diff.z += w * (q[i].z - q[0].z);
        }
        c[k] = {BINOMIAL[degree][k] * diff.x, BINOMIAL[degree][k] * diff.y, BINOMIAL[degree][k] * diff.z};
    }
    for (int k = 1; k <= degree; ++k)
        if (!std::isfinite(c[k].x) || !std::isfinite(c[k].y) || !std::isfinite(c[k].z))
            throw DxfError("A curve has a point that is not finite.");
    Vec3* out = sink.extend(static_cast<std::size_t>(n));
    const double step = 1.0 / n;
    for (int i = 1; i < n; ++i) {
        const double t = i * step;
        Point3 p = c[degree];
        for (int k = degree - 1; k >= 1; --k) p = {p.x * t + c[k].x, p.y * t + c[k].y, p.z * t + c[k].z};
        *out++ = {q[0].x + p.x * t, q[0].y + p.y * t, q[0].z + p.z * t};
    }
    *out = {q[degree].x, q[degree].y, q[degree].z};
}

// A polynomial piece needing n even chords: cut evenly, or in halves first where
// its bend is uneven and halving saves chords (a piece of a few chords has little
// to save).
void flatten_polynomial(const Point3* q, int degree, double n, bool even_bend, double tolerance, int depth,
                        PointSink& sink) {
    if (n > 8.0 && !even_bend && depth < 16) {
        Point3 left[MAX_DEGREE + 1], right[MAX_DEGREE + 1];
        split(q, degree, left, right);
        bool left_even = false, right_even = false;
        const double n_left = even_chords(left, degree, tolerance, &left_even);
        const double n_right = even_chords(right, degree, tolerance, &right_even);
        if (n_left + n_right < n) {
            flatten_polynomial(left, degree, n_left, left_even, tolerance, depth + 1, sink);
            flatten_polynomial(right, degree, n_right, right_even, tolerance, depth + 1, sink);
            return;
        }
    }
    sink.expect(n);
    emit_even(q, degree, static_cast<int>(n), sink);
}

// A rational piece lies in the hull of its control points: halve it until they
// all lie within the tolerance of the chord.
void flatten_rational(const Homogeneous* h, int degree, double tolerance, int depth, PointSink& sink) {
    const Vec3 first = h[0].cartesian(), last = h[degree].cartesian();
    double off = 0.0;
    for (int j = 1; j < degree; ++j) off = std::max(off, distance_to_chord(h[j].cartesian(), first, last));
    if (off <= tolerance || depth >= 48) {
        sink.add(last);
        return;
    }
    Homogeneous left[MAX_DEGREE + 1], right[MAX_DEGREE + 1];
    split(h, degree, left, right);
    flatten_rational(left, degree, tolerance, depth + 1, sink);
    flatten_rational(right, degree, tolerance, depth + 1, sink);
}

void flatten_spline(const SplineData& spline, double tolerance, PointSink& sink, FlatPath& path) {
    const SplineCurve curve(spline);
    const int degree = curve.degree();
    Vec3 low = curve.points().front().cartesian(), high = low;
    for (const Homogeneous& h : curve.points()) {
        const Vec3 p = h.cartesian();
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    tolerance = curve_tolerance(tolerance, (high - low).length(), std::max(magnitude(low), magnitude(high)));
    sink.reserve(std::min<std::size_t>(curve.points().size() * 16, 1 << 16));
    curve.for_each_piece([&](const Homogeneous* h) {
        if (sink.empty()) sink.add(h[0].cartesian());  // the curve's start
        const bool polynomial = std::all_of(h, h + degree + 1, [&](const Homogeneous& p) { return p.w == h[0].w; });
        if (!polynomial) {
            flatten_rational(h, degree, tolerance, 0, sink);
            return;
        }
        Point3 q[MAX_DEGREE + 1];
        for (int j = 0; j <= degree; ++j) q[j] = {h[j].x / h[j].w, h[j].y / h[j].w, h[j].z / h[j].w};
        bool even_bend = false;
        const double n = even_chords(q, degree, tolerance, &even_bend);
        flatten_polynomial(q, degree, n, even_bend, tolerance, 0, sink);
    });
    // The closed flag says how the spline was made; whether it is drawn closed is
    // up to its points: some writers flag open curves closed.
    std::vector<Vec3>& pts = path.points;
    if (spline.closed() && pts.size() > 2 && (pts.back() - pts.front()).length() <= tolerance) {
        pts.back() = pts.front();
        path.closed = true;
    }
}

void flatten_ellipse(const Entity& e, const EllipseData& d, double tolerance, PointSink& sink, FlatPath& path) {
    check_finite(d.ratio, "ratio");
    check_finite(d.start_param, "parameter");
    check_finite(d.end_param, "parameter");
    const Vec3 major = d.major_axis;
    const Vec3 minor = e.extrusion.normalized().cross(major) * d.ratio;
    const Vec3 c = d.center;
    tolerance = curve_tolerance(tolerance, major.length(), magnitude(c) + major.length());
    const double t0 = d.start_param;
    double sweep = std::fmod(d.end_param - t0, 2.0 * PI);
    if (sweep <= TURN_ROUNDING) sweep += 2.0 * PI;
    // Writers that round their numbers give a full turn as 6.283185, 6.2832 or the
    // float 6.2831855: parameters a turn apart within that rounding are a whole
    // ellipse, not a sliver of one (or one with a gap).
    const bool full =
        std::fabs(sweep - 2.0 * PI) <= TURN_ROUNDING || std::fabs(std::fabs(d.end_param - t0) - 2.0 * PI) <= FULL_TURN_ROUNDING;
    if (full) sweep = 2.0 * PI;
    const auto at = [&](double t) { return c + major * std::cos(t) + minor * std::sin(t); };
    // Quarter turns at most per piece, so the subdivision test sees every bend.
    const int pieces = static_cast<int>(std::ceil(sweep / (PI / 4.0)));
    Vec3 prev = at(t0);
    sink.add(prev);
    for (int i = 1; i <= pieces; ++i) {
        const double ta = t0 + sweep * (i - 1) / pieces, tb = t0 + sweep * i / pieces;
        const Vec3 next = at(tb);
        subdivide(at, ta, tb, prev, next, tolerance, 0, sink);
        prev = next;
    }
    if (full) {
        path.points.back() = path.points.front();
        path.closed = true;
    }
}

// The points of one curve entity, kind by kind.
class Flattener {
public:
    Flattener(const Entity& e, double tolerance, PointSink& sink, FlatPath& path)
        : e_(e), ocs_(e.extrusion), tolerance_(tolerance), sink_(sink), path_(path) {}

    void operator()(const LineData& d) {
        sink_.add(d.start);
        sink_.add(d.end);
    }
    void operator()(const CircleData& d) {
        check_finite(d.radius, "radius");
        flatten_arc(ocs_, d.center, std::fabs(d.radius), 0.0, 2.0 * PI, tolerance_, sink_);
        path_.points.back() = path_.points.front();
        path_.closed = true;
    }
    void operator()(const ArcData& d) {
        check_finite(d.radius, "radius");
        check_finite(d.start_angle, "angle");
        check_finite(d.end_angle, "angle");
        double sweep = std::fmod(d.end_angle - d.start_angle, 360.0);
        if (sweep <= 0.0) sweep += 360.0;
        flatten_arc(ocs_, d.center, std::fabs(d.radius), radians(d.start_angle), radians(sweep), tolerance_, sink_);
    }
    void operator()(const EllipseData& d) { flatten_ellipse(e_, d, tolerance_, sink_, path_); }
    void operator()(const SplineData& d) { flatten_spline(d, tolerance_, sink_, path_); }
    void operator()(const LwPolylineData& d) {
        flatten_polyline2d(e_, d.vertices, d.closed, d.elevation, tolerance_, sink_, path_);
    }
    void operator()(const PolylineData& d) {
        if (d.is_2d()) {
            std::vector<LwVertex> vertices;
            vertices.reserve(d.vertices.size());
            for (const PolyVertex& v : d.vertices) vertices.push_back({v.location.x, v.location.y, 0, 0, v.bulge});
            flatten_polyline2d(e_, vertices, d.closed(), d.elevation, tolerance_, sink_, path_);
            return;
        }
        for (const PolyVertex& v : d.vertices) sink_.add(v.location);
        path_.closed = d.closed();
        if (path_.closed && !path_.points.empty()) sink_.add(path_.points.front());
    }
    void operator()(const TextData&) { not_a_curve(); }
    void operator()(const InsertData&) { not_a_curve(); }
    void operator()(const PointData&) { not_a_curve(); }
    void operator()(const OtherData&) { not_a_curve(); }

private:
    [[noreturn]] void not_a_curve() const { throw DxfError("Cannot flatten " + e_.type + " entities."); }

    const Entity& e_;
    const Ocs ocs_;
    double tolerance_;
    PointSink& sink_;
    FlatPath& path_;
};

// The kinds flatten_entity takes.
struct IsCurve {
    bool operator()(const LineData&) const { return true; }
    bool operator()(const CircleData&) const { return true; }
    bool operator()(const ArcData&) const { return true; }
    bool operator()(const EllipseData&) const { return true; }
    bool operator()(const SplineData&) const { return true; }
    bool operator()(const LwPolylineData&) const { return true; }
    bool operator()(const PolylineData&) const { return true; }
    bool operator()(const TextData&) const { return false; }
    bool operator()(const InsertData&) const { return false; }
    bool operator()(const PointData&) const { return false; }
    bool operator()(const OtherData&) const { return false; }
};

}  // namespace

bool is_curve_type(const Entity& e) { return std::visit(IsCurve{}, e.data); }

std::vector<FlatPath> flatten_entity(const Entity& e, double tolerance, std::size_t max_points,
                                     const base::Progress* progress) {
    if (!(tolerance > 0.0) || !std::isfinite(tolerance)) throw DxfError("The flattening tolerance must be above 0.");
    if (!e.extrusion.is_finite()) throw DxfError("A curve has an extrusion that is not finite.");
    std::vector<FlatPath> paths(1);
    FlatPath& path = paths.front();
    PointSink sink(path.points, max_points, progress);
    std::visit(Flattener(e, tolerance, sink, path), e.data);
    return paths;
}

}  // namespace dxf
