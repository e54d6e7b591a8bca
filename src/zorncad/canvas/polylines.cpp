/*
 * Keeps the parallel lists in step: `along` has an entry per point, `closed` and `wraps_into` one
 * per start, and a polyline runs to the next start or, for the last, to the end of `points`.
 */
#include "zorncad/canvas/polylines.h"

namespace zorncad::canvas {

void Polylines::clear() {
    points.clear();
    starts.clear();
    closed.clear();
    along.clear();
    wraps_into.clear();
}

int Polylines::size_of(int k) const {
    const int end = k + 1 < count() ? starts[k + 1] : static_cast<int>(points.size());
    return end - starts[k];
}

void Polylines::begin(QPointF first, double distance) {
    starts.push_back(static_cast<int>(points.size()));
    closed.push_back(false);
    wraps_into.push_back(-1);
    add(first, distance);
}

void Polylines::drop_short_last() {
    if (count() == 0 || size_of(count() - 1) >= 2) return;
    // With starts {0, 5} and 6 points, the last polyline has one point: both lists shrink to 5.
    points.resize(static_cast<std::size_t>(starts.back()));
    along.resize(static_cast<std::size_t>(starts.back()));
    starts.pop_back();
    closed.pop_back();
    wraps_into.pop_back();
}

bool Polylines::wrapped_into(int k) const {
    // Only the last polyline of a path wraps, into the first of the same path.
    for (int m = k + 1; m < count(); ++m)
        if (wraps_into[m] == k) return true;
    return false;
}

}  // namespace zorncad::canvas
