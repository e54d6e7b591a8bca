#pragma once
// How much of each pixel an antialiased solid stroke covers, for strokes of
// a few pixels. A stroke is the segment widened by half the pen on both
// sides and lengthened at each end: by half the pen at a free end, as a
// painter's square cap, and at a polyline's corner by as much as covers about
// what a bevel join covers there. Coverage is measured at pixel centres, with
// a one-pixel ramp across every edge, from 0 (none) to 256 (all).
//
// All coordinates are device pixels; the caller decides where the coverage
// goes (blended into a picture, or kept in a mask).
#include <QPointF>
#include <QRect>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <limits>

#include "zorncad/tolerances.h"

namespace zorncad::canvas {

// How far to lengthen the two segments meeting at b, coming from a and going
// on to c, for a pen of half width `half`.
inline double corner_extension(QPointF a, QPointF b, QPointF c, double half) {
    const QPointF u = b - a, v = c - b;
    const double lu = std::sqrt(QPointF::dotProduct(u, u)), lv = std::sqrt(QPointF::dotProduct(v, v));
    if (lu < DIVISOR_FLOOR || lv < DIVISOR_FLOOR) return half;
    // tan(turn / 4) from the cosine of the turn.
    const double cos_turn = std::clamp(QPointF::dotProduct(u, v) / (lu * lv), -1.0, 1.0);
    const double cos_half = std::sqrt((1 + cos_turn) / 2);
    return half * std::sqrt((1 - cos_half) / (1 + cos_half));
}

// Calls plot(x, y, coverage) for every pixel of `clip` (x and y its pixel
// columns and rows) that the segment a..b covers, widened by `half` and
// lengthened by ext_a before a and ext_b after b.
template <class Plot>
void cover_segment(QPointF a, QPointF b, double half, double ext_a, double ext_b, const QRect& clip, Plot&& plot) {
    const double ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return;
    const double dx = bx - ax, dy = by - ay;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double ux = len > DIVISOR_FLOOR ? dx / len : 1.0, uy = len > DIVISOR_FLOOR ? dy / len : 0.0;
    const double inv_uy = std::fabs(uy) > LEVEL_SLOPE ? 1.0 / uy : 0.0;
    // Pixels whose centre lies within half a pixel of the stroke's outline.
    const double reach = half + 0.5;
    const double reach_a = ext_a + 0.5, reach_b = ext_b + 0.5;
    const double left = std::min(ax, bx) - reach, right = std::max(ax, bx) + reach;
    const double top = std::min(ay, by) - reach, bottom = std::max(ay, by) + reach;
    if (right < clip.left() || left > clip.right() + 1 || bottom < clip.top() || top > clip.bottom() + 1) return;
    const int x0 = std::max(clip.left(), static_cast<int>(std::floor(left)));
    const int x1 = std::min(clip.right(), static_cast<int>(std::floor(right)));
    const int y0 = std::max(clip.top(), static_cast<int>(std::floor(top)));
    const int y1 = std::min(clip.bottom(), static_cast<int>(std::floor(bottom)));
    for (int y = y0; y <= y1; ++y) {
        const double py = y + 0.5 - ay;
        // The pixels of this row whose centre lies within `reach` across the stroke.
        int xa = x0, xb = x1;
        if (std::fabs(uy) > LEVEL_SLOPE) {
            const double u = (py * ux - reach) * inv_uy, v = (py * ux + reach) * inv_uy;
            xa = std::max(xa, static_cast<int>(std::floor(ax + std::min(u, v) - 0.5)));
            xb = std::min(xb, static_cast<int>(std::ceil(ax + std::max(u, v) - 0.5)));
        }
        // Distances across and along the stroke at the first pixel; each
        // step right changes them by -uy and ux.
        const double px = xa + 0.5 - ax;
        double across_at = py * ux - px * uy;
        double along_at = px * ux + py * uy;
        for (int x = xa; x <= xb; ++x, across_at -= uy, along_at += ux) {
            const double across = reach - std::fabs(across_at);
            const double along = std::min(along_at + reach_a, len - along_at + reach_b);
            if (across <= 0.0 || along <= 0.0) continue;
            const int coverage = static_cast<int>(std::min(across, 1.0) * std::min(along, 1.0) * 256.0 + 0.5);
            if (coverage > 0) plot(x, y, coverage);
        }
    }
}

// Calls segment(a, b, ext_a, ext_b) for each segment of the polyline through
// n points (closed: its last point repeats the first), with the lengthening
// its ends get for a pen of half width `half`.
template <class Segment>
void walk_polyline(const QPointF* p, int n, bool closed, double half, Segment&& segment) {
    if (n < 2) return;
    if (n == 2) {
        segment(p[0], p[1], half, half);
        return;
    }
    // A closed polyline's first and last segments meet at p[0] = p[n - 1].
    const double at_ends = closed ? corner_extension(p[n - 2], p[0], p[1], half) : half;
    double ext_in = at_ends;
    for (int j = 0; j + 1 < n; ++j) {
        const double ext_out = j + 2 < n ? corner_extension(p[j], p[j + 1], p[j + 2], half) : at_ends;
        segment(p[j], p[j + 1], ext_in, ext_out);
        ext_in = ext_out;
    }
}

// The pixels (device pixels, x right and y down) that a stroke of half width
// `half` along the points may cover: its caps and joins reach at most half
// the pen lengthened at a corner, then the ramp of the edge.
inline QRect stroke_bounds(const QPointF* p, int n, double half) {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (int k = 0; k < n; ++k) {
        x0 = std::min(x0, p[k].x()), x1 = std::max(x1, p[k].x());
        y0 = std::min(y0, p[k].y()), y1 = std::max(y1, p[k].y());
    }
    const double margin = 1.5 * half + 1.5;
    if (!(x1 - x0 < 1e6 && y1 - y0 < 1e6)) return {};  // nothing, or nothing a mask can hold
    const int left = static_cast<int>(std::floor(x0 - margin)), top = static_cast<int>(std::floor(y0 - margin));
    return QRect(left, top, static_cast<int>(std::ceil(x1 + margin)) - left,
                 static_cast<int>(std::ceil(y1 + margin)) - top);
}

// Adds the coverage of the polyline (points counted from the mask's pixel
// (0, 0)) to a mask of w by h pixels, 0..255 each (255 all). Where strokes
// overlap their coverage adds up as layers of paint do (a half over a half
// is three quarters), so a mask laid on once shows what laying each segment
// on by itself shows.
inline void cover_polyline(const QPointF* p, int n, bool closed, double half, uchar* cover, int w, int h) {
    const QRect clip(0, 0, w, h);
    const auto plot = [cover, w](int x, int y, int coverage) {
        uchar& kept = cover[y * w + x];
        kept = static_cast<uchar>(std::min(255, kept + ((255 - kept) * coverage + 128) / 256));
    };
    walk_polyline(p, n, closed, half, [&](QPointF a, QPointF b, double ext_a, double ext_b) {
        cover_segment(a, b, half, ext_a, ext_b, clip, plot);
    });
}

}  // namespace zorncad::canvas
