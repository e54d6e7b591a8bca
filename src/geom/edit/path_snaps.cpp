#include "geom/edit/path_snaps.h"

#include <cmath>

#include "geom/core/tolerances.h"

namespace zorncad::geom {

namespace {

void line_snaps(Pt anchor, const LineSeg& s, Pt cursor, double ap, std::vector<SnapPoint>& out) {
    const double x0 = s.p0.x, y0 = s.p0.y;
    const double dx = s.p1.x - x0, dy = s.p1.y - y0;
    const double L2 = dx * dx + dy * dy;
    if (L2 < SNAP_SQUARED_GAP) return;
    const double t = ((anchor.x - x0) * dx + (anchor.y - y0) * dy) / L2;
    if (!(-PARAM_SLACK <= t && t <= 1.0 + PARAM_SLACK)) return;
    const Pt f{x0 + dx * t, y0 + dy * t};
    if (dist(f, cursor) <= ap && dist(f, anchor) > SNAP_GAP) out.push_back({f, "perp"});
}

void arc_snaps(Pt anchor, const ArcSeg& s, Pt cursor, double ap, std::vector<SnapPoint>& out) {
    const Pt c = s.c;
    const double r = s.r;
    const double d = dist(anchor, c);
    if (d > EPS) {
        for (double k : {1.0, -1.0}) {
            const Pt f{c.x + (anchor.x - c.x) / d * r * k, c.y + (anchor.y - c.y) / d * r * k};
            if (dist(f, cursor) <= ap && s.contains_angle(std::atan2(f.y - c.y, f.x - c.x))) {
                out.push_back({f, "perp"});
            }
        }
    }
    if (d > r + EPS) {
        const double base = std::atan2(anchor.y - c.y, anchor.x - c.x);
        const double off = std::acos(r / d);
        for (double a : {base + off, base - off}) {
            const Pt f{c.x + r * std::cos(a), c.y + r * std::sin(a)};
            if (dist(f, cursor) <= ap && s.contains_angle(a)) out.push_back({f, "tan"});
        }
    }
}

}  // namespace

std::vector<SnapPoint> perp_tangent_snaps(Pt anchor, const std::vector<Seg>& segs, Pt cursor, double ap) {
    std::vector<SnapPoint> out;
    for (const Seg& seg : segs) {
        if (const auto* line = std::get_if<LineSeg>(&seg)) line_snaps(anchor, *line, cursor, ap, out);
        else arc_snaps(anchor, std::get<ArcSeg>(seg), cursor, ap, out);
    }
    return out;
}

}  // namespace zorncad::geom
