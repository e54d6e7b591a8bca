#include "torvex/intake/path_ends.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "base/errors.h"
#include "torvex/intake/curve_sort.h"

namespace torvex::intake {
namespace {

using base::Pt;

// On the Morton curve the x number of a cell takes the even bits, y the odd.
constexpr std::uint64_t X_BITS = 0x5555555555555555ULL;
constexpr std::uint64_t Y_BITS = ~X_BITS;

std::uint64_t spread(std::uint32_t v) {
    std::uint64_t x = v;
    x = (x | x << 16) & 0x0000FFFF0000FFFFULL;
    x = (x | x << 8) & 0x00FF00FF00FF00FFULL;
    x = (x | x << 4) & 0x0F0F0F0F0F0F0F0FULL;
    x = (x | x << 2) & 0x3333333333333333ULL;
    return (x | x << 1) & X_BITS;
}

// The curve place of the cell dx, dy steps from the cell at `curve`: one is
// added to (or taken from) the x bits alone by setting (or clearing) the y
// bits in between, which carries it across them.
std::uint64_t step(std::uint64_t curve, std::int64_t dx, std::int64_t dy) {
    if (dx > 0) curve = (((curve | Y_BITS) + 1) & X_BITS) | (curve & Y_BITS);
    if (dx < 0) curve = (((curve & X_BITS) - 1) & X_BITS) | (curve & Y_BITS);
    if (dy > 0) curve = (((curve | X_BITS) + 2) & Y_BITS) | (curve & X_BITS);
    if (dy < 0) curve = (((curve & Y_BITS) - 2) & Y_BITS) | (curve & X_BITS);
    return curve;
}

// The number along one axis of the curve for each cell in use: from 1 up,
// neighbouring cells one apart, and 0 and the largest number + 1 taken by no
// cell, so that a step from any cell stays on the curve and lands on no
// unrelated cell. Where the cells span more numbers than 32 bits hold (ends
// absurdly far apart for the reach), the cells in use are numbered by rank
// instead, a number left free wherever two of them are not neighbours.
class Axis {
public:
    // `low` and `high`: the least and greatest coordinate of the items along the axis.
    Axis(std::span<const CurveItem> items, double Pt::*coord, double low, double high, double side)
        : side_(side), low_(grid_cell(low, side)) {
        const std::int64_t high_cell = grid_cell(high, side);
        if (static_cast<std::uint64_t>(high_cell) - static_cast<std::uint64_t>(low_) < UINT32_MAX - 2) {
            top_ = static_cast<std::uint32_t>(high_cell - low_) + 1;
            return;
        }
        ranked_.reserve(items.size());
        for (const CurveItem& item : items) ranked_.push_back(grid_cell(item.at.*coord, side));
        std::sort(ranked_.begin(), ranked_.end());
        ranked_.erase(std::unique(ranked_.begin(), ranked_.end()), ranked_.end());
        rank_.resize(ranked_.size());
        top_ = 1;
        for (std::size_t i = 0; i < ranked_.size(); ++i) {
            if (i > 0) top_ += ranked_[i] - ranked_[i - 1] == 1 ? 1 : 2;
            rank_[i] = top_;
        }
    }

    std::uint32_t operator()(double v) const {
        const std::int64_t cell = grid_cell(v, side_);
        if (ranked_.empty()) return static_cast<std::uint32_t>(cell - low_) + 1;
        return rank_[static_cast<std::size_t>(std::lower_bound(ranked_.begin(), ranked_.end(), cell) -
                                              ranked_.begin())];
    }

    std::uint32_t top() const { return top_; }

private:
    double side_;
    std::int64_t low_;
    std::uint32_t top_ = 0;
    std::vector<std::int64_t> ranked_;  // the cells in use, when numbered by rank
    std::vector<std::uint32_t> rank_;
};

struct Gathered {
    ScratchVector<CurveItem> items;
    Pt low{INFINITY, INFINITY}, high{-INFINITY, -INFINITY};  // the items' bounds
    std::uint32_t top_group = 0;
};

// The ends of the paths of two points or more, in input order.
Gathered gather(std::span<const std::vector<Pt>> paths, std::span<const std::uint32_t> groups) {
    // Each path's points lie wherever its reader put them: asking for them a
    // few paths ahead lets their cache misses overlap.
    constexpr std::size_t AHEAD = 16;
    Gathered out;
    out.items.reserve(2 * paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i + AHEAD < paths.size() && !paths[i + AHEAD].empty()) {
            __builtin_prefetch(&paths[i + AHEAD].front());
            __builtin_prefetch(&paths[i + AHEAD].back());
        }
        const std::vector<Pt>& path = paths[i];
        if (path.size() < 2) continue;
        const std::uint32_t group = groups.empty() ? 0 : groups[i];
        out.top_group = std::max(out.top_group, group);
        for (const bool last : {false, true}) {
            const Pt p = last ? path.back() : path.front();
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) throw base::ValueError("A path end is not a finite point.");
            out.items.push_back({p, 0, group, static_cast<std::uint32_t>(2 * i + last)});
            out.low = {std::min(out.low.x, p.x), std::min(out.low.y, p.y)};
            out.high = {std::max(out.high.x, p.x), std::max(out.high.y, p.y)};
        }
    }
    return out;
}

}  // namespace

PathEnds::PathEnds(std::span<const std::vector<Pt>> paths, double reach, std::span<const std::uint32_t> groups)
    : reach_(reach), side_(2.0 * reach) {
    if (paths.size() > UINT32_MAX / 2) throw std::length_error("Too many paths to join.");
    Gathered gathered = gather(paths, groups);
    ScratchVector<CurveItem>& items = gathered.items;
    if (items.empty()) return;
    const Axis x_axis(items, &Pt::x, gathered.low.x, gathered.high.x, side_);
    const Axis y_axis(items, &Pt::y, gathered.low.y, gathered.high.y, side_);
    const int axis_bits = std::bit_width(std::max(x_axis.top(), y_axis.top()) + std::uint64_t{1});

    ends_.reserve(items.size());
    order_.reserve(items.size());
    cells_.reserve(items.size());
    const ScratchBuffer<std::uint32_t> place_of(2 * paths.size());
    sort_along_curve(
        items, [&](Pt at) { return spread(x_axis(at.x)) | spread(y_axis(at.y)) << 1; }, 2 * axis_bits,
        std::bit_width(gathered.top_group), [&](std::span<const CurveItem> run) { lay_out(run, place_of.data()); });
    // Apart from the pass that puts them in place: its reads miss the cache
    // and overlap only where nothing else waits on them.
    for (End& end : ends_) end.other = place_of[end.id ^ 1];
    link_cells();
}

void PathEnds::lay_out(std::span<const CurveItem> run, std::uint32_t* place_of) {
    // Each cell's ends together, in the order they come.
    for (const CurveItem& item : run) {
        const auto place = static_cast<std::uint32_t>(ends_.size());
        if (cells_.empty() || cells_.back().curve != item.curve || cells_.back().group != item.group)
            cells_.push_back({item.curve, item.group, place, place, 0});
        ++cells_.back().live_end;
        ends_.push_back({item.at, 0, item.id, static_cast<std::uint32_t>(cells_.size() - 1), place});
        order_.push_back(place);
        place_of[item.id] = place;
    }
}

std::uint32_t PathEnds::search(std::uint32_t c, int dx, int dy) const {
    // Galloping outward from cell c: the cells near it on the plane are mostly
    // near it on the curve, so the search stays within a few cache lines.
    const std::uint32_t group = cells_[c].group;
    const std::uint64_t curve = step(cells_[c].curve, dx, dy);
    const auto below = [&](std::size_t k) {
        return cells_[k].group != group ? cells_[k].group < group : cells_[k].curve < curve;
    };
    std::size_t lo = 0, hi = cells_.size();  // the first cell not below key lies in [lo, hi]
    if (below(c)) {
        lo = c + 1;
        for (std::size_t jump = 1; c + jump < cells_.size(); jump *= 2) {
            if (!below(c + jump)) {
                hi = c + jump;
                break;
            }
            lo = c + jump + 1;
        }
    } else {
        hi = c;
        for (std::size_t jump = 1; jump <= c; jump *= 2) {
            if (below(c - jump)) {
                lo = c - jump + 1;
                break;
            }
            hi = c - jump;
        }
    }
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (below(mid)) lo = mid + 1;
        else hi = mid;
    }
    return lo < cells_.size() && cells_[lo].group == group && cells_[lo].curve == curve ? static_cast<std::uint32_t>(lo)
                                                                                        : NONE;
}

void PathEnds::remove(std::uint32_t place) {
    // The last end still in takes the slot of the one taken out.
    Cell& cell = cells_[ends_[place].cell];
    const std::uint32_t slot = ends_[place].slot;
    if (slot >= cell.live_end) return;
    const std::uint32_t last = --cell.live_end;
    const std::uint32_t moved = order_[last];
    order_[slot] = moved;
    ends_[moved].slot = slot;
    order_[last] = place;
    ends_[place].slot = last;
}

void PathEnds::link_cells() {
    constexpr std::uint32_t AHEAD = 8;
    // Each cell learns which cells around it hold ends. Cells one step apart,
    // and the two cells of one path, join one cluster: a query looks no
    // farther. A cluster is known by its first cell, which its cells' roots
    // lead to.
    ScratchVector<std::uint32_t> root(cells_.size());
    std::iota(root.begin(), root.end(), 0u);
    const auto find = [&](std::uint32_t c) {
        while (root[c] != c) c = root[c] = root[root[c]];
        return c;
    };
    const auto join = [&](std::uint32_t a, std::uint32_t b) {
        a = find(a), b = find(b);
        root[std::max(a, b)] = std::min(a, b);
    };
    for (std::uint32_t c = 0; c < cells_.size(); ++c) {
        // The steps toward one half of the plane: the other half sees this cell.
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 1}, {0, 1}, {1, 1}}) {
            const std::uint32_t n = search(c, dx, dy);
            if (n == NONE) continue;
            cells_[c].neighbours |= static_cast<std::uint16_t>(1u << direction(dx, dy));
            cells_[n].neighbours |= static_cast<std::uint16_t>(1u << direction(-dx, -dy));
            join(c, n);
        }
        for (std::uint32_t place = cells_[c].begin; place < cells_[c].live_end; ++place) {
            // The other end lies anywhere: asking for it some ends ahead lets the misses overlap.
            if (place + AHEAD < ends_.size()) __builtin_prefetch(&ends_[ends_[place + AHEAD].other]);
            join(c, ends_[ends_[place].other].cell);
        }
    }
    // A root lies before its cell: in this order each cell's root is final
    // before the cells that lead to it.
    for (std::uint32_t& r : root) r = root[r];

    // The first ends, cluster by cluster in the order of their first cells,
    // each cluster's in input order.
    ScratchVector<std::uint32_t> at(cells_.size(), 0);
    for (const End& end : ends_)
        if (end.id % 2 == 0) ++at[root[end.cell]];
    std::vector<std::uint32_t> begin;
    std::uint32_t next = 0;
    for (std::uint32_t& count : at) {
        if (count > 0) begin.push_back(next);
        next += std::exchange(count, next);
    }
    begin.push_back(next);
    // Each entry carries its end's input position above its place: putting a
    // cluster in input order then compares the entries alone, not ends that
    // lie all over memory by the time the clusters are sorted.
    const ScratchBuffer<std::uint64_t> keyed(next);
    for (std::uint32_t place = 0; place < ends_.size(); ++place) {
        const End& end = ends_[place];
        if (end.id % 2 == 0) keyed[at[root[end.cell]]++] = std::uint64_t{end.id} << 32 | place;
    }
    for (std::size_t k = 0; k + 1 < begin.size(); ++k) {
        std::uint64_t* const first = keyed.data() + begin[k];
        std::uint64_t* const last = keyed.data() + begin[k + 1];
        if (last - first > 16) {
            std::sort(first, last);
            continue;
        }
        for (std::uint64_t* it = first + 1; it < last; ++it) {  // insertion: most clusters are small
            const std::uint64_t entry = *it;
            std::uint64_t* to = it;
            for (; to > first && entry < *(to - 1); --to) *to = *(to - 1);
            *to = entry;
        }
    }
    firsts_.resize(next);
    for (std::uint32_t k = 0; k < next; ++k) firsts_[k] = static_cast<std::uint32_t>(keyed[k]);
}

}  // namespace torvex::intake
