// Painter paths of arcs whatever their stored angles: the path runs from the
// arc's own start to its own end, and never round more than once.
#include <QPainterPath>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "zorncad/files/print_paths.h"

namespace zorncad::files {
namespace {

using geom::ArcSeg;
using geom::Pt;

TEST(PrintPaths, ArcsRunFromTheirStartToTheirEndWhateverTheirAngles) {
    struct Case {
        const char* what;
        ArcSeg arc;
        double length;  // of the drawn path
    };
    const double r = 2.0, pi = std::numbers::pi;
    const Case cases[] = {
        {"plain quarter", {{1, 1}, r, 0.3, pi / 2}, r * pi / 2},
        {"start angle of many turns", {{1, 1}, r, 1e6 * 2 * pi + 0.3, pi / 2}, r * pi / 2},
        // Precise to 0.004 rad, but far past what a painter's arc takes.
        {"start angle of 2e13 radians", {{1, 1}, r, 2e13, 0.7}, r * 0.7},
        {"negative far start, clockwise", {{1, 1}, r, -3e12, -1.1}, r * 1.1},
        {"sweep of one and a half turns", {{1, 1}, r, 0.3, 3 * pi}, r * 2 * pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPainterPath path;
        segs_qpath(path, {c.arc}, false);
        const QPointF first = path.pointAtPercent(0), last = path.pointAtPercent(1);
        const Pt start = c.arc.start();
        EXPECT_NEAR(first.x(), start.x, 1e-9);
        EXPECT_NEAR(first.y(), start.y, 1e-9);
        if (std::fabs(c.arc.sw) < 2 * pi) {
            EXPECT_NEAR(last.x(), c.arc.end().x, 0.01);
            EXPECT_NEAR(last.y(), c.arc.end().y, 0.01);
        }
        EXPECT_NEAR(path.length(), c.length, 0.01 * c.length);
        // Every point of the path lies on the circle.
        for (double t = 0.0; t <= 1.0; t += 0.125) {
            const QPointF p = path.pointAtPercent(t);
            EXPECT_NEAR(std::hypot(p.x() - c.arc.c.x, p.y() - c.arc.c.y), r, 0.01) << t;
        }
    }
}

TEST(PrintPaths, ArcsOfLargeCirclesStayOnTheirCircleAndEndExactlyOnTheirEnds) {
    const double pi = std::numbers::pi;
    // A printed template of a large pipe: short arcs of large radii, and a
    // whole turn to show the quarter pieces join on the circle.
    const ArcSeg arcs[] = {{{3, -2}, 400.0, 1.234, 0.02},
                           {{-50, 7}, 1e4, -2.5, -0.001},
                           {{0, 0}, 40.0, 0.3, 1.2},
                           {{1, 1}, 30.0, 0.0, 2 * pi}};
    for (const ArcSeg& arc : arcs) {
        SCOPED_TRACE(arc.r);
        QPainterPath path;
        segs_qpath(path, {arc}, false);
        const QPointF first = path.elementAt(0), last = path.elementAt(path.elementCount() - 1);
        EXPECT_EQ(first, QPointF(arc.start().x, arc.start().y));
        const geom::Pt end = std::fabs(arc.sw) < 2 * pi ? arc.end() : arc.start();
        EXPECT_EQ(last, QPointF(end.x, end.y));
        const double tol = std::fabs(arc.sw) < 0.1 ? 1e-6 * arc.r : 3e-4 * arc.r;
        for (int i = 0; i <= 64; ++i) {
            const QPointF p = path.pointAtPercent(i / 64.0);
            EXPECT_NEAR(std::hypot(p.x() - arc.c.x, p.y() - arc.c.y), arc.r, tol) << i;
        }
    }
}

}  // namespace
}  // namespace zorncad::files
