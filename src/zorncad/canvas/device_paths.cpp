#include "zorncad/canvas/device_paths.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "geom/core/segments.h"
#include "zorncad/files/print_paths.h"

namespace zorncad::canvas {
namespace {

constexpr double QUARTER_TURN = std::numbers::pi / 2;
// Halvings of a quarter-turn arc piece at most: far below any visible angle.
constexpr int MAX_ARC_DEPTH = 40;
// Segments longer than this (pixels) are halved before they are clipped, at
// most MAX_LINE_DEPTH times: enough to bring 1e300 pixels down to 1e9.
constexpr double LONG_LINE_PX = 1e9;
constexpr int MAX_LINE_DEPTH = 1100;
// Beyond this distance along a path (pixels) steps of a fraction of a pixel
// can no longer be told apart.
constexpr double PRECISE_ALONG_PX = 1e12;

bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

double distance(QPointF a, QPointF b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); }

}  // namespace

DeviceFlattener::DeviceFlattener(const ViewMap& view, const QRectF& keep, double tol)
    : view_(view), keep_(keep), tol_(tol) {}

bool DeviceFlattener::keeps(QPointF p) const {
    return p.x() >= keep_.left() && p.x() <= keep_.right() && p.y() >= keep_.top() && p.y() <= keep_.bottom();
}

void DeviceFlattener::add(const geom::Path& path, Polylines& out) {
    if (path.segs.empty()) return;
    const int runs_before = out.count();
    const geom::Pt first = geom::start(path.segs.front());
    begin_path(first);
    for (const geom::Seg& seg : path.segs) {
        if (const auto* l = std::get_if<geom::LineSeg>(&seg))
            line_to(l->p1, out);  // from wherever the path stands, as a painter path draws
        else arc(std::get<geom::ArcSeg>(seg), out);
    }
    end_path(path.closed, first, runs_before, out);
}

void DeviceFlattener::add_polyline(std::span<const geom::Pt> pts, std::span<const double> bulges, bool closed,
                                   Polylines& out) {
    const std::size_t n = pts.size();
    const std::size_t spans = closed ? n : (n > 0 ? n - 1 : 0);
    if (spans == 0) return;
    const int runs_before = out.count();
    begin_path(pts[0]);
    for (std::size_t i = 0; i < spans; ++i) {
        const geom::Pt a = pts[i], b = pts[(i + 1) % n];
        const double bulge = i < bulges.size() ? bulges[i] : 0.0;
        // A bulge b lifts the arc's middle |b| * chord / 2 off the chord.
        const double lift = bulge * view_.scale / 2, dx = b.x - a.x, dy = b.y - a.y;
        if (std::fabs(bulge) <= geom::ARC_BULGE_TOL || lift * lift * (dx * dx + dy * dy) <= tol_ * tol_) {
            line_to(b, out);
            continue;
        }
        const geom::Seg seg = geom::ArcSeg::from_bulge(a, b, bulge);
        if (const auto* l = std::get_if<geom::LineSeg>(&seg)) line_to(l->p1, out);
        else arc(std::get<geom::ArcSeg>(seg), out);
    }
    end_path(closed, pts[0], runs_before, out);
}

void DeviceFlattener::add_line(geom::Pt a, geom::Pt b, Polylines& out) {
    const int runs_before = out.count();
    begin_path(a);
    line_to(b, out);
    end_path(false, a, runs_before, out);
}

void DeviceFlattener::begin_path(geom::Pt first) {
    open_ = false;
    clipped_ = false;
    along_ = 0.0;
    cur_w_ = first;
    cur_ = view_(first);
}

void DeviceFlattener::end_path(bool closed, geom::Pt first, int runs_before, Polylines& out) {
    if (closed && cur_ != view_(first)) line_to(first, out);
    const bool ends_at_start = open_;
    cut(out);
    if (!closed || out.count() <= runs_before) return;
    if (!clipped_) {
        if (out.count() == runs_before + 1) out.closed.back() = true;
        return;
    }
    // A closed path cut by the box: its last run may come back to the start
    // that its first run left from.
    const int last = out.count() - 1;
    if (ends_at_start && last != runs_before && out.along_of(runs_before)[0] == 0.0) out.wraps_into[last] = runs_before;
}

void DeviceFlattener::cut(Polylines& out) {
    if (open_) out.drop_short_last();
    open_ = false;
}

void DeviceFlattener::line_to(geom::Pt to, Polylines& out) {
    segment(cur_w_, to, 0, out);
    cur_w_ = to;
    cur_ = view_(to);
}

void DeviceFlattener::segment(geom::Pt a, geom::Pt b, int depth, Polylines& out) {
    const QPointF p = view_(a), q = view_(b);
    const double extent = std::fabs(q.x() - p.x()) + std::fabs(q.y() - p.y());
    if (!finite(p) || !finite(q) || extent <= LONG_LINE_PX || depth >= MAX_LINE_DEPTH) {
        line(p, q, distance(p, q), out);
        return;
    }
    // Both ends lie so far off that a point between them, found from them in
    // pixels, misses its place by pixels: halve in the world, where the
    // middle of the two ends is exact, and drop the halves out of the box.
    const bool hidden = std::max(p.x(), q.x()) < keep_.left() || std::min(p.x(), q.x()) > keep_.right() ||
                        std::max(p.y(), q.y()) < keep_.top() || std::min(p.y(), q.y()) > keep_.bottom();
    if (hidden) {
        clipped_ = true;
        along_ += distance(p, q);
        cut(out);
        return;
    }
    const geom::Pt m{a.x / 2 + b.x / 2, a.y / 2 + b.y / 2};
    segment(a, m, depth + 1, out);
    segment(m, b, depth + 1, out);
}

void DeviceFlattener::line(QPointF p, QPointF q, double length, Polylines& out) {
    const double along_p = along_;
    along_ += length;
    if (!finite(p) || !finite(q)) {
        clipped_ = true;
        cut(out);
        return;
    }
    // Liang-Barsky: the part of p + t (q - p), t in [0, 1], inside the keep box.
    const double dx = q.x() - p.x(), dy = q.y() - p.y();
    double t0 = 0.0, t1 = 1.0;
    const auto edge = [&](double denom, double num) {
        if (denom == 0.0) return num >= 0.0;
        const double t = num / denom;
        if (denom < 0.0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!edge(-dx, p.x() - keep_.left()) || !edge(dx, keep_.right() - p.x()) || !edge(-dy, p.y() - keep_.top()) ||
        !edge(dy, keep_.bottom() - p.y())) {
        clipped_ = true;
        cut(out);
        return;
    }
    if (t0 > 0.0) {
        clipped_ = true;
        cut(out);
    }
    if (!open_) {
        out.begin(t0 > 0.0 ? QPointF(p.x() + t0 * dx, p.y() + t0 * dy) : p, along_p + t0 * length);
        open_ = true;
    }
    const QPointF end = t1 < 1.0 ? QPointF(p.x() + t1 * dx, p.y() + t1 * dy) : q;
    const double end_along = along_p + t1 * length;
    // Points within one step of tol along the path are one point to the eye:
    // a run keeps the last of each step, chosen by the distance along the
    // path alone, so that it does not depend on where clipping began.
    const std::size_t n = out.points.size();
    const bool same_step = n - static_cast<std::size_t>(out.starts.back()) >= 2 && end_along < PRECISE_ALONG_PX &&
                           std::floor(end_along / tol_) == std::floor(out.along[n - 1] / tol_);
    if (same_step) {
        out.points[n - 1] = end;
        out.along[n - 1] = end_along;
    } else {
        out.add(end, end_along);
    }
    if (t1 < 1.0) {
        clipped_ = true;
        cut(out);
    }
}

void DeviceFlattener::arc(const geom::ArcSeg& a, Polylines& out) {
    if (!std::isfinite(a.c.x) || !std::isfinite(a.c.y) || !std::isfinite(a.r) || !std::isfinite(a.a0) ||
        !std::isfinite(a.sw)) {
        clipped_ = true;
        cut(out);
        return;
    }
    // A start angle far from zero has no precision left for the points along
    // the arc, and no arc turns more than once.
    const double start = files::arc_start_near_zero(a.a0);
    const double sweep = std::clamp(a.sw, -geom::TAU, geom::TAU);
    const ArcFrame frame{view_(a.c), a.r * view_.scale};
    QPointF p0 = frame.at(start);
    if (p0 != cur_) line_to(a.start(), out);
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / QUARTER_TURN)));
    for (int k = 0; k < pieces; ++k) {
        const double t0 = start + sweep * k / pieces, t1 = start + sweep * (k + 1) / pieces;
        const QPointF p1 = frame.at(t1);
        arc_piece(frame, t0, t1, p0, p1, 0, out);
        p0 = p1;
    }
    cur_w_ = a.end();
    cur_ = p0;
}

QPointF DeviceFlattener::ArcFrame::at(double t) const {
    // Y up in the world is Y down in pixels.
    return {c.x() + r * std::cos(t), c.y() - r * std::sin(t)};
}

void DeviceFlattener::arc_piece(const ArcFrame& frame, double t0, double t1, QPointF p0, QPointF p1, int depth,
                                Polylines& out) {
    const double half = (t1 - t0) / 2;
    const double s = std::sin(half / 2);
    const double sagitta = 2 * frame.r * s * s;
    const double length = std::fabs(frame.r * (t1 - t0));
    // The piece lies within its sagitta of its chord.
    const bool hidden =
        std::max(p0.x(), p1.x()) + sagitta < keep_.left() || std::min(p0.x(), p1.x()) - sagitta > keep_.right() ||
        std::max(p0.y(), p1.y()) + sagitta < keep_.top() || std::min(p0.y(), p1.y()) - sagitta > keep_.bottom();
    if (hidden || !std::isfinite(sagitta)) {
        clipped_ = true;
        along_ += length;
        cut(out);
        return;
    }
    if (sagitta <= tol_ || depth >= MAX_ARC_DEPTH) {
        line(p0, p1, length, out);
        return;
    }
    const double tm = t0 + half;
    const QPointF pm = frame.at(tm);
    arc_piece(frame, t0, tm, p0, pm, depth + 1, out);
    arc_piece(frame, tm, t1, pm, p1, depth + 1, out);
}

}  // namespace zorncad::canvas
