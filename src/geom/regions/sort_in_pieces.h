#pragma once
// A sort of millions of items that the job's cancel can stop: one std::sort
// of them takes a good part of a second without a chance to look.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "geos/stop.h"

namespace zorncad::geom {

// std::sort's result (equal items in any order), by pieces sorted one at a
// time and then merged pairwise, the cancel looked at between any two.
template <class T, class Less>
void sort_in_pieces(std::vector<T>& items, Less before) {
    constexpr std::size_t PIECE = std::size_t{1} << 16;
    const std::size_t n = items.size();
    const auto at = [&](std::size_t k) { return items.begin() + static_cast<std::ptrdiff_t>(std::min(n, k)); };
    for (std::size_t lo = 0; lo < n; lo += PIECE) {
        geos::stop_if_cancelled();
        std::sort(at(lo), at(lo + PIECE), before);
    }
    for (std::size_t width = PIECE; width < n; width *= 2)
        for (std::size_t lo = 0; lo + width < n; lo += 2 * width) {
            geos::stop_if_cancelled();
            std::inplace_merge(at(lo), at(lo + width), at(lo + 2 * width), before);
        }
}

}  // namespace zorncad::geom
