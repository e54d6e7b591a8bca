#pragma once
// What the canvas's kept drawing layer shows, and the cheap ways to bring it
// up to date: shifting the picture for a pan, or finding which entities
// changed their look.
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QRgb>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geom/core/points.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::canvas {
class CutSideTable;
}

namespace zorncad::canvas {

// Everything the drawing layer depends on besides the entity objects, which
// never change in place.
struct LayerState {
    std::vector<double> frame;  // scale, width, height, pixel ratio
    double ox = 0.0;            // view origin
    double oy = 0.0;
    // The entity list: which build of the spatial index, and how many of its
    // changes since that build.
    std::uint64_t index_build = 0;
    std::size_t index_changes = 0;
    std::string layers;                        // colour, visibility and export of every layer
    bool cut_colours = false;                  // cut colours shown
    std::shared_ptr<const CutSideTable> sides;  // the cut-side table painted with
    std::vector<QRgb> colours;                 // the cut-side colours
    // Whether each document position is selected, shared with the canvas: a
    // new list at every change of the selection or the drawing.
    std::shared_ptr<const std::vector<bool>> sel;
    geom::EntityPtr hover;
    friend bool operator==(const LayerState&, const LayerState&) = default;
};

// What a whole repaint of the drawing layer reads of the view, held by
// value: a worker may paint it while the window's thread moves the view.
struct LayerFrame {
    geom::Box vis;  // the visible world box
    double dpr = 1.0;
    double scale = 1.0, ox = 0.0, oy = 0.0;
    QRectF keep;  // the pixel box outside which no stroke is kept
};

// True when the two differ at most in origin, selection, hover, entities
// changed since the index was built, and cut sides.
bool same_drawing(const LayerState& a, const LayerState& b);

// The picture of the view of `painted` as it shows at the view of `wanted`,
// zoomed and moved, while the picture of that view is painted: transparent
// where it shows nothing. The picture itself when the views are the same.
QImage moved_picture(const QImage& picture, const LayerState& painted, const LayerState& wanted);

// The move, in whole device pixels, of a pan from `a` to `b` at `dpr` device
// pixels per pixel; nothing when the origin moved by a fraction of a pixel.
std::optional<QPoint> whole_pixel_shift(const LayerState& a, const LayerState& b, double dpr);

// The document positions selected in one of the two states but not in the
// other, ascending; nothing when there are more than `limit`. Positions keep
// their meaning while the spatial index is not built anew (see same_drawing).
std::optional<std::vector<std::size_t>> selection_changes(const LayerState& a, const LayerState& b,
                                                          std::size_t limit);

// Moves the picture's pixels by `shift` (device pixels); the pixels it
// uncovers keep what they held.
void shift_image(QImage& image, QPoint shift);

}  // namespace zorncad::canvas
