#include "zorncad/files/print_paths.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "base/angles.h"
#include "geom/entities/entity.h"
#include "zorncad/tolerances.h"

namespace zorncad::files {
namespace {

// The painter's own arcs cut a quarter-circle cubic at parameters, which puts
// a short arc of a large circle off the curve by up to 2.7e-4 of the radius;
// a cubic of its own per piece stays within (sweep / 4)^6 of the radius.
void arc_cubics(QPainterPath& path, const geom::ArcSeg& arc) {
    const geom::Pt first = arc.start();
    if (path.currentPosition() != QPointF(first.x, first.y)) path.lineTo(first.x, first.y);
    // The painter draws a chord for a start angle far from zero, and no arc
    // turns more than once.
    const double start = arc_start_near_zero(arc.a0);
    const double sweep = std::clamp(arc.sw, -geom::TAU, geom::TAU);
    const geom::Pt last = std::fabs(arc.sw) < geom::TAU ? arc.end() : first;
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - QUARTER_TURN_ROUNDING)));
    const double step = sweep / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4) * arc.r;
    geom::Pt p0 = first;
    for (int i = 1; i <= pieces; ++i) {
        const double t0 = start + step * (i - 1), t1 = start + step * i;
        const geom::Pt p1 = i == pieces ? last : geom::Pt{arc.c.x + arc.r * std::cos(t1), arc.c.y + arc.r * std::sin(t1)};
        path.cubicTo(p0.x - k * std::sin(t0), p0.y + k * std::cos(t0), p1.x + k * std::sin(t1), p1.y - k * std::cos(t1),
                     p1.x, p1.y);
        p0 = p1;
    }
}

}  // namespace

void segs_qpath(QPainterPath& path, const std::vector<geom::Seg>& segs, bool closed) {
    if (segs.empty()) return;
    const geom::Pt s = geom::start(segs.front());
    path.moveTo(s.x, s.y);
    for (const geom::Seg& seg : segs) {
        if (const auto* line = std::get_if<geom::LineSeg>(&seg)) {
            path.lineTo(line->p1.x, line->p1.y);
        } else {
            arc_cubics(path, std::get<geom::ArcSeg>(seg));
        }
    }
    if (closed) path.closeSubpath();
}

double arc_start_near_zero(double a0) {
    return std::fabs(a0) > geom::TAU ? std::atan2(std::sin(a0), std::cos(a0)) : a0;
}

QPainterPath entity_qpath(const geom::Entity& e) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const geom::Path& p : e.paths()) segs_qpath(path, p.segs, p.closed);
    return path;
}

}  // namespace zorncad::files
