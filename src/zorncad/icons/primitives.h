#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// The vocabulary of every icon drawing. All coordinates, widths, radii and font pixel sizes
// are units of the 24 x 24 design grid (origin top-left, y down); the factory scales the
// painter so the grid fills the pixmap. Nothing is saved or restored: a pen, brush or font
// set here stays on the painter until the next change.
namespace zorncad::icons {

inline const QColor FG{"#d7dce5"};    // strokes and lettering
inline const QColor ACC{"#ff7a1a"};   // dots, arrows, highlights
inline const QColor BLUE{"#3fa9ff"};  // second accent

// The primitives below are the icons' own drawing words, used by the recipes only.
namespace detail {

// Solid pen with round caps and joins; also clears the brush, so shapes after it are outlines.
void pen(QPainter& p, const QColor& c = FG, double w = 1.6);

// Filled disc of radius 1.8 without outline. Leaves no pen and no brush behind.
void dot(QPainter& p, double x, double y, const QColor& c = ACC);

// Line through `pts` in order; `close` adds the edge back to the first point (and fills with
// the current brush, if any).
void poly(QPainter& p, const QList<QPointF>& pts, bool close = false);

// Shaft from (x0, y0) to the tip (x1, y1) and two open barbs 4 units long, in its own pen
// of width 1.6. Coincident ends point the barbs along +x.
void arrow(QPainter& p, double x0, double y0, double x1, double y1, const QColor& c = ACC);

// `s` in bold (or not) "Segoe UI" at pixel size `size`, centred both ways in `rect`.
void caption(QPainter& p, const QString& s, int size = 11, const QColor& c = FG, bool bold = true,
             const QRectF& rect = QRectF(0, 0, 24, 24));

}  // namespace detail

}  // namespace zorncad::icons
