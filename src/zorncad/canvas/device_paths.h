#pragma once
// World paths (inches, Y up) turned into polylines in the canvas's pixels:
// arcs flattened to a fraction of a pixel, and everything clipped to a box
// around the visible area. The work for any path is bounded by what of it can
// be seen, however large or far from the origin it is, so strokes never hand
// the painter coordinates or dash runs millions of pixels long.
#include <QPointF>
#include <QRectF>
#include <span>
#include <vector>

#include "zorncad/canvas/polylines.h"
#include "geom/core/segments.h"

namespace zorncad::canvas {

// The view's map from world to widget pixels: (ox + x·scale, oy − y·scale).
struct ViewMap {
    double scale = 1.0;
    double ox = 0.0;
    double oy = 0.0;
    QPointF operator()(geom::Pt p) const { return {ox + p.x * scale, oy - p.y * scale}; }
};

class DeviceFlattener {
public:
    // `keep`: the pixel box outside which nothing is kept; `tol`: the largest
    // distance, in pixels, between an arc and its chords.
    DeviceFlattener(const ViewMap& view, const QRectF& keep, double tol);

    // Appends the kept pieces of `path` to `out` (each of two points or more);
    // a path cut by the box gives one polyline per visible run, each with its
    // distance along the path. Non-finite geometry gives nothing.
    void add(const geom::Path& path, Polylines& out);
    // The same for a polyline's path, read from its vertices and bulges
    // (bulges[i] on the span leaving vertex i) without building segments:
    // an arc whose bulge bends it less than tol from its chord is the chord.
    void add_polyline(std::span<const geom::Pt> pts, std::span<const double> bulges, bool closed, Polylines& out);
    // The same for a lone segment.
    void add_line(geom::Pt a, geom::Pt b, Polylines& out);
    // True when the pixel point lies in the keep box.
    bool keeps(QPointF p) const;

private:
    // An arc's circle in pixels.
    struct ArcFrame {
        QPointF c;
        double r;
        QPointF at(double t) const;
    };
    void begin_path(geom::Pt first);
    void end_path(bool closed, geom::Pt first, int runs_before, Polylines& out);
    // From the path's current point to `to` (world).
    void line_to(geom::Pt to, Polylines& out);
    // The segment a..b (world), halved at its world midpoint while it is too
    // long for its clipped ends to keep their precision in pixels.
    void segment(geom::Pt a, geom::Pt b, int depth, Polylines& out);
    // The segment p..q in pixels, clipped to the keep box; it stands for
    // `length` pixels of the path (an arc piece's own length, not its chord's).
    void line(QPointF p, QPointF q, double length, Polylines& out);
    void arc(const geom::ArcSeg& a, Polylines& out);
    // The arc piece between angles t0 and t1 (at most a quarter turn apart)
    // with its pixel end points, halved until it is flat or out of the box.
    void arc_piece(const ArcFrame& frame, double t0, double t1, QPointF p0, QPointF p1, int depth, Polylines& out);
    // Something of the path was cut away: the polyline being built ends.
    void cut(Polylines& out);

    ViewMap view_;
    QRectF keep_;
    double tol_;
    geom::Pt cur_w_;        // where the path stands (world)
    QPointF cur_;           // the same in pixels
    double along_ = 0.0;    // how far along the path cur_ lies, pixels
    bool open_ = false;     // a polyline is being built and ends at cur_
    bool clipped_ = false;  // something of the current path was cut away
};

}  // namespace zorncad::canvas
