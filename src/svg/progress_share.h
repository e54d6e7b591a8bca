#pragma once
// One stage of a long read that reports to a shared progress bar: the stage's own
// `done` of `total` fills its share of the bar, so several stages advance one bar
// from 0 to 1 without going back.
#include <cstdint>

#include "base/progress.h"

namespace svg {

class ProgressShare {
public:
    // Units of the whole bar.
    static constexpr std::uint64_t SCALE = 1'000'000;

    // The share [first, last] of `progress` (nothing to report when null).
    explicit ProgressShare(base::Progress* progress = nullptr, std::uint64_t first = 0, std::uint64_t last = SCALE)
        : progress_(progress), first_(first), last_(last) {}

    // The part from `from` to `to` (fractions 0..1) of this share.
    ProgressShare part(double from, double to) const;

    // Reports `done` of `total`; throws base::Cancelled once the work was cancelled.
    void step(std::uint64_t done, std::uint64_t total) const;
    // Throws base::Cancelled once the work was cancelled.
    void check() const {
        if (progress_) progress_->check();
    }

private:
    base::Progress* progress_;
    std::uint64_t first_;
    std::uint64_t last_;
};

}  // namespace svg
