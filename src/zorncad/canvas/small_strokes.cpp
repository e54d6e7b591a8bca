#include "zorncad/canvas/small_strokes.h"

#include <QPen>
#include <algorithm>
#include <cmath>

namespace zorncad::canvas {
namespace {

// x · a / 255 on each of the four 8-bit channels, rounded.
inline quint32 byte_mul(quint32 x, quint32 a) {
    quint32 t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

// Lays `colour` (premultiplied) over the pixel with coverage 0..256.
inline void blend(quint32* p, quint32 colour, int coverage) {
    if (coverage >= 256 && qAlpha(colour) == 255) {
        *p = colour;
        return;
    }
    const quint32 k = static_cast<quint32>(coverage);
    const quint32 src =
        ((((colour & 0x00ff00ffu) * k) >> 8) & 0x00ff00ffu) | ((((colour >> 8) & 0x00ff00ffu) * k) & 0xff00ff00u);
    *p = src + byte_mul(*p, 255 - (src >> 24));
}

}  // namespace

SmallStrokes::SmallStrokes(QImage& image, QPoint origin, double dpr, std::vector<QRect> clips)
    : bits_(image.bits()), stride_(image.bytesPerLine()), origin_(origin), dpr_(dpr) {
    const QRect bounds(0, 0, image.width(), image.height());
    for (QRect r : clips) {
        r = r.translated(-origin) & bounds;
        if (!r.isEmpty()) clips_.push_back(r);
    }
}

void SmallStrokes::set_pen(const QPen& pen) {
    colour_ = qPremultiply(pen.color().rgba());
    const double w = pen.widthF() > 0 ? pen.widthF() : 1.0;
    half_ = w * dpr_ / 2;
}

double SmallStrokes::corner_extension(QPointF a, QPointF b, QPointF c) const {
    const QPointF u = b - a, v = c - b;
    const double lu = std::sqrt(QPointF::dotProduct(u, u)), lv = std::sqrt(QPointF::dotProduct(v, v));
    if (lu < 1e-12 || lv < 1e-12) return half_;
    // tan(turn / 4) from the cosine of the turn.
    const double cos_turn = std::clamp(QPointF::dotProduct(u, v) / (lu * lv), -1.0, 1.0);
    const double cos_half = std::sqrt((1 + cos_turn) / 2);
    return half_ * std::sqrt((1 - cos_half) / (1 + cos_half));
}

void SmallStrokes::polyline(const QPointF* p, int n, bool closed) {
    if (n < 2) return;
    if (n == 2) {
        line(p[0], p[1]);
        return;
    }
    // A closed polyline's first and last segments meet at p[0] = p[n - 1].
    const double at_ends = closed ? corner_extension(p[n - 2], p[0], p[1]) : half_;
    double ext_in = at_ends;
    for (int j = 0; j + 1 < n; ++j) {
        const double ext_out = j + 2 < n ? corner_extension(p[j], p[j + 1], p[j + 2]) : at_ends;
        segment(p[j], p[j + 1], ext_in, ext_out);
        ext_in = ext_out;
    }
}

void SmallStrokes::segment(QPointF a, QPointF b, double ext_a, double ext_b) {
    const double ax = a.x() * dpr_ - origin_.x(), ay = a.y() * dpr_ - origin_.y();
    const double bx = b.x() * dpr_ - origin_.x(), by = b.y() * dpr_ - origin_.y();
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return;
    const double dx = bx - ax, dy = by - ay;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double ux = len > 1e-12 ? dx / len : 1.0, uy = len > 1e-12 ? dy / len : 0.0;
    const double inv_uy = std::fabs(uy) > 1e-9 ? 1.0 / uy : 0.0;
    // Pixels whose centre lies within half a pixel of the stroke's outline.
    const double reach = half_ + 0.5;
    const double reach_a = ext_a + 0.5, reach_b = ext_b + 0.5;
    const double left = std::min(ax, bx) - reach, right = std::max(ax, bx) + reach;
    const double top = std::min(ay, by) - reach, bottom = std::max(ay, by) + reach;
    for (const QRect& clip : clips_) {
        if (right < clip.left() || left > clip.right() + 1 || bottom < clip.top() || top > clip.bottom() + 1) continue;
        const int x0 = std::max(clip.left(), static_cast<int>(std::floor(left)));
        const int x1 = std::min(clip.right(), static_cast<int>(std::floor(right)));
        const int y0 = std::max(clip.top(), static_cast<int>(std::floor(top)));
        const int y1 = std::min(clip.bottom(), static_cast<int>(std::floor(bottom)));
        for (int y = y0; y <= y1; ++y) {
            const double py = y + 0.5 - ay;
            // The pixels of this row whose centre lies within `reach` across the stroke.
            int xa = x0, xb = x1;
            if (std::fabs(uy) > 1e-9) {
                const double u = (py * ux - reach) * inv_uy, v = (py * ux + reach) * inv_uy;
                xa = std::max(xa, static_cast<int>(std::floor(ax + std::min(u, v) - 0.5)));
                xb = std::min(xb, static_cast<int>(std::ceil(ax + std::max(u, v) - 0.5)));
            }
            auto* row = reinterpret_cast<quint32*>(bits_ + y * stride_);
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
                if (coverage > 0) blend(row + x, colour_, coverage);
            }
        }
    }
}

}  // namespace zorncad::canvas
