// World paths to clipped pixel polylines: where the points land, how closely
// they follow arcs, what is clipped, and that the work stays bounded however
// large or far the geometry is.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "zorncad/canvas/device_paths.h"

namespace zorncad::canvas {
namespace {

using geom::ArcSeg;
using geom::LineSeg;
using geom::Path;
using geom::Pt;

// 40 pixels per inch, world origin at pixel (100, 500); keep box 800 by 600.
const ViewMap VIEW{40.0, 100.0, 500.0};
const QRectF KEEP(0, 0, 800, 600);
constexpr double TOL = 0.2;

Polylines flatten(const Path& path) {
    Polylines out;
    DeviceFlattener flattener(VIEW, KEEP, TOL);
    flattener.add(path, out);
    return out;
}

// Largest distance of the polyline's points from the world circle, pixels.
double off_circle(const Polylines& lines, Pt c, double r) {
    const QPointF centre = VIEW(c);
    double worst = 0.0;
    for (const QPointF& p : lines.points)
        worst = std::max(worst, std::fabs(std::hypot(p.x() - centre.x(), p.y() - centre.y()) - r * VIEW.scale));
    return worst;
}

bool inside_keep(const Polylines& lines) {
    for (const QPointF& p : lines.points)
        if (p.x() < KEEP.left() - 1e-6 || p.x() > KEEP.right() + 1e-6 || p.y() < KEEP.top() - 1e-6 ||
            p.y() > KEEP.bottom() + 1e-6)
            return false;
    return true;
}

TEST(DeviceFlattener, CirclesAndArcsFollowTheirCurveWithinTheTolerance) {
    struct Case {
        const char* what;
        ArcSeg arc;
        bool closed;
        double ends_px;  // how closely the ends meet the arc's own ends
    };
    const Case cases[] = {
        {"full circle", {{5, 5}, 3.0, 0.0, 2 * std::numbers::pi}, true, 1e-6},
        {"clockwise quarter", {{5, 5}, 3.0, 1.0, -std::numbers::pi / 2}, false, 1e-6},
        {"tiny circle", {{5, 5}, 0.001, 0.0, 2 * std::numbers::pi}, true, 1e-6},
        // Its end angle, a0 + sw, keeps only 0.004 rad of precision.
        {"start angle far past a turn", {{5, 5}, 3.0, 2e13, 0.7}, false, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Polylines lines = flatten({{c.arc}, c.closed});
        ASSERT_EQ(lines.count(), 1);
        EXPECT_LT(off_circle(lines, c.arc.c, c.arc.r), 1e-6 + (c.arc.r > 0.01 ? 0.0 : 1.0));
        // The ends are the arc's own ends, wherever its angles say they are.
        const QPointF first = lines.points.front(), last = lines.points.back();
        EXPECT_LT(std::hypot(first.x() - VIEW(c.arc.start()).x(), first.y() - VIEW(c.arc.start()).y()), 1e-6);
        EXPECT_LT(std::hypot(last.x() - VIEW(c.arc.end()).x(), last.y() - VIEW(c.arc.end()).y()), c.ends_px);
        EXPECT_EQ(lines.closed.front(), c.closed);
        // Each chord stays within the tolerance of the arc: its middle is not
        // further inside than TOL.
        const QPointF centre = VIEW(c.arc.c);
        for (std::size_t k = 0; k + 1 < lines.points.size(); ++k) {
            const QPointF m = (lines.points[k] + lines.points[k + 1]) / 2;
            EXPECT_LT(c.arc.r * VIEW.scale - std::hypot(m.x() - centre.x(), m.y() - centre.y()), TOL + 1e-9);
        }
    }
}

TEST(DeviceFlattener, ClipsToTheKeepBoxAndSplitsRuns) {
    // A square whose left side lies beyond the box: one run, no longer closed.
    const Path square{
        {LineSeg{{-10, 1}, {5, 1}}, LineSeg{{5, 1}, {5, 5}}, LineSeg{{5, 5}, {-10, 5}}, LineSeg{{-10, 5}, {-10, 1}}},
        true};
    Polylines lines = flatten(square);
    ASSERT_EQ(lines.count(), 1);
    EXPECT_FALSE(lines.closed.front());
    EXPECT_TRUE(inside_keep(lines));
    EXPECT_NEAR(lines.points.front().x(), 0.0, 1e-9);
    EXPECT_NEAR(lines.points.back().x(), 0.0, 1e-9);
    // A zig-zag that leaves and re-enters the box gives two runs.
    const Path zigzag{{LineSeg{{1, 1}, {1, 20}}, LineSeg{{1, 20}, {3, 1}}}, false};
    lines = flatten(zigzag);
    EXPECT_EQ(lines.count(), 2);
    EXPECT_TRUE(inside_keep(lines));
    // Wholly outside: nothing.
    EXPECT_EQ(flatten({{LineSeg{{-50, -50}, {-40, -40}}}, false}).count(), 0);
}

TEST(DeviceFlattener, HugeAndFarGeometryStaysPreciseAndBounded) {
    struct Case {
        const char* what;
        Path path;
        Pt on;  // a world point that must lie on the kept polyline
    };
    const double far = 1e20, r = 1e12;
    const Case cases[] = {
        {"line from -1e20 to 1e20", {{LineSeg{{-far, 3}, {far, 3}}}, false}, {5, 3}},
        {"diagonal through the origin", {{LineSeg{{-far, -far}, {far, far}}}, false}, {2, 2}},
        {"line from the largest doubles", {{LineSeg{{-1e300, 3}, {1e300, 3}}}, false}, {5, 3}},
        {"circle of radius 1e12 through the view", {{ArcSeg{{5, 3 - r}, r, 0.0, 2 * std::numbers::pi}}, true}, {5, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Polylines lines = flatten(c.path);
        ASSERT_GE(lines.count(), 1);
        EXPECT_LT(lines.points.size(), 2000u);
        EXPECT_TRUE(inside_keep(lines));
        const QPointF on = VIEW(c.on);
        double nearest = 1e300;
        for (int k = 0; k < lines.count(); ++k)
            for (int j = 0; j + 1 < lines.size_of(k); ++j) {
                const QPointF a = lines.begin_of(k)[j], b = lines.begin_of(k)[j + 1];
                const QPointF d = b - a;
                const double t = std::clamp(QPointF::dotProduct(on - a, d) / QPointF::dotProduct(d, d), 0.0, 1.0);
                const QPointF foot = a + t * d;
                nearest = std::min(nearest, std::hypot(on.x() - foot.x(), on.y() - foot.y()));
            }
        EXPECT_LT(nearest, 0.5);
    }
    // Not a number and infinities give nothing, and nothing breaks.
    EXPECT_EQ(flatten({{LineSeg{{std::nan(""), 3}, {5, 3}}}, false}).count(), 0);
    EXPECT_EQ(flatten({{LineSeg{{-INFINITY, 3}, {INFINITY, 3}}}, false}).count(), 0);
    EXPECT_EQ(flatten({{ArcSeg{{5, 5}, INFINITY, 0.0, 1.0}}, false}).count(), 0);
}

TEST(DeviceFlattener, PolylinesMatchTheirSegments) {
    // Read from vertices and bulges, a polyline gives what its segments give;
    // an arc bent less than the tolerance is its chord either way.
    const std::vector<Pt> pts{{1, 1}, {6, 1}, {6, 5}, {1, 5}};
    const std::vector<double> bulges{0.0, 0.5, 1e-6, -0.3};
    Polylines direct;
    DeviceFlattener(VIEW, KEEP, TOL).add_polyline(pts, bulges, true, direct);
    std::vector<geom::Seg> segs;
    for (std::size_t i = 0; i < pts.size(); ++i)
        segs.push_back(ArcSeg::from_bulge(pts[i], pts[(i + 1) % 4], bulges[i]));
    const Polylines via_segments = flatten({segs, true});
    ASSERT_EQ(direct.count(), 1);
    EXPECT_TRUE(direct.closed.front());
    ASSERT_EQ(direct.points.size(), via_segments.points.size());
    for (std::size_t k = 0; k < direct.points.size(); ++k) {
        const QPointF d = direct.points[k] - via_segments.points[k];
        EXPECT_LT(std::hypot(d.x(), d.y()), 1e-6) << k;
    }
}

}  // namespace
}  // namespace zorncad::canvas
