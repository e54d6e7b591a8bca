#include "zorncad/canvas/band_masks.h"

namespace zorncad::canvas {

void BandMasks::prepare(const Key& key) {
    if (key_ && *key_ == key) {
        mode_ = Mode::Reading;
        return;
    }
    key_.reset();
    masks_.clear();
    bytes_.clear();
    mode_ = painted_ == key ? Mode::Recording : Mode::Painting;
    painted_ = key;
}

void BandMasks::add(std::size_t position, const CoverageCache::Kept& kept) {
    const QRect placed(painted_->anchor + kept.at, QSize(kept.w, kept.h));
    const QRect part = placed & painted_->band;
    Mask mask{static_cast<std::uint32_t>(position), static_cast<std::uint32_t>(bytes_.size()), part.topLeft(), 0,
              kept.layer, kept.pen};
    if (!part.isEmpty()) {
        mask.rows = static_cast<std::uint16_t>(part.height());
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const uchar* row = kept.cover + (y - placed.top()) * kept.w - placed.left();
            int first = part.left(), last = part.right();
            while (first <= last && row[first] == 0) ++first;
            while (last >= first && row[last] == 0) --last;
            // A mask is at most a few dozen pixels wide: both fit a byte.
            bytes_.push_back(static_cast<uchar>(first > last ? 0 : first - part.left()));
            bytes_.push_back(static_cast<uchar>(first > last ? 0 : last - first + 1));
            bytes_.insert(bytes_.end(), row + first, row + last + 1);
        }
    }
    masks_.push_back(mask);
}

void BandMasks::add_dot(std::size_t position, std::uint16_t layer, float pen) {
    masks_.push_back({static_cast<std::uint32_t>(position), 0, QPoint(), DOT, layer, pen});
}

void BandMasks::finish() {
    if (mode_ == Mode::Recording) key_ = painted_;
    mode_ = Mode::Painting;
}

}  // namespace zorncad::canvas
