#pragma once
// The strokes one opaque pen has laid down since it was last taken up. A
// stroke drawn again with the same opaque pen over itself changes no pixel
// but the faint edge of its antialiasing, so a drawing that stacks thousands
// of identical lines costs one stroke instead of thousands.
#include <QPen>
#include <QPointF>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "zorncad/canvas/polylines.h"

namespace zorncad::canvas {

class RepeatedStrokes {
public:
    // True when `lines` was stroked with `pen` since the pen last changed (a
    // translucent pen never repeats: each stroke deepens its colour);
    // otherwise notes it as stroked.
    bool repeats(const QPen& pen, const Polylines& lines);

private:
    struct Kept {
        std::size_t first_point, points, first_start, starts;
    };
    bool same(const Kept& kept, const Polylines& lines) const;

    QPen pen_{Qt::NoPen};
    std::unordered_multimap<std::uint64_t, Kept> kept_;  // by the hash of the lines
    std::vector<QPointF> points_;
    std::vector<int> starts_;   // of the lines kept, counted from their first point
    std::vector<bool> closed_;  // by the entries of starts_
    std::vector<int> wraps_into_;
};

}  // namespace zorncad::canvas
