/*
 * Turns polygons into outlines with boxes, and paints them with the discs into an image that is
 * reused while its key of view, size and marker version stays the same. Painting first sorts the
 * markers by sight and size, gathering outlines in world coordinates and ring centres in pixels.
 * It then draws the outlines through the world transform and stamps the rings on top in the
 * painter's own coordinates.
 */
#include "zorncad/canvas/marker_layer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace zorncad::canvas {
namespace {

const QColor MARKER_FILL{255, 40, 40, 150};
const QColor MARKER_EDGE{0xff, 0x28, 0x28};
constexpr double RING_RADIUS_PX = 16.0;
// Rings whose centres fall in one cell of this many pixels look like one ring,
// so each cell gets one: a check of 100,000 findings draws a few thousand.
constexpr double RING_CELL_PX = 6.0;
// A marker smaller than this on screen is shown by its ring alone.
constexpr double OUTLINE_MIN_PX = 1.0;

// One ring, painted once and stamped at every centre: a stamp costs a small
// fraction of an antialiased ellipse.
QImage ring_stamp(qreal dpr) {
    // Room for the 2 pixel pen, which reaches 17 from the centre, and its soft edge: the side is
    // 36, so the centre lies at 18.
    const double side = 2 * RING_RADIUS_PX + 4;
    QImage stamp((QSizeF(side, side) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    stamp.setDevicePixelRatio(dpr);
    stamp.fill(Qt::transparent);
    QPainter qp(&stamp);
    qp.setRenderHint(QPainter::Antialiasing, true);
    qp.setPen(QPen(MARKER_EDGE, 2));
    qp.setBrush(Qt::NoBrush);
    qp.drawEllipse(QPointF(side / 2, side / 2), RING_RADIUS_PX, RING_RADIUS_PX);
    return stamp;
}

bool overlaps(const base::Box& a, const base::Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

}  // namespace

// Outlines and boxes are appended in step because painting pairs them by index. Only exterior
// rings are taken, so holes are not drawn, and the discs stay empty.
MarkerShapes marker_shapes(const std::vector<geos::Geometry>& polygons) {
    MarkerShapes shapes;
    shapes.outlines.reserve(polygons.size());
    shapes.bounds.reserve(polygons.size());
    for (const geos::Geometry& g : polygons) {
        QPolygonF outline;
        for (const base::Pt& p : g.exterior().coords()) outline.append(QPointF(p.x, p.y));
        shapes.outlines.push_back(std::move(outline));
        shapes.bounds.push_back(g.bounds());
    }
    return shapes;
}

void MarkerLayer::set(MarkerShapes shapes) {
    shapes_ = std::move(shapes);
    // Makes the kept image's key stale, so the next image() call repaints; clearing goes the same
    // way.
    ++version_;
}

void MarkerLayer::clear() { set(MarkerShapes{}); }

const QImage& MarkerLayer::image(const QTransform& world_to_screen, const base::Box& visible, QSize size,
                                 qreal dpr) {
    std::vector<double> key{world_to_screen.m11(), world_to_screen.m22(), world_to_screen.dx(),
                            world_to_screen.dy(),  double(size.width()),  double(size.height()),
                            dpr,                   double(version_)};
    // `visible` is not in the key: a change of it alone returns the kept image, so it has to
    // follow from the transform and size.
    if (key == image_key_ && !image_.isNull()) return image_;
    image_ = QImage((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(dpr);
    image_.fill(Qt::transparent);
    QPainter qp(&image_);
    qp.setRenderHint(QPainter::Antialiasing, true);
    paint(qp, world_to_screen, visible);
    image_key_ = std::move(key);
    return image_;
}

void MarkerLayer::paint(QPainter& qp, const QTransform& world_to_screen, const base::Box& visible) const {
    const double scale = std::abs(world_to_screen.m11());
    QPainterPath outlines;
    std::vector<QPointF> rings;
    std::unordered_set<std::uint64_t> ring_cells;
    // Whether a marker of box b is in sight (ring included), and its ring once per cell.
    const auto in_sight = [&](const base::Box& b) {
        if (b.empty()) return false;
        // The ring's radius is fixed in pixels, so its reach in world units shrinks with zoom:
        // 0.16 at a scale of 100.
        const base::Box reach{b.x0 - RING_RADIUS_PX / scale, b.y0 - RING_RADIUS_PX / scale,
                              b.x1 + RING_RADIUS_PX / scale, b.y1 + RING_RADIUS_PX / scale};
        if (!overlaps(reach, visible)) return false;
        const QPointF centre = world_to_screen.map(QPointF((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2));
        // Floor, unlike truncation, keeps the cells on both sides of zero apart: -3 falls in cell
        // -1 and 3 in cell 0.
        const auto row = static_cast<std::int32_t>(std::floor(centre.y() / RING_CELL_PX));
        const auto column = static_cast<std::int32_t>(std::floor(centre.x() / RING_CELL_PX));
        // Going through uint32 stops a negative column from sign-extending over the row's half of
        // the key.
        const std::uint64_t cell = (std::uint64_t(std::uint32_t(row)) << 32) | std::uint32_t(column);
        if (ring_cells.insert(cell).second) rings.push_back(centre);
        // The longer side decides: at a scale of 100, a box 0.005 across is half a pixel and keeps
        // only its ring, while one 0.02 across is outlined too.
        return std::max(b.x1 - b.x0, b.y1 - b.y0) * scale >= OUTLINE_MIN_PX;
    };
    for (std::size_t i = 0; i < shapes_.outlines.size(); ++i)
        if (in_sight(shapes_.bounds[i])) outlines.addPolygon(shapes_.outlines[i]);
    for (const MarkerDisc& d : shapes_.discs) {
        const base::Box b{d.centre.x - d.radius, d.centre.y - d.radius, d.centre.x + d.radius, d.centre.y + d.radius};
        if (in_sight(b)) outlines.addEllipse(QPointF(d.centre.x, d.centre.y), d.radius, d.radius);
    }
    qp.save();
    qp.setTransform(world_to_screen);
    QPen edge(MARKER_EDGE, 2.0);
    // Keeps the edge 2 pixels wide at any zoom, although the path is stroked under the world
    // transform.
    edge.setCosmetic(true);
    qp.fillPath(outlines, MARKER_FILL);
    qp.strokePath(outlines, edge);
    qp.restore();
    const QImage stamp = ring_stamp(qp.device()->devicePixelRatioF());
    // Half the stamp's side, so it must change together with the margin in ring_stamp or the rings
    // sit off centre.
    const QPointF half(RING_RADIUS_PX + 2, RING_RADIUS_PX + 2);
    for (const QPointF& c : rings) qp.drawImage(c - half, stamp);
}

}  // namespace zorncad::canvas
