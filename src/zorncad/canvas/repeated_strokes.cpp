/*
 * Recognises lines already stroked with the current pen by looking up their hash, then comparing
 * them with the kept lines that share it. Kept lines are stored end to end in common lists, and
 * each Kept entry says where its part begins and how long it is. All of them belong to pen_ and
 * are dropped when another opaque pen comes.
 */
#include "zorncad/canvas/repeated_strokes.h"

#include <algorithm>
#include <cstring>

namespace zorncad::canvas {
namespace {

// Multiplying after each value makes the hash depend on the order of the values.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 0x100000001B3ULL; }

std::uint64_t bits_of(double v) {
    std::uint64_t out = 0;
    std::memcpy(&out, &v, sizeof out);
    return out;
}

std::uint64_t hash_of(const Polylines& lines) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (const QPointF& p : lines.points) h = mix(mix(h, bits_of(p.x())), bits_of(p.y()));
    for (int k = 0; k < lines.count(); ++k)
        h = mix(mix(mix(h, std::uint64_t(lines.starts[k])), lines.closed[k]), std::uint64_t(lines.wraps_into[k]));
    return h;
}

}  // namespace

bool RepeatedStrokes::repeats(const QPen& pen, const Polylines& lines) {
    if (pen.color().alpha() != 255) return false;
    if (pen != pen_) {
        pen_ = pen;
        kept_.clear();
        points_.clear();
        starts_.clear();
        closed_.clear();
        wraps_into_.clear();
    }
    const std::uint64_t h = hash_of(lines);
    const auto [lo, hi] = kept_.equal_range(h);
    // An equal hash alone is not enough: a collision would leave different lines undrawn.
    if (std::any_of(lo, hi, [&](const auto& entry) { return same(entry.second, lines); })) return true;
    // Must precede the inserts, since the sizes are still the offsets where these lines will
    // begin: after a first set of 3 points and 1 start, the second gets first_point 3 and
    // first_start 1.
    kept_.emplace(h, Kept{points_.size(), lines.points.size(), starts_.size(), lines.starts.size()});
    points_.insert(points_.end(), lines.points.begin(), lines.points.end());
    starts_.insert(starts_.end(), lines.starts.begin(), lines.starts.end());
    closed_.insert(closed_.end(), lines.closed.begin(), lines.closed.end());
    wraps_into_.insert(wraps_into_.end(), lines.wraps_into.begin(), lines.wraps_into.end());
    return false;
}

bool RepeatedStrokes::same(const Kept& kept, const Polylines& lines) const {
    // Equal lengths are needed before std::equal, which reads as many kept elements as `lines` has
    // and would otherwise run into the next set.
    if (kept.points != lines.points.size() || kept.starts != lines.starts.size()) return false;
    const auto points = points_.begin() + std::ptrdiff_t(kept.first_point);
    const auto starts = starts_.begin() + std::ptrdiff_t(kept.first_start);
    const auto closed = closed_.begin() + std::ptrdiff_t(kept.first_start);
    const auto wraps_into = wraps_into_.begin() + std::ptrdiff_t(kept.first_start);
    // Exact coordinates: QPointF's own comparison is fuzzy.
    const auto exact = [](QPointF a, QPointF b) { return a.x() == b.x() && a.y() == b.y(); };
    return std::equal(lines.points.begin(), lines.points.end(), points, exact) &&
           std::equal(lines.starts.begin(), lines.starts.end(), starts) &&
           std::equal(lines.closed.begin(), lines.closed.end(), closed) &&
           std::equal(lines.wraps_into.begin(), lines.wraps_into.end(), wraps_into);
}

}  // namespace zorncad::canvas
