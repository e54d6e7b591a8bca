#include "torvex/intake/curve_sort.h"

#include <algorithm>
#include <array>
#include <utility>

namespace torvex::intake {
namespace {

constexpr int MAX_DIGIT = 11;  // 2048 counts: they and the pass's write heads stay in the cache
using Counts = std::array<std::uint32_t, std::size_t{1} << MAX_DIGIT>;

// Bits [shift, shift + width) of the key, the group's bits above the curve's.
struct Digit {
    int shift, width, curve_bits;

    std::uint32_t size() const { return 1u << width; }

    std::uint32_t of(const CurveItem& item) const {
        std::uint64_t bits = 0;
        if (shift < curve_bits) {
            bits = item.curve >> shift;
            if (curve_bits - shift < width) bits |= std::uint64_t{item.group} << (curve_bits - shift);
        } else {
            bits = item.group >> (shift - curve_bits);
        }
        return static_cast<std::uint32_t>(bits) & (size() - 1);
    }
};

// Bits [low, high) of the key in as few digits as they need, of even widths,
// least significant first.
void add_digits(std::vector<Digit>& digits, int low, int high, int curve_bits) {
    const int bits = high - low, count = (bits + MAX_DIGIT - 1) / MAX_DIGIT;
    for (int k = 0, shift = low; k < count; ++k) {
        const int width = bits / count + (k < bits % count ? 1 : 0);
        digits.push_back({shift, width, curve_bits});
        shift += width;
    }
}

// Below this many items a bucket is sorted by insertion, cheaper than the
// counts of a radix pass.
constexpr std::size_t FEW = 48;
// From this many items on (about what the caches hold) the sort first splits
// them by their top digit, in one pass through memory, and then sorts each
// bucket while it is in the cache.
constexpr std::size_t MANY = std::size_t{1} << 17;

bool before(const CurveItem& a, const CurveItem& b) {
    return a.group != b.group ? a.group < b.group : a.curve < b.curve;
}

void insertion_sort(CurveItem* items, std::size_t n) {
    for (std::size_t k = 1; k < n; ++k) {
        const CurveItem item = items[k];
        std::size_t at = k;
        for (; at > 0 && before(item, items[at - 1]); --at) items[at] = items[at - 1];
        items[at] = item;
    }
}

// A stable counting sort by one digit from `from` into `to`; the counts
// become the ends of the buckets.
void scatter(const CurveItem* from, CurveItem* to, std::size_t n, Digit digit, Counts& counts) {
    std::uint32_t at = 0;
    for (std::uint32_t b = 0; b < digit.size(); ++b) at += std::exchange(counts[b], at);
    for (std::size_t k = 0; k < n; ++k) to[counts[digit.of(from[k])]++] = from[k];
}

// Sorts items[0, n) by the digits, least significant first, moving them
// between `items` and `room`; passes over the digits all items share.
// Returns where the sorted items are.
CurveItem* sort_by_digits(CurveItem* items, CurveItem* room, std::size_t n, std::span<const Digit> digits,
                          std::vector<Counts>& counts) {
    if (n <= FEW) {
        insertion_sort(items, n);
        return items;
    }
    counts.resize(digits.size());
    for (std::size_t d = 0; d < digits.size(); ++d) std::fill_n(counts[d].begin(), digits[d].size(), 0u);
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t d = 0; d < digits.size(); ++d) ++counts[d][digits[d].of(items[k])];
    for (std::size_t d = 0; d < digits.size(); ++d) {
        if (counts[d][digits[d].of(items[0])] == n) continue;
        scatter(items, room, n, digits[d], counts[d]);
        std::swap(items, room);
    }
    return items;
}

}  // namespace

void sort_along_curve(ScratchVector<CurveItem>& items, const std::function<std::uint64_t(base::Pt)>& curve_of,
                      int curve_bits, int group_bits, const std::function<void(std::span<const CurveItem>)>& take) {
    const std::size_t n = items.size();
    const int bits = curve_bits + group_bits;
    const ScratchBuffer<CurveItem> room(n);
    std::vector<Counts> counts;
    std::vector<Digit> digits;
    if (n < MANY || bits <= MAX_DIGIT) {
        for (CurveItem& item : items) item.curve = curve_of(item.at);
        add_digits(digits, 0, bits, curve_bits);
        take({sort_by_digits(items.data(), room.data(), n, digits, counts), n});
        return;
    }
    const Digit top{bits - MAX_DIGIT, MAX_DIGIT, curve_bits};
    add_digits(digits, 0, top.shift, curve_bits);
    counts.resize(1);
    counts[0].fill(0);
    // The curve places are set in the pass that counts them: one pass
    // through memory fewer, where the items no longer fit in the caches.
    for (CurveItem& item : items) {
        item.curve = curve_of(item.at);
        ++counts[0][top.of(item)];
    }
    Counts bucket_ends = counts[0];
    scatter(items.data(), room.data(), n, top, bucket_ends);
    for (std::size_t b = 0, begin = 0; b < top.size(); begin = bucket_ends[b++]) {
        const std::size_t size = bucket_ends[b] - begin;
        if (size > 0) take({sort_by_digits(room.data() + begin, items.data() + begin, size, digits, counts), size});
    }
}

}  // namespace torvex::intake
