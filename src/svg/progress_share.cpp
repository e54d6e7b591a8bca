/*
 * Maps the progress of a stage linearly onto its own range of a shared bar, which can be split
 * further into nested ranges.
 */
#include "svg/progress_share.h"

#include <algorithm>

namespace svg {

ProgressShare ProgressShare::part(double from, double to) const {
    const double span = static_cast<double>(last_ - first_);
    const auto at = [&](double f) { return first_ + static_cast<std::uint64_t>(span * std::clamp(f, 0.0, 1.0)); };
    return ProgressShare(progress_, at(from), at(to));
}

void ProgressShare::step(std::uint64_t done, std::uint64_t total) const {
    if (!progress_) return;
    // An empty stage counts as finished, and a `done` beyond `total` is held at last_.
    const double f = total == 0 ? 1.0 : std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
    progress_->step(first_ + static_cast<std::uint64_t>(static_cast<double>(last_ - first_) * f), SCALE);
}

}  // namespace svg
