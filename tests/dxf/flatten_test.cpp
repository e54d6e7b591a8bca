// Flattened curves stay within the distance bound and run from start to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include "dxf/error.h"
#include "dxf/flatten.h"
#include "dxf/reader.h"
#include "python_oracle.h"

namespace {

using namespace dxf;

// Largest distance from sampled points of the true curve to the polyline through `pts`.
double deviation(const std::vector<Vec3>& pts, const std::vector<Vec3>& truth) {
    // Takes the nearest segment for each true point, then the worst of those distances. With no
    // points in `truth` the result is 0; with fewer than two in `pts` there is no segment, so it
    // stays at 1e300 and fails every bound.
    double worst = 0.0;
    for (const Vec3& p : truth) {
        double best = 1e300;
        for (std::size_t i = 1; i < pts.size(); ++i) {
            const Vec3 ab = pts[i] - pts[i - 1];
            const double len2 = ab.dot(ab);
            // Projects p on the segment and clamps to its ends: from (0,0) to (10,0), p = (12,0)
            // gives 120 / 100 = 1.2, clamped to 1, so the distance is 2. A segment of no length
            // would divide 0 by 0 and is treated as its start point.
            const double t = len2 > 0 ? std::clamp((p - pts[i - 1]).dot(ab) / len2, 0.0, 1.0) : 0.0;
            best = std::min(best, (p - (pts[i - 1] + ab * t)).length());
        }
        worst = std::max(worst, best);
    }
    return worst;
}

// The values are given by position, so they must follow the order of Entity's members. Just the
// mirrored arc below passes an extrusion of its own.
Entity make(const char* type, EntityData data, Vec3 extrusion = {0, 0, 1}) {
    return Entity{type, "0", extrusion, 256, {}, std::move(data)};
}

TEST(Flatten, EllipsesAndArcsStayWithinTheBound) {
    const double tol = 0.0005;
    struct Case {
        const char* name;
        Entity entity;
        // The curve in closed form, worked out apart from the flattener and sampled from t0 to t1
        // in radians.
        std::function<Vec3(double)> truth;
        double t0, t1;
        bool closed;
    };
    const Vec3 major{20, 0, 0};
    const std::vector<Case> cases = {
        {"full ellipse", make("ELLIPSE", EllipseData{{1, 2, 0}, major, 0.25, 0, 2 * PI}),
         [](double t) {
             // The minor half axis is the major length times the ratio: 20 * 0.25 = 5.
             return Vec3{1 + 20 * std::cos(t), 2 + 5 * std::sin(t), 0};
         },
         0, 2 * PI, true},
        // Full turns as writers round them: six and four decimals, and a float.
        {"full ellipse ending at 6.283185", make("ELLIPSE", EllipseData{{0, 0, 0}, major, 0.5, 0, 6.283185}),
         [](double t) {
             // The end is about 3e-7 short of a turn, which would leave a gap of some 3e-6 at the
             // half axis of 10. The truth runs the whole turn, so the 1e-9 check on the last point
             // needs the curve to be closed exactly.
             return Vec3{20 * std::cos(t), 10 * std::sin(t), 0};
         },
         0, 2 * PI, true},
        {"full ellipse ending at 6.2832", make("ELLIPSE", EllipseData{{0, 0, 0}, major, 0.5, 0, 6.2832}),
         [](double t) {
             // Here the rounded end overshoots the turn by about 1.5e-5 and must not leave a short
             // overlap.
             return Vec3{20 * std::cos(t), 10 * std::sin(t), 0};
         },
         0, 2 * PI, true},
        {"full ellipse from -pi to a float pi",
         make("ELLIPSE", EllipseData{{0, 0, 0}, major, 0.5, -PI, static_cast<float>(PI)}),
         [](double t) {
             return Vec3{20 * std::cos(t), 10 * std::sin(t), 0};
         },
         -PI, PI, true},
        {"elliptical arc a hundredth short of a turn", make("ELLIPSE", EllipseData{{0, 0, 0}, major, 0.5, 0, 6.27}),
         [](double t) {
             // About 0.013 short of a turn is a real gap, so the path has to stay open.
             return Vec3{20 * std::cos(t), 10 * std::sin(t), 0};
         },
         0, 6.27, false},
        {"elliptical arc across 0", make("ELLIPSE", EllipseData{{0, 0, 0}, {0, 10, 0}, 0.5, 5.5, 1.0}),
         [](double t) {
             // The minor axis is the extrusion crossed with the major axis: (0,0,1) x (0,10,0)
             // points along -x, and the ratio 0.5 makes it (-5,0,0). As the end 1.0 is below the
             // start 5.5, the sweep goes on through 2 pi to about 7.28.
             return Vec3{-5 * std::sin(t), 10 * std::cos(t), 0};
         },
         5.5, 1.0 + 2 * PI, false},
        {"arc in mirrored OCS", make("ARC", ArcData{{2, 1, 0}, 1, 0, 90}, {0, 0, -1}),
         [](double t) {
             // An extrusion of (0,0,-1) turns the x axis round, so the centre (2,1) lands at
             // (-2,1) and the arc runs from (-3,1) to (-2,2). The entity's angles are in degrees,
             // those of the truth in radians.
             return Vec3{-(2 + std::cos(t)), 1 + std::sin(t), 0};
         },
         0, PI / 2, false},
        {"large circle", make("CIRCLE", CircleData{{0, 0, 0}, 500}),
         [](double t) {
             // The sagitta limits a chord to about 2 * sqrt(2 * 0.0005 / 500) = 0.0028 radians, so
             // this circle takes over 2200 segments.
             return Vec3{500 * std::cos(t), 500 * std::sin(t), 0};
         },
         0, 2 * PI, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto paths = flatten_entity(c.entity, tol);
        ASSERT_EQ(paths.size(), 1u);
        const auto& pts = paths[0].points;
        EXPECT_EQ(paths[0].closed, c.closed);
        std::vector<Vec3> truth;
        // Both ends are included, which gives 4001 samples. On a full turn they lie 0.0016 radians
        // apart, closer than the chords of the large circle.
        for (int i = 0; i <= 4000; ++i) truth.push_back(c.truth(c.t0 + (c.t1 - c.t0) * i / 4000.0));
        EXPECT_LE(deviation(pts, truth), tol);
        EXPECT_NEAR((pts.front() - truth.front()).length(), 0.0, 1e-9);
        EXPECT_NEAR((pts.back() - truth.back()).length(), 0.0, 1e-9);
        if (c.closed) {
            // Exact equality, since sin(2 * PI) in doubles is not quite 0: the last point has to
            // be a copy of the first, not a computed one.
            EXPECT_EQ(pts.front(), pts.back());
        }
    }
}

// Splines by control points and knots, and by fit points alone as CAD programs
// write them and as survey and GIS programs do (with the knot count of a curve
// they never wrote out, and end tangents or none).
TEST(Flatten, SplinesAgreeWithEzdxfWithinTheBound) {
    for (const auto& [name, splines] : {std::pair{"curves.dxf", 3u}, std::pair{"survey_fit_splines.dxf", 2u}}) {
        SCOPED_TRACE(name);
        const std::string path = dxf_test::fixture(name);
        const Document doc = read_file(path);
        // Prints one line per SPLINE: the point count, then x and y pairs. The `!r` form writes
        // enough digits to read back the same double; z is not printed.
        const std::string text = dxf_test::run_python(
            "import ezdxf\n"
            "doc = ezdxf.readfile(r'" +
            path +
            "')\n"
            "for e in doc.modelspace().query('SPLINE'):\n"
            "    pts = list(e.construction_tool().approximate(2000))\n"
            "    print(len(pts), ' '.join(f'{p.x!r} {p.y!r}' for p in pts))\n");
        std::istringstream in(text);
        std::size_t checked = 0;
        for (const Entity& e : doc.modelspace()) {
            const auto* spline = e.get<SplineData>();
            // The script lists SPLINE entities alone, so others are skipped to keep both sequences
            // in step.
            if (!spline) continue;
            std::size_t n = 0;
            ASSERT_TRUE(in >> n);
            std::vector<Vec3> truth(n);
            for (Vec3& p : truth) in >> p.x >> p.y;
            const auto pts = flatten_entity(e, 0.0005)[0].points;
            // A spline given by fit points alone is interpolated the way CAD programs do;
            // the estimate of its end tangents may differ a little.
            EXPECT_LE(deviation(pts, truth), spline->control_points.empty() ? 0.002 : 0.0005);
            EXPECT_NEAR((pts.front() - truth.front()).length(), 0.0, 1e-9);
            EXPECT_NEAR((pts.back() - truth.back()).length(), 0.0, 1e-9);
            // Runs for splines that have fit points; each is measured as a truth of one point.
            for (const Vec3& fit : spline->fit_points)
                EXPECT_LE(deviation(pts, {fit}), 1e-6) << "the curve misses a fit point";
            ++checked;
        }
        // Without this count, a reader that lost the splines would pass with nothing compared.
        EXPECT_EQ(checked, splines);
    }
}

// Closed as drawn, not as flagged: a clamped spline whose last control point lies
// on its first is closed; one flagged closed whose ends lie apart is an open curve.
TEST(Flatten, SplineIsClosedWhereItsEndsMeet) {
    SplineData closed;
    closed.flags = SplineData::CLOSED | SplineData::PERIODIC;
    closed.control_points = {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {10, -10, 0}, {0, 0, 0}};
    // Nine knots suit five control points at degree 3 (5 + 3 + 1). Four equal knots at each end
    // clamp the curve to its first and last control points.
    closed.knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    // Keeps the flags and knots and moves just the last point, so a difference in the result can
    // come from the geometry alone.
    SplineData flagged_open = closed;
    flagged_open.control_points.back() = {5, -5, 0};
    for (const auto& [spline, is_closed] : {std::pair{closed, true}, std::pair{flagged_open, false}}) {
        const FlatPath path = flatten_entity(make("SPLINE", spline), 0.001)[0];
        EXPECT_EQ(path.closed, is_closed);
        EXPECT_EQ(path.points.front() == path.points.back(), is_closed);
        EXPECT_EQ(path.points.back(), (is_closed ? Vec3{} : Vec3{5, -5, 0}));
    }
}

TEST(Flatten, FitPointSplinePassesThroughItsPoints) {
    SplineData s;
    s.fit_points = {{0, 50, 0}, {10, 60, 0}, {20, 50, 0}, {30, 60, 0}};
    const auto pts = flatten_entity(make("SPLINE", s), 0.001)[0].points;
    EXPECT_EQ(pts.front(), s.fit_points.front());
    EXPECT_EQ(pts.back(), s.fit_points.back());
    // Stricter than a distance to the polyline: a vertex of the path itself has to lie on each fit
    // point.
    for (const Vec3& fit : s.fit_points)
        EXPECT_TRUE(std::any_of(pts.begin(), pts.end(), [&](const Vec3& p) { return (p - fit).length() < 1e-9; }));
}

TEST(Flatten, BulgedPolylineFollowsItsArcs) {
    // Two half circles: a closed circle of radius 1 around (1, 0).
    LwPolylineData lw;
    // The last value is the bulge, the tangent of a quarter of the arc's angle: 1 means 4 * 45 =
    // 180 degrees. The second vertex's bulge shapes the closing segment back to the first.
    lw.vertices = {{0, 0, 0, 0, 1}, {2, 0, 0, 0, 1}};
    lw.closed = true;
    const auto paths = flatten_entity(make("LWPOLYLINE", lw), 0.001);
    const auto& pts = paths[0].points;
    EXPECT_TRUE(paths[0].closed);
    EXPECT_EQ(pts.front(), pts.back());
    // The vertices lie on the arc itself; the tolerance of 0.001 applies to the chords between
    // them.
    for (const Vec3& p : pts) EXPECT_NEAR(std::hypot(p.x - 1, p.y), 1.0, 1e-12);
    // The first half runs counter-clockwise from (0, 0): below the chord first.
    EXPECT_LT(pts[1].y, 0.0);
}

TEST(Flatten, RefusesWhatCannotBeFlattened) {
    SplineData bad_knots;
    bad_knots.control_points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
    // Four control points at degree 3 need eight knots, and here are six.
    bad_knots.knots = {0, 0, 0, 1, 1, 1};
    SplineData descending = bad_knots;
    // The count of eight is right, but 1 is followed by 0.5.
    descending.knots = {0, 0, 0, 0, 1, 1, 0.5, 1};
    LwPolylineData nan_poly;
    nan_poly.vertices = {{0, 0}, {std::nan(""), 1}};
    const std::vector<Entity> bad = {
        make("SPLINE", bad_knots),    make("SPLINE", descending),
        make("SPLINE", SplineData{}), make("LWPOLYLINE", nan_poly),
        make("TEXT", TextData{}),     make("CIRCLE", CircleData{{0, 0, 0}, std::numeric_limits<double>::infinity()}),
    };
    for (const Entity& e : bad) EXPECT_THROW(flatten_entity(e, 0.001), DxfError) << e.type;
    // At this tolerance the circle would take about 70 million segments, far over the cap of 1000
    // passed here.
    EXPECT_THROW(flatten_entity(make("CIRCLE", CircleData{{0, 0, 0}, 1e6}), 1e-9, 1000), DxfError);  // point cap
    // A tolerance of 0 is refused even for a line, which needs no subdivision.
    EXPECT_THROW(flatten_entity(make("LINE", LineData{}), 0.0), DxfError);
}

}  // namespace
