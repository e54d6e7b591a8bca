// Sorting millions of items in pieces: the order std::sort gives, and a
// cancel that stops it within a piece instead of at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

#include "geom/regions/sort_in_pieces.h"

namespace zorncad::geom {
namespace {

constexpr std::size_t PIECE = std::size_t{1} << 16;

TEST(SortInPieces, SortsAsStdSortDoes) {
    std::mt19937 random(7);
    // Fewer than one piece, exactly two, and pieces with a short one left over.
    for (const std::size_t n : {std::size_t{0}, std::size_t{5}, 2 * PIECE, 5 * PIECE + 123}) {
        std::vector<unsigned> items(n);
        for (unsigned& item : items) item = random() % 1000;  // many equal items
        std::vector<unsigned> expected = items;
        std::sort(expected.begin(), expected.end());
        sort_in_pieces(items, std::less<unsigned>());
        EXPECT_EQ(items, expected) << n << " items";
    }
}

TEST(SortInPieces, ACancelStopsItWithinAPiece) {
    // The comparison that cancels comes in the first piece: the rest of that
    // piece is sorted, none of the seven others.
    std::vector<unsigned> items(8 * PIECE);
    std::mt19937 random(11);
    for (unsigned& item : items) item = random();
    base::Progress job;
    std::size_t compared = 0, after_cancel = 0;
    const auto before = [&](unsigned a, unsigned b) {
        if (++compared == 1000) job.cancel();
        if (job.cancelled()) ++after_cancel;
        return a < b;
    };
    {
        const geos::StopWhenCancelled stop(&job);
        EXPECT_THROW(sort_in_pieces(items, before), base::Cancelled);
    }
    // One piece takes some 16 comparisons an item (log2 of its size); the whole sort, eight times as many and more.
    EXPECT_LT(after_cancel, 2 * 16 * PIECE) << "about one piece's comparisons";
    EXPECT_GT(after_cancel, 0u);
}

}  // namespace
}  // namespace zorncad::geom
