#include "geos/strtree.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geos/in_threads.h"

namespace geos {
namespace {

constexpr std::size_t NODE_CAPACITY = 10;
// Fewer hits than this are sorted.
constexpr std::size_t SORT_BY_MARKS = 4096;

bool indexable(const base::Box& b) {
    return !b.empty() && !std::isnan(b.x0) && !std::isnan(b.y0) && !std::isnan(b.x1) && !std::isnan(b.y1);
}

// Boundaries included.
bool meets(const base::Box& a, const base::Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// The middle of [lo, hi] as a sort key; a box unbounded both ways sorts at 0.
double middle(double lo, double hi) {
    const double m = lo / 2 + hi / 2;
    return std::isnan(m) ? 0.0 : m;
}

struct Keyed {
    double key;
    std::size_t index;
    bool operator<(const Keyed& other) const { return key < other.key; }
};

// The boxes of consecutive runs of NODE_CAPACITY boxes.
std::vector<base::Box> parents_of(const std::vector<base::Box>& children) {
    std::vector<base::Box> parents((children.size() + NODE_CAPACITY - 1) / NODE_CAPACITY);
    for (std::size_t i = 0; i < children.size(); ++i) parents[i / NODE_CAPACITY] = merged(parents[i / NODE_CAPACITY], children[i]);
    return parents;
}

// Puts [first, last) in order at every multiple of `step` from first: each
// run of `step` holds the keys between those of its neighbours, in no order
// within itself. Fewer comparisons than a sort when the runs are long.
void split_at_multiples(std::vector<Keyed>::iterator first, std::vector<Keyed>::iterator last, std::size_t step) {
    const auto runs = (static_cast<std::size_t>(last - first) + step - 1) / step;
    if (runs <= 1) return;
    const auto middle = first + static_cast<std::ptrdiff_t>(runs / 2 * step);
    std::nth_element(first, middle, last);
    split_at_multiples(first, middle, step);
    split_at_multiples(middle, last, step);
}

using Range = std::pair<std::vector<Keyed>::iterator, std::vector<Keyed>::iterator>;

// The first splits of split_at_multiples, until [first, last) is cut into
// `pieces` ranges (or runs can be cut no further) that can be split apart.
void split_into(std::vector<Keyed>::iterator first, std::vector<Keyed>::iterator last, std::size_t step,
                std::size_t pieces, std::vector<Range>& ranges) {
    const auto runs = (static_cast<std::size_t>(last - first) + step - 1) / step;
    if (runs <= 1 || pieces <= 1) {
        ranges.emplace_back(first, last);
        return;
    }
    const auto middle = first + static_cast<std::ptrdiff_t>(runs / 2 * step);
    std::nth_element(first, middle, last);
    split_into(first, middle, step, pieces / 2, ranges);
    split_into(middle, last, step, pieces - pieces / 2, ranges);
}

// Below this many boxes a tree is built on the calling thread alone.
constexpr std::size_t THREADED_BUILD_MIN = 50000;
// Pieces of work per thread, so that threads that finish early take more.
constexpr std::size_t PIECES_PER_THREAD = 4;

}  // namespace

StrTree::StrTree(std::span<const base::Box> boxes, std::size_t threads) : size_(boxes.size()) {
    build(boxes, boxes.size() < THREADED_BUILD_MIN ? 1 : std::max<std::size_t>(threads, 1));
}

StrTree::StrTree(std::span<const Geometry> geometries) : size_(geometries.size()) {
    std::vector<base::Box> boxes;
    boxes.reserve(geometries.size());
    for (const Geometry& g : geometries) boxes.push_back(g.bounds());
    build(boxes, 1);
}

void StrTree::build(std::span<const base::Box> boxes, std::size_t threads) {
    std::vector<Keyed> order;
    order.reserve(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (indexable(boxes[i])) order.push_back({middle(boxes[i].x0, boxes[i].x1), i});
    if (order.empty()) return;
    // Sort-Tile-Recursive packing: vertical slices of about sqrt(leaf count)
    // leaves each, split by x; within a slice, runs of a leaf sorted by y.
    const std::size_t leaf_nodes = (order.size() + NODE_CAPACITY - 1) / NODE_CAPACITY;
    const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(double(leaf_nodes))));
    const std::size_t per_slice = slices * NODE_CAPACITY;
    std::vector<Range> ranges;
    split_into(order.begin(), order.end(), per_slice, threads * PIECES_PER_THREAD, ranges);
    in_threads(ranges.size(), threads, [&](std::size_t k) { split_at_multiples(ranges[k].first, ranges[k].second, per_slice); });
    in_threads(slices, threads, [&](std::size_t slice) {
        const std::size_t start = std::min(order.size(), slice * per_slice);
        const auto first = order.begin() + static_cast<std::ptrdiff_t>(start);
        const auto last = order.begin() + static_cast<std::ptrdiff_t>(std::min(order.size(), start + per_slice));
        for (auto it = first; it != last; ++it) it->key = middle(boxes[it->index].y0, boxes[it->index].y1);
        std::sort(first, last);
    });
    leaves_.resize(order.size());
    owner_.resize(order.size());
    in_threads(slices, threads, [&](std::size_t slice) {
        const std::size_t last = std::min(order.size(), (slice + 1) * per_slice);
        for (std::size_t j = std::min(order.size(), slice * per_slice); j < last; ++j) {
            leaves_[j] = boxes[order[j].index];
            owner_[j] = order[j].index;
        }
    });
    levels_.push_back(parents_of(leaves_));
    while (levels_.back().size() > NODE_CAPACITY) levels_.push_back(parents_of(levels_.back()));
}

void StrTree::collect(std::size_t level, std::size_t node, const base::Box& box, std::vector<std::size_t>& hits) const {
    const std::vector<base::Box>& children = level == 0 ? leaves_ : levels_[level - 1];
    const std::size_t last = std::min(children.size(), (node + 1) * NODE_CAPACITY);
    for (std::size_t j = node * NODE_CAPACITY; j < last; ++j) {
        if (!meets(children[j], box)) continue;
        if (level == 0)
            hits.push_back(owner_[j]);
        else
            collect(level - 1, j, box, hits);
    }
}

std::vector<std::size_t> StrTree::query(const base::Box& box) const {
    std::vector<std::size_t> hits;
    if (box.empty() || levels_.empty()) return hits;
    const std::size_t top = levels_.size() - 1;
    for (std::size_t j = 0; j < levels_[top].size(); ++j)
        if (meets(levels_[top][j], box)) collect(top, j, box, hits);
    if (hits.size() < SORT_BY_MARKS || hits.size() < size_ / 16) {
        std::sort(hits.begin(), hits.end());
        return hits;
    }
    // Hits of a good share of a big tree are put in order by marking them,
    // in time linear in the tree, where sorting them is not.
    std::vector<bool> hit(size_, false);
    for (std::size_t i : hits) hit[i] = true;
    std::size_t count = 0;
    for (std::size_t i = 0; i < size_; ++i)
        if (hit[i]) hits[count++] = i;
    hits.resize(count);
    return hits;
}

std::vector<std::size_t> StrTree::query(base::Pt p) const { return query(base::Box{p.x, p.y, p.x, p.y}); }

std::vector<std::size_t> StrTree::query(const GeomRef& g) const { return query(g.bounds()); }

}  // namespace geos
