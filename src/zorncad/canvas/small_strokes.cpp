#include "zorncad/canvas/small_strokes.h"

#include <QPen>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zorncad/canvas/stroke_coverage.h"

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

// `colour` (premultiplied) laid over the pixel `under` with coverage 0..256.
// Without coverage it leaves the pixel as it was, and with all of it an
// opaque colour replaces the pixel: no case needs a branch of its own.
inline quint32 blended(quint32 under, quint32 colour, quint32 coverage) {
    const quint32 src = ((((colour & 0x00ff00ffu) * coverage) >> 8) & 0x00ff00ffu) |
                        ((((colour >> 8) & 0x00ff00ffu) * coverage) & 0xff00ff00u);
    return src + byte_mul(under, 255 - (src >> 24));
}

#if defined(__SSE2__)
// blended() on two pixels at once, their channels widened to 16 bits each,
// with each channel's coverage beside it.
inline __m128i blended_pair(__m128i under, __m128i colour, __m128i coverage) {
    const __m128i src = _mm_srli_epi16(_mm_mullo_epi16(colour, coverage), 8);
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xff), 0xff);
    const __m128i t = _mm_mullo_epi16(under, _mm_sub_epi16(_mm_set1_epi16(255), alpha));
    const __m128i under_left =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
    return _mm_add_epi16(src, under_left);
}
#endif

// Kept coverage (0..255, 255 all of the pixel) laid on `n` pixels in
// `colour`. The blend leaves a pixel without coverage as it was and writes
// an opaque colour over one wholly covered, so every pixel takes it: a
// branch for those, which small strokes mix with the others at random,
// costs more than it saves. Four pixels are blended at a time where the
// processor can, with the same arithmetic.
inline void lay_coverage(quint32* to, const uchar* from, int n, quint32 colour) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wide_colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
    for (; x + 4 <= n; x += 4) {
        int four = 0;
        std::memcpy(&four, from + x, sizeof four);
        __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero);
        c = _mm_sub_epi16(c, _mm_cmpeq_epi16(c, _mm_set1_epi16(255)));  // 255 covers all: 256
        const __m128i by_pixel = _mm_unpacklo_epi16(c, c);
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
        const __m128i low = blended_pair(_mm_unpacklo_epi8(under, zero), wide_colour, _mm_unpacklo_epi32(by_pixel, by_pixel));
        const __m128i high = blended_pair(_mm_unpackhi_epi8(under, zero), wide_colour, _mm_unpackhi_epi32(by_pixel, by_pixel));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < n; ++x) {
        const quint32 c = from[x];
        to[x] = blended(to[x], colour, c + (c == 255));
    }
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

void SmallStrokes::polyline(const QPointF* p, int n, bool closed) {
    if (n < 2) return;
    device_.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) device_[k] = QPointF(p[k].x() * dpr_, p[k].y() * dpr_) - QPointF(origin_);
    const QRect bounds = stroke_bounds(device_.data(), n, half_);
    if (!bounds.isEmpty() && bounds.width() <= MASK_SIDE && bounds.height() <= MASK_SIDE) {
        // Covered once where segments meet, as kept coverage is (see cover_polyline).
        mask_.assign(std::size_t(bounds.width()) * std::size_t(bounds.height()), 0);
        for (QPointF& q : device_) q -= QPointF(bounds.topLeft());
        cover_polyline(device_.data(), n, closed, half_, mask_.data(), bounds.width(), bounds.height());
        mask(mask_.data(), bounds.width(), bounds.height(), bounds.width(), bounds.topLeft() + origin_);
        return;
    }
    // The lengthening depends on the angles alone: found in pixels of the
    // whole picture, in device pixels for the pen.
    walk_polyline(p, n, closed, half_,
                  [this](QPointF a, QPointF b, double ext_a, double ext_b) { segment(a, b, ext_a, ext_b); });
}

void SmallStrokes::segment(QPointF a, QPointF b, double ext_a, double ext_b) {
    const QPointF at = QPointF(a.x() * dpr_, a.y() * dpr_) - QPointF(origin_);
    const QPointF to = QPointF(b.x() * dpr_, b.y() * dpr_) - QPointF(origin_);
    for (const QRect& clip : clips_)
        cover_segment(at, to, half_, ext_a, ext_b, clip, [this](int x, int y, int coverage) {
            quint32* p = reinterpret_cast<quint32*>(bits_ + y * stride_) + x;
            *p = blended(*p, colour_, static_cast<quint32>(coverage));
        });
}

void SmallStrokes::mask(const uchar* cover, int w, int h, int stride, QPoint at) {
    const QRect placed = QRect(at - origin_, QSize(w, h));
    for (const QRect& clip : clips_) {
        const QRect part = placed & clip;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const uchar* from = cover + (y - placed.top()) * stride - placed.left();
            auto* row = reinterpret_cast<quint32*>(bits_ + y * stride_);
            lay_coverage(row + part.left(), from + part.left(), part.width(), colour_);
        }
    }
}

void SmallStrokes::band_mask(const uchar* rows, int count, QPoint at) {
    const QPoint placed = at - origin_;
    for (int r = 0; r < count; ++r) {
        const int skip = rows[0], covered = rows[1];
        const uchar* from = rows + 2;
        auto* to = reinterpret_cast<quint32*>(bits_ + (placed.y() + r) * stride_) + placed.x() + skip;
        lay_coverage(to, from, covered, colour_);
        rows = from + covered;
    }
}

}  // namespace zorncad::canvas
