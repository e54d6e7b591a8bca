#include "dxf/flatten.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "dxf/error.h"
#include "dxf/spline.h"

namespace dxf {
namespace {

class PointSink {
public:
    PointSink(std::vector<Vec3>& out, std::size_t max_points) : out_(out), max_(max_points) {}
    void add(Vec3 p) {
        if (!p.is_finite()) throw DxfError("A curve has a point that is not finite.");
        if (out_.size() >= max_) throw DxfError("A curve needs more than " + std::to_string(max_) + " points at this tolerance.");
        out_.push_back(p);
    }

private:
    std::vector<Vec3>& out_;
    std::size_t max_;
};

double distance_to_chord(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const double len2 = ab.dot(ab);
    if (len2 == 0.0) return (p - a).length();
    const double t = std::clamp((p - a).dot(ab) / len2, 0.0, 1.0);
    return (p - (a + ab * t)).length();
}

// Adds the points after `pa` up to and including `pb`, splitting until every chord
// stays within `tolerance` of the curve at its quarter points.
void subdivide(const std::function<Vec3(double)>& at, double ta, double tb, Vec3 pa, Vec3 pb, double tolerance,
               int depth, PointSink& sink) {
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

// A parametric curve over [t0, t1] cut first at `breaks` and into at least `pieces`.
void flatten_parametric(const std::function<Vec3(double)>& at, double t0, double t1, std::vector<double> breaks,
                        int pieces, double tolerance, PointSink& sink) {
    std::vector<double> cuts{t0};
    for (int i = 1; i < pieces; ++i) cuts.push_back(t0 + (t1 - t0) * i / pieces);
    cuts.insert(cuts.end(), breaks.begin(), breaks.end());
    cuts.push_back(t1);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    Vec3 prev = at(t0);
    sink.add(prev);
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        const Vec3 next = at(cuts[i]);
        subdivide(at, cuts[i - 1], cuts[i], prev, next, tolerance, 0, sink);
        prev = next;
    }
}

// Number of chords for an arc of this radius and sweep (radians) within the tolerance.
std::size_t arc_chords(double radius, double sweep, double tolerance, std::size_t max_points) {
    const double step = tolerance >= radius ? PI : 2.0 * std::acos(1.0 - tolerance / radius);
    const double wanted = std::ceil(std::fabs(sweep) / step);
    const double minimum = std::ceil(std::fabs(sweep) / (PI / 2.0));
    const double chords = std::max({wanted, minimum, 1.0});
    if (!(chords < static_cast<double>(max_points)))
        throw DxfError("A curve needs more than " + std::to_string(max_points) + " points at this tolerance.");
    return static_cast<std::size_t>(chords);
}

// Points of a circular arc in its OCS plane (centre, radius, start angle and signed
// sweep in radians), the start point included.
void flatten_arc(const Ocs& ocs, Vec3 center, double radius, double start, double sweep, double tolerance,
                 PointSink& sink, std::size_t max_points, bool include_start) {
    const std::size_t n = arc_chords(radius, sweep, tolerance, max_points);
    for (std::size_t i = include_start ? 0 : 1; i <= n; ++i) {
        const double a = start + sweep * static_cast<double>(i) / static_cast<double>(n);
        sink.add(ocs.to_wcs({center.x + radius * std::cos(a), center.y + radius * std::sin(a), center.z}));
    }
}

void check_finite(double v, const char* what) {
    if (!std::isfinite(v)) throw DxfError(std::string("A curve has a ") + what + " that is not finite.");
}

void flatten_polyline2d(const Entity& e, const std::vector<LwVertex>& vertices, bool closed, double elevation,
                        double tolerance, std::size_t max_points, FlatPath& path) {
    const Ocs ocs(e.extrusion);
    PointSink sink(path.points, max_points);
    std::vector<Vec3> local;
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
        local.clear();
        flatten_bulge(a.x, a.y, b.x, b.y, a.bulge, tolerance, local, elevation);
        if (local.size() > max_points) throw DxfError("A curve needs more than " + std::to_string(max_points) + " points at this tolerance.");
        for (const Vec3& p : local) sink.add(ocs.to_wcs(p));
    }
    path.closed = closed;
}

}  // namespace

bool is_curve_type(const Entity& e) {
    return e.get<LineData>() || e.get<ArcData>() || e.get<CircleData>() || e.get<EllipseData>() || e.get<SplineData>() ||
           e.get<LwPolylineData>() || e.get<PolylineData>();
}

void flatten_bulge(double ax, double ay, double bx, double by, double bulge, double tolerance, std::vector<Vec3>& out,
                   double z) {
    const double dx = bx - ax, dy = by - ay;
    const double chord = std::hypot(dx, dy);
    if (bulge == 0.0 || chord == 0.0) {
        out.push_back({bx, by, z});
        return;
    }
    const double sweep = 4.0 * std::atan(bulge);
    const double radius = chord / (2.0 * std::sin(std::fabs(sweep) / 2.0));
    // The centre lies left of the chord for a positive (counter-clockwise) bulge.
    const double offset = (chord / 2.0) * (1.0 - bulge * bulge) / (2.0 * bulge);
    const double cx = (ax + bx) / 2.0 - dy / chord * offset;
    const double cy = (ay + by) / 2.0 + dx / chord * offset;
    const double start = std::atan2(ay - cy, ax - cx);
    const std::size_t n = arc_chords(radius, sweep, tolerance, MAX_CURVE_POINTS);
    for (std::size_t i = 1; i < n; ++i) {
        const double a = start + sweep * static_cast<double>(i) / static_cast<double>(n);
        out.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a), z});
    }
    out.push_back({bx, by, z});  // the end exactly as the file gives it
}

std::vector<FlatPath> flatten_entity(const Entity& e, double tolerance, std::size_t max_points) {
    if (!(tolerance > 0.0) || !std::isfinite(tolerance)) throw DxfError("The flattening tolerance must be above 0.");
    if (!e.extrusion.is_finite()) throw DxfError("A curve has an extrusion that is not finite.");
    std::vector<FlatPath> paths(1);
    FlatPath& path = paths.front();
    PointSink sink(path.points, max_points);
    const Ocs ocs(e.extrusion);

    if (const auto* d = e.get<LineData>()) {
        sink.add(d->start);
        sink.add(d->end);
    } else if (const auto* d = e.get<CircleData>()) {
        check_finite(d->radius, "radius");
        flatten_arc(ocs, d->center, std::fabs(d->radius), 0.0, 2.0 * PI, tolerance, sink, max_points, true);
        path.points.back() = path.points.front();
        path.closed = true;
    } else if (const auto* d = e.get<ArcData>()) {
        check_finite(d->radius, "radius");
        check_finite(d->start_angle, "angle");
        check_finite(d->end_angle, "angle");
        double sweep = std::fmod(d->end_angle - d->start_angle, 360.0);
        if (sweep <= 0.0) sweep += 360.0;
        flatten_arc(ocs, d->center, std::fabs(d->radius), radians(d->start_angle), radians(sweep), tolerance, sink,
                    max_points, true);
    } else if (const auto* d = e.get<EllipseData>()) {
        check_finite(d->ratio, "ratio");
        check_finite(d->start_param, "parameter");
        check_finite(d->end_param, "parameter");
        const Vec3 major = d->major_axis;
        const Vec3 minor = e.extrusion.normalized().cross(major) * d->ratio;
        const Vec3 c = d->center;
        double t0 = d->start_param, t1 = d->end_param;
        double sweep = std::fmod(t1 - t0, 2.0 * PI);
        if (sweep <= 1e-12) sweep += 2.0 * PI;
        const bool full = std::fabs(sweep - 2.0 * PI) <= 1e-12;
        t1 = t0 + sweep;
        const auto at = [&](double t) { return c + major * std::cos(t) + minor * std::sin(t); };
        const int pieces = static_cast<int>(std::ceil(sweep / (PI / 4.0)));
        flatten_parametric(at, t0, t1, {}, pieces, tolerance, sink);
        if (full) {
            path.points.back() = path.points.front();
            path.closed = true;
        }
    } else if (const auto* d = e.get<SplineData>()) {
        const ParametricCurve curve = spline_curve(*d);
        const int pieces = std::max(4, static_cast<int>(d->control_points.size() + d->fit_points.size()));
        flatten_parametric(curve.at, curve.start, curve.end, curve.breaks, pieces, tolerance, sink);
        path.closed = d->closed();
    } else if (const auto* d = e.get<LwPolylineData>()) {
        flatten_polyline2d(e, d->vertices, d->closed, d->elevation, tolerance, max_points, path);
    } else if (const auto* d = e.get<PolylineData>()) {
        if (d->is_2d()) {
            std::vector<LwVertex> vertices;
            for (const PolyVertex& v : d->vertices) vertices.push_back({v.location.x, v.location.y, 0, 0, v.bulge});
            const double elevation = d->vertices.empty() ? d->elevation : d->vertices.front().location.z;
            flatten_polyline2d(e, vertices, d->closed(), elevation, tolerance, max_points, path);
        } else {
            for (const PolyVertex& v : d->vertices) sink.add(v.location);
            path.closed = d->closed();
            if (path.closed && !path.points.empty()) sink.add(path.points.front());
        }
    } else {
        throw DxfError("Cannot flatten " + e.type + " entities.");
    }
    return paths;
}

}  // namespace dxf
