/*
 * Compares two states of the painted drawing and carries pixels already painted over to another
 * view. A pan by whole device pixels yields a shift that can be applied to the image in place; a
 * zoom or a fractional move can be met by drawing the old picture, transformed, into a new image.
 * The states are only read, and nothing is remembered between calls.
 */
#include "zorncad/canvas/layer_state.h"

#include <QPainter>
#include <cmath>
#include <cstring>
#include <algorithm>

namespace zorncad::canvas {
namespace {

// How far from a whole number a shift may be and still count as one, pixels.
constexpr double WHOLE_PIXEL_SLACK = 1e-6;

// The negated comparison refuses NaN as well, and the 1e9 bound keeps the cast within int.
std::optional<int> whole(double v) {
    const double r = std::nearbyint(v);
    if (!(std::fabs(v - r) <= WHOLE_PIXEL_SLACK) || std::fabs(r) > 1e9) return std::nullopt;
    return static_cast<int>(r);
}

}  // namespace

bool same_drawing(const LayerState& a, const LayerState& b) {
    return a.frame == b.frame && a.index_build == b.index_build && a.layers == b.layers &&
           a.cut_colours == b.cut_colours && a.colours == b.colours;
}

QImage moved_picture(const QImage& picture, const LayerState& painted, const LayerState& wanted) {
    if (painted.frame == wanted.frame && painted.ox == wanted.ox && painted.oy == wanted.oy) return picture;
    // frame: scale, width, height, pixel ratio
    const double zoom = wanted.frame[0] / painted.frame[0], dpr = wanted.frame[3];
    QImage moved((QSizeF(wanted.frame[1], wanted.frame[2]) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    moved.setDevicePixelRatio(dpr);
    moved.fill(Qt::transparent);
    QPainter qp(&moved);
    qp.setRenderHint(QPainter::SmoothPixmapTransform, zoom != 1.0);
    // A world point at pixel p of the picture lies at pixel (p - origin) * zoom + new origin.
    qp.setTransform(QTransform(zoom, 0, 0, zoom, wanted.ox - painted.ox * zoom, wanted.oy - painted.oy * zoom));
    qp.drawImage(QPointF(0, 0), picture);
    return moved;
}

// An origin going from 10 to 12.5 gives 5 at dpr 2, but 2.5 at dpr 1, which is refused; both axes
// must come out whole.
std::optional<QPoint> whole_pixel_shift(const LayerState& a, const LayerState& b, double dpr) {
    const std::optional<int> dx = whole((b.ox - a.ox) * dpr);
    const std::optional<int> dy = whole((b.oy - a.oy) * dpr);
    if (!dx || !dy) return std::nullopt;
    return QPoint(*dx, *dy);
}

std::optional<std::vector<std::size_t>> selection_changes(const LayerState& a, const LayerState& b,
                                                          std::size_t limit) {
    std::vector<std::size_t> changed;
    // States sharing one list, or both without one, cannot differ, so the scan is skipped.
    if (a.sel == b.sel) return changed;
    static const std::vector<bool> none;
    const std::vector<bool>& in_a = a.sel ? *a.sel : none;
    const std::vector<bool>& in_b = b.sel ? *b.sel : none;
    for (std::size_t i = 0; i < std::max(in_a.size(), in_b.size()); ++i) {
        const bool was = i < in_a.size() && in_a[i], is = i < in_b.size() && in_b[i];
        if (was == is) continue;
        // Reached only at one change beyond the limit, so exactly `limit` changes are still
        // returned.
        if (changed.size() == limit) return std::nullopt;
        changed.push_back(i);
    }
    return changed;
}

void shift_image(QImage& image, QPoint shift) {
    const int w = image.width(), h = image.height();
    const int dx = shift.x(), dy = shift.y();
    // No pixel would stay inside the picture, and the row length or row count below would be zero
    // or negative.
    if (std::abs(dx) >= w || std::abs(dy) >= h) return;
    const int bytes = image.depth() / 8;
    const qsizetype row_bytes = static_cast<qsizetype>(w - std::abs(dx)) * bytes;
    uchar* bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    // Rows move down when dy > 0: copy from the bottom up so no source row is overwritten first.
    for (int k = 0; k < h - std::abs(dy); ++k) {
        const int y = dy > 0 ? h - 1 - k : k;
        const uchar* src = bits + (y - dy) * bpl + static_cast<qsizetype>(std::max(-dx, 0)) * bytes;
        uchar* dst = bits + y * bpl + static_cast<qsizetype>(std::max(dx, 0)) * bytes;
        // With dx 3 and width 10, columns 0 to 6 land on 3 to 9. At dy 0 both ranges lie in one
        // row and may overlap, which memcpy does not allow.
        std::memmove(dst, src, static_cast<std::size_t>(row_bytes));
    }
}

}  // namespace zorncad::canvas
