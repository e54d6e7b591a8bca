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

}  // namespace
}  // namespace zorncad::files
