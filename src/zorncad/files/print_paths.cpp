#include "zorncad/files/print_paths.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "base/angles.h"

namespace zorncad::files {

void segs_qpath(QPainterPath& path, const std::vector<geom::Seg>& segs, bool closed) {
    if (segs.empty()) return;
    const geom::Pt s = geom::start(segs.front());
    path.moveTo(s.x, s.y);
    for (const geom::Seg& seg : segs) {
        if (const auto* line = std::get_if<geom::LineSeg>(&seg)) {
            path.lineTo(line->p1.x, line->p1.y);
        } else {
            const auto& arc = std::get<geom::ArcSeg>(seg);
            // The painter draws a chord for a start angle far from zero, and
            // no arc turns more than once.
            const double start = arc_start_near_zero(arc.a0);
            const double sweep = std::clamp(arc.sw, -geom::TAU, geom::TAU);
            path.arcTo(QRectF(arc.c.x - arc.r, arc.c.y - arc.r, 2 * arc.r, 2 * arc.r), base::degrees(-start),
                       base::degrees(-sweep));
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
