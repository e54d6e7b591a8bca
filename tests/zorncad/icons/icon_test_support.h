/*
 * Gives the icon tests a shared list of drawn keys and a shared way to turn icons and drawing
 * functions into images. picture() reads a finished icon, while paint_on_grid() runs a drawing
 * function directly on a 24 unit grid at a chosen scale. Both return the same image format, so
 * their results can be compared with each other or passed to at_grid() and inked_pixels().
 */
#pragma once

#include "zorncad/icons/icons.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

#include <functional>

namespace zorncad::icons::testing {

// Every key that has a drawing, in the order the dispatch tests them.
inline const QStringList DRAWN_KEYS{
    "line",        "polyline",   "rect",         "circle",      "arc",      "ellipse",   "polygon",  "star",
    "slot",        "text",       "move",         "copy",        "rotate",   "scale",     "mirror",   "offset",
    "trim",        "extend",     "fillet",       "explode",     "join",     "array",     "polar",    "union",
    "subtract",    "intersect",  "bridge",       "autobridge",  "trace",    "measure",   "check",    "send",
    "new",         "open",       "save",         "import",      "export",   "undo",      "redo",     "zoomext",
    "delete",      "align",      "weld",         "layers",      "wizard",   "notch",     "cut_auto", "cut_inside",
    "cut_outside", "cut_online", "dims",         "dimension",   "chamfer",  "break",     "gear",     "sprocket",
    "flange",      "box",        "perforate",    "info",        "underlay", "library",   "libsave",  "backer",
    "rivets",      "textpath",   "smooth",       "spline",      "refscale", "alignedge", "sign",     "sequence",
    "punch",       "kerf",       "print",        "mailbox",     "clipart",  "trophy",    "quote",    "tile",
    "hole",        "drill",      "drillconvert", "drilllist",   "washer",   "monogram",  "dots",     "layered",
    "clock",       "firering",   "bracket",      "flatpattern", "jobsheet", "catalog",
};

// The fixed format lets pictures from different sources be compared with == and makes pixel()
// return colours not multiplied by alpha. QIcon may return less than the size asked for, so a
// caller that depends on the size must check it.
inline QImage picture(const QIcon& icon, int size) {
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Paints on a transparent pixmap of 24 * scale pixels, the painter set up as the factory does.
inline QImage paint_on_grid(int scale, const std::function<void(QPainter&)>& paint) {
    QPixmap pixmap(24 * scale, 24 * scale);
    // A new pixmap holds undefined pixels, so without this fill the ink counts and comparisons
    // would be meaningless.
    pixmap.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is read below.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        paint(painter);
    }
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The pixel that covers the grid point (x, y), at `scale` pixels per grid unit.
inline QColor at_grid(const QImage& image, double x, double y, int scale) {
    // Truncation picks the pixel: (8.5, 12) at scale 2 reads (17, 24). Coordinates must stay below
    // 24, since 24 itself falls outside the image.
    return image.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
}

inline int inked_pixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Any alpha above zero counts, so soft stroke edges are included at full weight.
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return count;
}

}  // namespace zorncad::icons::testing
