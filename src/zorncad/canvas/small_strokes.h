#pragma once
// Antialiased solid strokes of a few pixels, written straight into a
// premultiplied picture. At a drawing's fit view most entities are a few
// pixels across, and a general painter spends more on setting up each tiny
// stroke than on its pixels; here a stroke costs the pixels it covers (see
// stroke_coverage.h for what a stroke covers). A point is a pen-wide square.
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <vector>

class QPen;

namespace zorncad::canvas {

class SmallStrokes {
public:
    // Strokes land in `image`, whose pixel (0, 0) is device pixel `origin` of
    // the whole picture, and only within `clips` (device pixels of the whole
    // picture, not overlapping). Points are given in pixels of the whole
    // picture, `dpr` device pixels each.
    SmallStrokes(QImage& image, QPoint origin, double dpr, std::vector<QRect> clips);

    // A solid pen: its colour and width (pixels; 0 counts as 1).
    void set_pen(const QPen& pen);
    // Only the colour, premultiplied, keeping the width.
    void set_colour(QRgb premultiplied) { colour_ = premultiplied; }
    // A lone segment, square-capped at both ends.
    void line(QPointF a, QPointF b) { segment(a, b, half_, half_); }
    void point(QPointF p) { line(p, p); }
    // The polyline through n points (closed: its last point repeats the first).
    void polyline(const QPointF* p, int n, bool closed);
    // Coverage kept in a mask (0..255 per pixel, 255 all; `stride` bytes a
    // row) whose pixel (0, 0) is device pixel `at` of the whole picture,
    // laid on in the pen's colour.
    void mask(const uchar* cover, int w, int h, int stride, QPoint at);
    // A mask that BandMasks recorded for this painter's clip, laid on in the
    // pen's colour (see BandMasks::Mask for `rows` from device pixel `at`).
    void band_mask(const uchar* rows, int count, QPoint at);
    // Polylines up to this size (device pixels) are covered in a mask first,
    // as kept coverage is made; the larger ones segment by segment, without
    // a mask that is mostly empty.
    static constexpr int MASK_SIDE = 24;

private:
    // The segment a..b (pixels of the whole picture) lengthened by ext_a
    // before a and ext_b after b (device pixels).
    void segment(QPointF a, QPointF b, double ext_a, double ext_b);

    std::vector<QPointF> device_;
    std::vector<uchar> mask_;
    uchar* bits_;
    qsizetype stride_;
    QPoint origin_;
    double dpr_;
    std::vector<QRect> clips_;  // in the image's own pixels
    QRgb colour_ = 0;           // premultiplied
    double half_ = 0.5;         // half the pen width, device pixels
};

}  // namespace zorncad::canvas
