#pragma once
// Antialiased solid strokes of a few pixels, written straight into a
// premultiplied picture. At a drawing's fit view most entities are a few
// pixels across, and a general painter spends more on setting up each tiny
// stroke than on its pixels; here a stroke costs the pixels it covers.
//
// A stroke is the segment widened by half the pen on both sides and
// lengthened at each end: by half the pen at a free end, as a painter's
// square cap, and at a polyline's corner by as much as covers about what a
// bevel join covers there. A point is a pen-wide square. Coverage is measured
// at pixel centres, with a one-pixel ramp across every edge.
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
    // A lone segment, square-capped at both ends.
    void line(QPointF a, QPointF b) { segment(a, b, half_, half_); }
    void point(QPointF p) { line(p, p); }
    // The polyline through n points (closed: its last point repeats the first).
    void polyline(const QPointF* p, int n, bool closed);

private:
    // The segment lengthened by ext_a before a and ext_b after b (device pixels).
    void segment(QPointF a, QPointF b, double ext_a, double ext_b);
    // How far to lengthen the segments meeting at b, coming from a and going on to c.
    double corner_extension(QPointF a, QPointF b, QPointF c) const;

    uchar* bits_;
    qsizetype stride_;
    QPoint origin_;
    double dpr_;
    std::vector<QRect> clips_;  // in the image's own pixels
    QRgb colour_ = 0;           // premultiplied
    double half_ = 0.5;         // half the pen width, device pixels
};

}  // namespace zorncad::canvas
