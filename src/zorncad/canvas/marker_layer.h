#pragma once
// The Cut Check's markers over the drawing: each finding's polygons filled and
// outlined, and a ring round each so that a finding too small to see at the
// current zoom is still found. A check can list tens of thousands of findings,
// and the cursor repaints the canvas on every move, so the markers are painted
// once per view into an image kept until the view or the markers change.
#include <QImage>
#include <QPolygonF>
#include <QTransform>
#include <cstdint>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"

namespace zorncad::canvas {

// A marker round a point, drawn as a circle: a finding where two outlines
// meet is a few such points, and their discs as polygons would take hundreds
// of megabytes in a big check.
struct MarkerDisc {
    base::Pt centre;
    double radius = 0.0;
};

// The markers' outlines in world coordinates and their boxes, one of each per
// polygon, and the discs. Made wherever the polygons are found (a check's
// worker), they are taken over by the canvas as they are: turning the
// hundreds of thousands of a big check into outlines would hold the window's
// thread.
struct MarkerShapes {
    std::vector<QPolygonF> outlines;
    std::vector<base::Box> bounds;
    std::vector<MarkerDisc> discs;
};
MarkerShapes marker_shapes(const std::vector<geos::Geometry>& polygons);

class MarkerLayer {
public:
    void set(MarkerShapes shapes);
    void clear();
    bool empty() const { return shapes_.outlines.empty() && shapes_.discs.empty(); }
    const std::vector<QPolygonF>& outlines() const { return shapes_.outlines; }

    // The markers over a view of `size` pixels at `dpr`, seen through
    // `world_to_screen`; `visible` is the world box the view shows.
    const QImage& image(const QTransform& world_to_screen, const base::Box& visible, QSize size, qreal dpr);

private:
    void paint(QPainter& qp, const QTransform& world_to_screen, const base::Box& visible) const;

    MarkerShapes shapes_;
    std::uint64_t version_ = 0;  // counts changes of the markers
    QImage image_;
    std::vector<double> image_key_;  // view, size and version the image was painted for
};

}  // namespace zorncad::canvas
